#pragma once
#include <QString>

// config.ini of the current working directory, read and written line by line
// so that every line a write does not touch stays exactly as it was.
// Sections and keys match without regard to case; a missing file, section or
// key reads as "". A write replaces the file at once (written beside it,
// then renamed), so a failed write leaves the old file whole; a file made
// here, and one the server password is written into, is readable by its
// owner only. A write the file system refuses throws
// AppError("Unable to write to <path>").
class IniFile {
public:
    explicit IniFile(const QString &path);
    const QString &path() const { return m_path; }
    QString read(const QString &section, const QString &key) const;
    void write(const QString &section, const QString &key, const QString &value);

private:
    QString m_path;
};

// The one INI object of the process, opened on <cwd>/config.ini at first use.
IniFile &ConfigIni();
// Tests point the process at another file.
void SetConfigIniPath(const QString &path);

struct ConnectionValues {
    QString dataSource;     // host or host:port
    QString initialCatalog; // database name
    QString userId;
    QString password;
};

ConnectionValues ReadConnection();
void WriteConnection(const ConnectionValues &values);
QString ReadConnectMode();
void WriteConnectMode(const QString &mode);
QString ReadLastOperator();
void WriteLastOperator(const QString &name);

// "SQL" selects the server; every other value, "" included, the embedded file.
bool IsServerMode(const QString &connectMode);
