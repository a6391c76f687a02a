/*
 * Lets the PostgreSQL client programs use the administrator's login without it appearing on a
 * command line. It provides a locator for the programs, a temporary password file, and the
 * environment the programs start with. ServerTask makes one PasswordFile per job and passes its
 * path to PgToolEnvironment for each program it starts.
 */
#include "PgTools.h"
#include <QDir>
#include <QStandardPaths>

namespace Basekeep {

QString FindPgTool(const QString &name)
{
    // Searches PATH only; an empty result is what launchTool reports as a missing client.
    return QStandardPaths::findExecutable(name);
}

namespace {

// A .pgpass field: "\" and ":" are escaped with "\".
QString passFileField(QString value)
{
    // Backslashes are doubled first, since the other order would double the backslashes just added
    // before colons. Example: the password a:b\c becomes a\:b\\c.
    value.replace('\\', "\\\\");
    value.replace(':', "\\:");
    return value;
}

} // namespace

bool PasswordFile::create(const QString &password, QString *error)
{
    m_file.setFileTemplate(QDir::temp().filePath("basekeep-XXXXXX.pgpass"));
    // QTemporaryFile makes the file for its owner alone (mode 0600), which
    // libpq insists on before it reads a password file.
    if (!m_file.open()) {
        *error = m_file.errorString();
        return false;
    }
    // The four * fields match any host, port, database and user, so this one line serves every
    // program of the job.
    const QByteArray line = ("*:*:*:*:" + passFileField(password) + "\n").toUtf8();
    // A short write or a failed flush counts as failure, because the programs read the file by
    // path from another process.
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

QProcessEnvironment PgToolEnvironment(const ServerLogin &login, const QString &database,
                                      const QString &passwordFile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All are removed first, so that values from the administrator's shell never mix with the
    // boxes, whichever boxes are empty.
    for (const char *name : {"PGPASSWORD", "PGSERVICE", "PGSERVICEFILE", "PGHOSTADDR", "PGHOST",
                             "PGPORT", "PGUSER", "PGDATABASE", "PGPASSFILE"})
        env.remove(name);
    // An empty host or a zero port leaves the variable unset, so the client's default applies.
    if (!login.host.isEmpty())
        env.insert("PGHOST", login.host);
    if (login.port > 0)
        env.insert("PGPORT", QString::number(login.port));
    if (!login.user.isEmpty())
        env.insert("PGUSER", login.user);
    if (!database.isEmpty())
        env.insert("PGDATABASE", database);
    if (!passwordFile.isEmpty())
        env.insert("PGPASSFILE", passwordFile);
    env.insert("PGCONNECT_TIMEOUT", "10");
    return env;
}

} // namespace Basekeep
