#pragma once
#include "ServerDatabase.h"
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryFile>

namespace Basekeep {

// Full path of a PostgreSQL client program (createdb, dropdb, pg_dump,
// pg_restore) found on PATH; "" when it is not installed.
QString FindPgTool(const QString &name);

// The password for the client programs: a file only the owner may read
// (PGPASSFILE), removed when this object goes, so the password is never part
// of a command line or of an environment that other users could list.
class PasswordFile {
public:
    // False (with the reason) when the file cannot be written.
    bool create(const QString &password, QString *error);
    QString path() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

// The environment of a client program: the login and the database come from
// here, not from its arguments. Variables of the administrator's own shell
// that would override the boxes are left out.
QProcessEnvironment PgToolEnvironment(const ServerLogin &login, const QString &database,
                                      const QString &passwordFile);

} // namespace Basekeep
