/*
 * Reads and rewrites INI files as plain text lines rather than through a settings parser, so
 * comments, order and spacing survive a write. Each call rereads the whole file. classify() tags
 * every line with the section it falls in and the key it holds; read() returns the first match,
 * and write() replaces that line or inserts a new one, then saves the whole list through
 * QSaveFile. One IniFile per process sits behind ConfigIni(), and the Connection, ConnectMode and
 * LastOperator helpers go through it.
 */
#include "UnitRWini.h"
#include "AppError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace {

// A value read back is cut to this many characters; writes are not limited.
const int MaxValueLength = 2047;

struct Line {
    QString section; // the section the line belongs to ("" before the first header)
    QString key;     // "" when the line holds no key
    bool header = false;
};

QString sectionOf(const QString &trimmed)
{
    // Takes the text between '[' and the first ']', trimmed: "[ Connection ] ;x" gives
    // "Connection".
    return trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
}

Line classify(const QString &raw, const QString &currentSection)
{
    Line line;
    line.section = currentSection;
    const QString t = raw.trimmed();
    // A line starting with ';' is a comment even if it holds '='. A key is whatever precedes the
    // first '=', so "User ID = sa" has the key "User ID".
    if (t.startsWith('[') && t.contains(']')) {
        line.header = true;
        line.section = sectionOf(t);
    } else if (!t.startsWith(';') && t.contains('=')) {
        line.key = t.left(t.indexOf('=')).trimmed();
    }
    return line;
}

// The file's lines without their line breaks; the break style is kept apart
// so a rewrite keeps it.
QStringList readLines(const QString &path, QString *lineBreak)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // A UTF-8 byte order mark would otherwise keep the first line from starting with '['.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (lineBreak)
        *lineBreak = text.contains("\r\n") ? "\r\n" : "\n";
    QStringList lines = text.split('\n');
    for (QString &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool holdsSecret(const QString &section, const QString &key, const QString &value)
{
    return same(section, QStringLiteral("Connection")) && same(key, QStringLiteral("Password")) && !value.isEmpty();
}

std::unique_ptr<IniFile> &instance()
{
    static std::unique_ptr<IniFile> ini;
    return ini;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

QString IniFile::read(const QString &section, const QString &key) const
{
    QString current;
    // The first match wins; later duplicates of the key are never read.
    for (const QString &raw : readLines(m_path, nullptr)) {
        const Line line = classify(raw, current);
        current = line.section;
        if (!line.header && same(line.section, section) && same(line.key, key)) {
            // The value is everything after the first '=', so "Password = a=b" reads as "a=b".
            const QString value = raw.mid(raw.indexOf('=') + 1).trimmed();
            return value.left(MaxValueLength);
        }
    }
    return QString();
}

void IniFile::write(const QString &section, const QString &key, const QString &value)
{
    QString lineBreak = "\n";
    const bool existed = QFileInfo::exists(m_path);
    // A missing file reads as no lines, and the write then creates it with "\n" line breaks.
    QStringList lines = readLines(m_path, &lineBreak);
    const QString entry = key + "=" + value;

    int sectionEnd = -1; // index after the last line of the section, when found
    QString current;
    bool done = false;
    // Walks every line of every section with the wanted name and stops at the first line holding
    // the key. sectionEnd ends just after the last non-blank line of those sections, so a new key
    // lands before any blank lines that separate sections.
    for (int i = 0; i < lines.size() && !done; ++i) {
        const Line line = classify(lines[i], current);
        current = line.section;
        if (!same(line.section, section))
            continue;
        if (!line.header && same(line.key, key)) {
            lines[i] = entry;
            done = true;
        } else if (!lines[i].trimmed().isEmpty() || line.header) {
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd >= 0) {
            lines.insert(sectionEnd, entry);
        } else {
            // A blank line separates the new section from non-blank text before it.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append("[" + section + "]");
            lines.append(entry);
        }
    }

    // Written beside the file and renamed over it: a full disk or a killed
    // process leaves the old file whole, never a truncated one.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(QString("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
    // It can hold the server password: a file made here is the owner's
    // alone, and so becomes one that a password is written into.
    if (!existed || holdsSecret(section, key, value))
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Joining the lines and adding one trailing break restores the break that readLines dropped.
    const QByteArray bytes = (lines.join(lineBreak) + lineBreak).toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw AppError(QString("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
}

IniFile &ConfigIni()
{
    auto &ini = instance();
    // The path is resolved against the working directory at first use; later changes of directory
    // do not move it.
    if (!ini)
        ini = std::make_unique<IniFile>(QDir::current().filePath("config.ini"));
    return *ini;
}

void SetConfigIniPath(const QString &path)
{
    // Replaces the process's instance, so later ConfigIni() calls use the new path.
    instance() = std::make_unique<IniFile>(path);
}

ConnectionValues ReadConnection()
{
    IniFile &ini = ConfigIni();
    return {ini.read("Connection", "Data Source"), ini.read("Connection", "Initial Catalog"),
            ini.read("Connection", "User ID"), ini.read("Connection", "Password")};
}

void WriteConnection(const ConnectionValues &v)
{
    IniFile &ini = ConfigIni();
    ini.write("Connection", "Data Source", v.dataSource);
    ini.write("Connection", "Initial Catalog", v.initialCatalog);
    ini.write("Connection", "User ID", v.userId);
    ini.write("Connection", "Password", v.password);
}

QString ReadConnectMode() { return ConfigIni().read("ConnectMode", "ConnectMode"); }
void WriteConnectMode(const QString &mode) { ConfigIni().write("ConnectMode", "ConnectMode", mode); }
QString ReadLastOperator() { return ConfigIni().read("LastOperator", "OperatorID"); }
void WriteLastOperator(const QString &name) { ConfigIni().write("LastOperator", "OperatorID", name); }

bool IsServerMode(const QString &connectMode)
{
    // Compared exactly and with case, so "sql" selects the embedded file.
    return connectMode == "SQL";
}
