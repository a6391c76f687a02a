/*
 * Checks how a group and item pair maps to a one-based position in an authority string, and when
 * that string refuses access. The position rows follow (group - 1) * 8 + item, and the refusal
 * rows build strings and read the character at that position.
 */
#include "Authority.h"
#include <QtTest>

class TestAuthority : public QObject {
    Q_OBJECT

private slots:
    void position_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("position");
        // For example, (5,6) is 4 * 8 + 6 = 38; (3,1) comes right after (2,8) at 16, which makes
        // it 17.
        QTest::newRow("first") << 1 << 1 << 1;
        QTest::newRow("(2,3)") << 2 << 3 << 11;
        QTest::newRow("(3,1) is 17, not 16") << 3 << 1 << 17;
        QTest::newRow("(5,6)") << 5 << 6 << 38;
        QTest::newRow("(7,3) highest in use") << 7 << 3 << 51;
    }
    void position()
    {
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(int, position);
        QCOMPARE(AuthorityPosition(group, item), position);
    }

    // Only a "0" refuses; anything else, and a missing position, allows.
    void refuses_data()
    {
        QTest::addColumn<QString>("authority");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("refused");
        // 56 characters cover seven groups of eight, reaching past position 51, which the position
        // table calls the highest in use.
        const QString none(56, '0');
        QString only31 = none;
        // Index 16 is position 17, the (3,1) slot; every other slot stays '0'.
        only31[16] = '1';
        QTest::newRow("all refused") << none << 1 << 1 << true;
        QTest::newRow("all granted") << QString(56, '1') << 7 << 3 << false;
        QTest::newRow("empty string") << "" << 1 << 2 << false;
        // Ten characters end at position 10, which is (2,2); (2,3) is position 11 and falls past
        // the end.
        QTest::newRow("beyond a short string") << "0000000000" << 2 << 3 << false;
        QTest::newRow("last character of a short string") << "0000000000" << 2 << 2 << true;
        QTest::newRow("other character") << "x0000000" << 1 << 1 << false;
        QTest::newRow("(3,1) granted") << only31 << 3 << 1 << false;
        QTest::newRow("(2,8) next to it refused") << only31 << 2 << 8 << true;
        // Item 9 would be position 9 if the formula ran on, and that character is '0' here, yet
        // the row expects no refusal.
        QTest::newRow("item outside the group") << none << 1 << 9 << false;
    }
    void refuses()
    {
        QFETCH(QString, authority);
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(bool, refused);
        QCOMPARE(AuthorityRefuses(authority, group, item), refused);
    }
};

QTEST_APPLESS_MAIN(TestAuthority)
#include "tst_authority.moc"
