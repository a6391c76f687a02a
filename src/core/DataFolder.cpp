/*
 * Decides where the program's files live and prepares them. SettleDataPlaces() chooses portable or
 * installed places through ChooseDataPlaces() and stores them in a process-wide slot, which
 * CurrentDataPlaces() and DeliveredFile() read. It then points config.ini there and runs
 * FillDataFolder(). The copy helpers return an empty text on success or the path that failed, and
 * callers pass the first failure up unchanged.
 */
#include "DataFolder.h"
#include "UnitRWini.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {

// Installed layout: <prefix>/lib/quendal/Zantor, <prefix>/share/quendal/...
const char *const DeliveredFromProgram = "../../share/quendal";

// A function-local static, so the slot exists whenever it is first asked for. It stays empty until
// SettleDataPlaces() runs.
std::optional<DataPlaces> &settled()
{
    static std::optional<DataPlaces> places;
    return places;
}

QString copyFile(const QString &from, const QString &to)
{
    // Through a temporary name: a half-copied database is never left under
    // the real one.
    const QString part = to + ".part";
    // A .part file left by an earlier cut-short copy is removed first, because QFile::copy refuses
    // to overwrite an existing file.
    QFile::remove(part);
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, part))
        return to;
    // Files copied out of a read-only installation bring its permissions along, and the owner
    // needs write access to work with the database.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        return to;
    }
    return QString();
}

QString copyFolderFiles(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return to;
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        const QString failed = copyFile(from + "/" + name, to + "/" + name);
        if (!failed.isEmpty())
            return failed;
    }
    return QString();
}

} // namespace

DataPlaces ChooseDataPlaces(const QString &programFolder, const QString &dataHome)
{
    DataPlaces places;
    const QFileInfo ini(QDir(programFolder).filePath("config.ini"));
    // A config.ini that is present but read-only does not make the folder portable; the installed
    // places are used.
    places.portable = ini.isFile() && ini.isWritable();
    if (places.portable) {
        places.delivered = QDir::currentPath();
        places.data = QDir::cleanPath(programFolder);
        places.configIni = QDir::current().filePath("config.ini");
    } else {
        places.delivered = QDir::cleanPath(QDir(programFolder).filePath(DeliveredFromProgram));
        places.data = QDir::cleanPath(dataHome);
        places.configIni = QDir(places.data).filePath("config.ini");
    }
    return places;
}

QString UserDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendal";
}

QString FillDataFolder(const DataPlaces &places)
{
    // config.ini is copied last, so its presence marks a fill that completed. A fill that stopped
    // short leaves it missing, and the fill runs again at the next start.
    if (places.portable || QFileInfo::exists(places.configIni))
        return QString();
    const QDir from(places.delivered), to(places.data);
    if (!QDir().mkpath(places.data))
        return places.data;
    const QString dbTarget = to.filePath("Database/Quotation.db");
    // A database already copied by an interrupted fill is kept, not replaced, on the next attempt.
    if (!QFileInfo::exists(dbTarget)) {
        const QString failed = copyFile(from.filePath("Database/Quotation.db"), dbTarget);
        if (!failed.isEmpty())
            return failed;
    }
    if (!QFileInfo::exists(to.filePath("Reports"))) {
        const QString failed = copyFolderFiles(from.filePath("Reports"), to.filePath("Reports"));
        if (!failed.isEmpty())
            return failed;
    }
    return copyFile(from.filePath("config.ini"), places.configIni);
}

QString SettleDataPlaces(const QString &programFolder)
{
    const DataPlaces places = ChooseDataPlaces(
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder, UserDataHome());
    // Recorded before the fill, so these places are in use even when the fill then fails.
    settled() = places;
    SetConfigIniPath(places.configIni);
    return FillDataFolder(places);
}

const DataPlaces &CurrentDataPlaces()
{
    if (settled())
        return *settled();
    static DataPlaces portable;
    portable.portable = true;
    portable.delivered = QDir::currentPath();
    portable.data = QDir::cleanPath(QCoreApplication::applicationDirPath());
    portable.configIni = QDir::current().filePath("config.ini");
    return portable;
}

QString DeliveredFile(const QString &relativeName)
{
    const DataPlaces &places = CurrentDataPlaces();
    if (places.portable)
        return relativeName;
    return QDir(places.delivered).filePath(relativeName);
}
