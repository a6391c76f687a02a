/*
 * Hashes new operator passwords with Argon2id through libsodium and checks stored passwords in
 * three forms: Argon2id text, a '$'-separated PBKDF2-SHA256 record, and plain text.
 * PasswordMatches picks the form by the stored prefix. Argon2id text must pass the cost limits
 * before libsodium verifies it, and a PBKDF2 record is parsed and derived again with its own salt,
 * iterations and hash length. Every Argon2id path first needs sodiumReady, which initialises
 * libsodium once.
 */
#include "PasswordHash.h"
#include "AppError.h"
#include <QPasswordDigestor>
#include <QStringList>
#include <sodium.h>

namespace {

const QString kArgonPrefix = QStringLiteral("$argon2id$");
// Stored costs above these are refused rather than computed: a damaged or
// planted row must not freeze the login or exhaust the memory.
const unsigned long long kMaxArgonKiB = 1024 * 1024; // 1 GiB
const unsigned long long kMaxArgonPasses = 64;

const QString kPbkdf2Scheme = QStringLiteral("pbkdf2-sha256");
const int kMaxPbkdf2Iterations = 10000000;
const int kMinPbkdf2HashBytes = 16;

bool sodiumReady()
{
    // A function-local static, so sodium_init runs on the first call only; a failure is
    // remembered, and every later Argon2id hash or check then fails.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool minimalCost()
{
    return qEnvironmentVariable("ZANTOR_PASSWORD_HASH_COST") == QLatin1String("minimal");
}

// --- Argon2id ------------------------------------------------------------------

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>" with costs a
// login can afford.
bool argonWithinLimits(const QString &stored)
{
    // The leading '$' makes an empty first part, so a well-formed string gives six parts: "",
    // "argon2id", version, costs, salt, hash. Only the prefix of the lanes entry is checked, not
    // its value.
    const QStringList parts = stored.split('$');
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != QLatin1String("argon2id")
        || parts[4].isEmpty() || parts[5].isEmpty())
        return false;
    const QStringList costs = parts[3].split(',');
    if (costs.size() != 3 || !costs[0].startsWith("m=") || !costs[1].startsWith("t=") || !costs[2].startsWith("p="))
        return false;
    bool okM = false, okT = false;
    // toULongLong fails on a value that is not a number, so "m=abc" clears okM and the string is
    // refused.
    const unsigned long long kib = costs[0].mid(2).toULongLong(&okM);
    const unsigned long long passes = costs[1].mid(2).toULongLong(&okT);
    return okM && okT && kib > 0 && kib <= kMaxArgonKiB && passes > 0 && passes <= kMaxArgonPasses;
}

bool argonMatches(const QString &stored, const QString &typed)
{
    const QByteArray hash = stored.toLatin1();
    // libsodium's strings, with their terminating zero, fit in crypto_pwhash_STRBYTES bytes, so
    // longer text is refused before the library reads it.
    if (!sodiumReady() || hash.size() >= crypto_pwhash_STRBYTES || !argonWithinLimits(stored))
        return false;
    const QByteArray password = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

// --- PBKDF2 (earlier form) ---------------------------------------------------------

struct Pbkdf2Hash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool decodeBase64(const QString &text, QByteArray *out)
{
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    // An empty decoded result is refused too, so an empty salt or hash field fails the parse.
    if (!result || result.decoded.isEmpty())
        return false;
    *out = result.decoded;
    return true;
}

bool parsePbkdf2(const QString &stored, Pbkdf2Hash *parsed)
{
    const QStringList parts = stored.split('$');
    // For example, "pbkdf2-sha256$0$..." has four parts but fails the check iterations > 0 below.
    if (parts.size() != 4 || parts[0] != kPbkdf2Scheme)
        return false;
    bool ok = false;
    parsed->iterations = parts[1].toInt(&ok);
    return ok && parsed->iterations > 0 && parsed->iterations <= kMaxPbkdf2Iterations
        && decodeBase64(parts[2], &parsed->salt) && decodeBase64(parts[3], &parsed->hash)
        && parsed->hash.size() >= kMinPbkdf2HashBytes;
}

// Takes as long for a near miss as for a wild guess.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    const int n = qMax(a.size(), b.size());
    // Unequal lengths start diff at 1, so they never match. The loop still runs over the longer
    // length, missing bytes counting as zero.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (int i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

bool pbkdf2Matches(const Pbkdf2Hash &parsed, const QString &typed)
{
    // The key is derived at the stored hash's length, so a 32-byte stored hash is compared with a
    // 32-byte derivation.
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, typed.toUtf8(), parsed.salt, parsed.iterations, quint64(parsed.hash.size()));
    return constantTimeEquals(derived, parsed.hash);
}

} // namespace

QString HashPassword(const QString &password)
{
    const bool cheap = minimalCost();
    // Only the exact value "minimal" picks the least cost; any other value, or none, uses the
    // interactive limits.
    const unsigned long long passes = cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), passes,
                                 memory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(QStringLiteral("无法计算密码的散列值（内存不足），密码没有保存。")); // no weaker fallback
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored)
{
    if (stored.startsWith(kArgonPrefix))
        return argonWithinLimits(stored);
    Pbkdf2Hash parsed;
    return parsePbkdf2(stored, &parsed);
}

bool PasswordMatches(const QString &stored, const QString &typed)
{
    // An empty stored text that is not null falls through to the plain comparison, and it matches
    // only an empty box.
    if (stored.isNull())
        return typed.isEmpty();
    if (stored.startsWith(kArgonPrefix))
        return argonMatches(stored, typed);
    Pbkdf2Hash parsed;
    if (parsePbkdf2(stored, &parsed))
        return pbkdf2Matches(parsed, typed);
    // A damaged hash is no password anybody knows: it must not be matched
    // as the plain text it happens to be.
    if (stored.startsWith(kPbkdf2Scheme + '$'))
        return false;
    // Plain text is compared as UTF-8 bytes, in constant time like the PBKDF2 check.
    return constantTimeEquals(stored.toUtf8(), typed.toUtf8());
}

bool PasswordNeedsRehash(const QString &stored)
{
    return !stored.isNull() && !stored.startsWith(kArgonPrefix);
}
