#include "PasswordHash.h"
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// About 35 ms per hash on an ordinary office PC (Qt 5.15, one core):
// slow enough to make guessing a stolen table expensive, fast enough that a
// login does not wait.
const int kIterations = 20000;
// Stored counts above this are refused rather than computed: a damaged row
// must not freeze the login.
const int kMaxIterations = 10000000;
const int kSaltBytes = 16;
const int kHashBytes = 32;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int bytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(bytes));
}

bool decodeBase64(const QString &text, QByteArray *out)
{
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return false;
    *out = result.decoded;
    return true;
}

bool parse(const QString &stored, ParsedHash *parsed)
{
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    parsed->iterations = parts[1].toInt(&ok);
    return ok && parsed->iterations > 0 && parsed->iterations <= kMaxIterations
        && decodeBase64(parts[2], &parsed->salt) && decodeBase64(parts[3], &parsed->hash)
        && parsed->hash.size() >= kSaltBytes;
}

// Takes as long for a near miss as for a wild guess.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    const int n = qMax(a.size(), b.size());
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (int i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

} // namespace

QString HashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, kIterations, kHashBytes).toBase64())}
        .join('$');
}

bool IsPasswordHash(const QString &stored)
{
    ParsedHash parsed;
    return parse(stored, &parsed);
}

bool PasswordMatches(const QString &stored, const QString &typed)
{
    if (stored.isNull())
        return typed.isEmpty();
    ParsedHash parsed;
    if (parse(stored, &parsed))
        return constantTimeEquals(derive(typed, parsed.salt, parsed.iterations, parsed.hash.size()),
                                  parsed.hash);
    // A damaged hash is no password anybody knows: it must not be matched
    // as the plain text it happens to be.
    if (stored.startsWith(kScheme + '$'))
        return false;
    return constantTimeEquals(stored.toUtf8(), typed.toUtf8());
}
