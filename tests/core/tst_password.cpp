#include "PasswordHash.h"
#include <QElapsedTimer>
#include <QtTest>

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
        QTest::newRow("plain empty, empty") << "" << "" << true;
        QTest::newRow("plain empty, typed") << "" << "x" << false;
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
        if (stored.startsWith("hash:"))
            stored = HashPassword(stored.mid(5));
        QCOMPARE(PasswordMatches(stored, typed), expected);
    }

    void nullStoredIsEmptyPassword()
    {
        QVERIFY(PasswordMatches(QString(), QString()));
        QVERIFY(PasswordMatches(QString(), ""));
        QVERIFY(!PasswordMatches(QString(), "admin"));
    }

    // A stored hash whose last character was changed no longer verifies.
    void tamperedHashRefused()
    {
        QString stored = HashPassword("admin");
        QVERIFY(PasswordMatches(stored, "admin"));
        const int i = stored.lastIndexOf('$') + 1;
        stored[i] = stored[i] == 'A' ? 'B' : 'A';
        QVERIFY(!PasswordMatches(stored, "admin"));
    }

    void hashForm()
    {
        const QString a = HashPassword("admin");
        const QString b = HashPassword("admin");
        QVERIFY(a != b); // a fresh salt every time
        const QStringList parts = a.split('$');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QString("pbkdf2-sha256"));
        QVERIFY(parts[1].toInt() >= 10000);
        QCOMPARE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
        QVERIFY(a.size() <= 200); // fits Operator.PassWord
    }

    void isPasswordHash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("made here") << HashPassword("x") << true;
        QTest::newRow("plain") << "admin" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("null") << QString() << false;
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
