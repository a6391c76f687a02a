#pragma once
#include "ServerTask.h"
#include <QString>
#include <functional>

namespace Basekeep {

// Makes the named database on the server and fills it: with the schema and
// the delivered rows (no backup file), or from a backup made by BackupTask.
// A database of that name that already holds data is replaced only when
// confirmReplace says so; an empty one is filled as it is. A database made
// here is removed again when filling it fails.
class InstallTask : public ServerTask {
    Q_OBJECT
public:
    using ConfirmReplace = std::function<bool(const QString &database)>;
    InstallTask(const ServerLogin &login, const QString &database, const QString &backupFile,
                ConfirmReplace confirmReplace, QObject *parent = nullptr);
    void start() override;

private:
    void probe();
    void drop();
    void create();
    void fill();

    const QString m_database;
    const QString m_backupFile; // absolute; "" for the delivered rows
    const ConfirmReplace m_confirmReplace;
};

// A custom-format dump (pg_dump -Fc) of the named database into target. The
// dump is written beside the target first, so a failed backup leaves an
// earlier file of the same name as it was.
class BackupTask : public ServerTask {
    Q_OBJECT
public:
    BackupTask(const ServerLogin &login, const QString &database, const QString &target,
               QObject *parent = nullptr);
    void start() override;

private:
    void keep(const QString &written);

    const QString m_database;
    const QString m_target;
};

} // namespace Basekeep
