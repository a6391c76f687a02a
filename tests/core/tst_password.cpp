/*
 * Checks the password helpers in PasswordHash.h. PasswordMatches is tried against hashes made at
 * run time, plain stored text, earlier PBKDF2 strings and damaged or oversized hash text. Other
 * tests check the form HashPassword produces and what IsPasswordHash and PasswordNeedsRehash
 * report for each kind of stored value. Hashes are made inside the test functions, so every run
 * gets fresh salts. The tests expect the cheap cost set through the environment, and one test
 * lifts it for a single hash to check the full cost.
 */
#include "PasswordHash.h"
#include <QElapsedTimer>
#include <QtTest>

namespace {
// Made by the earlier PBKDF2 form (salt "saltsaltsaltsalt").
const QString Pbkdf2Secret = QStringLiteral(
    "pbkdf2-sha256$20000$c2FsdHNhbHRzYWx0c2FsdA==$MHlcpaKAfZNUwf2D/QxXwN2Sq7ZBaEznu7O65NLs3p8=");
const QString Pbkdf2Chinese = QStringLiteral(
    "pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$8aCjes83ZyiR+H46LjxXlMkbiG4lbdJ00tyudPwgLhM=");
// Well formed, but verifying it would take 64 GiB: refused without trying.
const QString HugeArgon = QStringLiteral(
    "$argon2id$v=19$m=67108864,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$MHlcpaKAfZNUwf2D/QxXwN2Sq7ZBaEznu7O65NLs3p8");
} // namespace

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    // "hash:<text>" in the stored column stands for HashPassword(<text>).
    void matches_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("expected");
        QTest::newRow("hash, right") << "hash:admin" << "admin" << true;
        QTest::newRow("hash, case differs") << "hash:admin" << "Admin" << false;
        QTest::newRow("hash, empty typed") << "hash:admin" << "" << false;
        QTest::newRow("hash, trailing space") << "hash:admin" << "admin " << false;
        QTest::newRow("hash of empty, empty") << "hash:" << "" << true;
        QTest::newRow("hash of empty, space") << "hash:" << " " << false;
        QTest::newRow("hash, chinese") << "hash:密码2026" << "密码2026" << true;
        QTest::newRow("hash, chinese prefix") << "hash:密码2026" << "密码" << false;
        QTest::newRow("hash, beyond BMP") << QString("hash:p\u00e4ss\U0001F511") << QString("p\u00e4ss\U0001F511") << true;
        QTest::newRow("plain, right") << "secret" << "secret" << true;
        QTest::newRow("plain, case differs") << "secret" << "Secret" << false;
        QTest::newRow("plain, longer typed") << "secret" << "secrets" << false;
        // An empty stored value is a plain empty password: only empty typed text matches it.
        QTest::newRow("plain empty, empty") << "" << "" << true;
        QTest::newRow("plain empty, typed") << "" << "x" << false;
        QTest::newRow("earlier PBKDF2, right") << Pbkdf2Secret << "secret" << true;
        QTest::newRow("earlier PBKDF2, wrong") << Pbkdf2Secret << "Secret" << false;
        QTest::newRow("earlier PBKDF2, chinese") << Pbkdf2Chinese << "密码2026" << true;
        // The rows that type the stored text itself check that text shaped like a hash but
        // unreadable is refused outright rather than compared as plain text, which would let
        // anyone who saw the column log in with it.
        QTest::newRow("damaged argon2id, its own text") << "$argon2id$v=19$m=8,t=1$" << "$argon2id$v=19$m=8,t=1$" << false;
        QTest::newRow("argon2id asking 64 GiB") << HugeArgon << "x" << false;
        QTest::newRow("damaged hash, its own text") << "pbkdf2-sha256$x$$" << "pbkdf2-sha256$x$$" << false;
        QTest::newRow("absurd count, its own text")
            << "pbkdf2-sha256$2000000000$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaA=="
            << "pbkdf2-sha256$2000000000$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaA==" << false;
    }
    void matches()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, expected);
        // The five characters of "hash:" are dropped and the rest is hashed here at run time, so
        // the row's stored value is a real hash with its own salt.
        if (stored.startsWith("hash:"))
            stored = HashPassword(stored.mid(5));
        QCOMPARE(PasswordMatches(stored, typed), expected);
    }

    void nullStoredIsEmptyPassword()
    {
        // A null stored string behaves like an empty plain password: null or empty typed text
        // matches it, and anything else does not.
        QVERIFY(PasswordMatches(QString(), QString()));
        QVERIFY(PasswordMatches(QString(), ""));
        QVERIFY(!PasswordMatches(QString(), "admin"));
    }

    // A stored hash whose last character was changed no longer verifies.
    void tamperedHashRefused()
    {
        QString stored = HashPassword("admin");
        QVERIFY(PasswordMatches(stored, "admin"));
        // i lands on the first character after the last '$', inside the final field of the
        // argon2id text. Swapping between 'A' and 'B' changes that character whatever it was, so
        // the stored digest no longer matches.
        const int i = stored.lastIndexOf('$') + 1;
        stored[i] = stored[i] == 'A' ? 'B' : 'A';
        QVERIFY(!PasswordMatches(stored, "admin"));
    }

    // Argon2id in libsodium's text form; tests run at the least cost
    // (ZANTOR_PASSWORD_HASH_COST=minimal), the program at the interactive one.
    void hashForm()
    {
        const QString a = HashPassword("admin");
        const QString b = HashPassword("admin");
        QVERIFY(a != b); // a fresh salt every time
        QVERIFY2(a.startsWith("$argon2id$v=19$m="), qPrintable(a));
        QVERIFY(a.size() <= 200); // fits Operator.PassWord
        QVERIFY(IsPasswordHash(a));
        QVERIFY(!PasswordNeedsRehash(a));
    }

    void fullCostWithoutTheTestSetting()
    {
        // The variable is saved, cleared for the one HashPassword call and restored before any
        // check, because a failing QVERIFY returns at once and would otherwise leave the rest of
        // the run hashing at full cost.
        const QByteArray saved = qgetenv("ZANTOR_PASSWORD_HASH_COST");
        qunsetenv("ZANTOR_PASSWORD_HASH_COST");
        const QString full = HashPassword("admin");
        qputenv("ZANTOR_PASSWORD_HASH_COST", saved);
        // m=65536,t=2,p=1 is the cost expected when the variable is absent.
        QVERIFY2(full.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), qPrintable(full));
        QVERIFY(PasswordMatches(full, "admin"));
    }

    void needsRehash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("argon2id") << HashPassword("x") << false;
        QTest::newRow("earlier PBKDF2") << Pbkdf2Secret << true;
        QTest::newRow("plain") << "secret" << true;
        QTest::newRow("plain empty") << "" << true;
        // A null stored value needs no rehash though an empty string does, so the two cases are
        // kept apart.
        QTest::newRow("null stays null") << QString() << false;
    }
    void needsRehash()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        QCOMPARE(PasswordNeedsRehash(stored), expected);
    }

    void isPasswordHash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("made here") << HashPassword("x") << true;
        QTest::newRow("earlier PBKDF2") << Pbkdf2Secret << true;
        // Being well formed is not enough: argon2id text whose parameters exceed the limits is not
        // counted as a hash.
        QTest::newRow("argon2id beyond the limits") << HugeArgon << false;
        QTest::newRow("plain") << "admin" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("null") << QString() << false;
        // The PBKDF2 form needs the pbkdf2-sha256 name, a nonzero numeric count, a base64 salt, a
        // hash and no fifth part; each row from here on breaks exactly one of these.
        QTest::newRow("other scheme") << "pbkdf2-sha1$1000$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaA==" << false;
        QTest::newRow("count not a number") << "pbkdf2-sha256$ten$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaA==" << false;
        QTest::newRow("count zero") << "pbkdf2-sha256$0$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaA==" << false;
        QTest::newRow("salt not base64") << "pbkdf2-sha256$1000$!!!$aGFzaGhhc2hoYXNoaGFzaA==" << false;
        QTest::newRow("hash missing") << "pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$" << false;
        QTest::newRow("extra part") << "pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaA==$x" << false;
    }
    void isPasswordHash()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        QCOMPARE(IsPasswordHash(stored), expected);
    }
};

QTEST_APPLESS_MAIN(TestPassword)
#include "tst_password.moc"
