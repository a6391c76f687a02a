/*
 * Tests the message-box helpers in two ways. The first way uses real QMessageBox windows. A
 * zero-delay timer finds the active modal box, reads it, then presses a key or clicks a button.
 * The second way uses a Recorder, which captures boxes instead of showing them and can script
 * their answers. Recorders nest: while an inner one exists, boxes go to it, and once it is
 * destroyed they go to the enclosing one again. The timer is scheduled before the blocking call
 * because it can only fire once the box's own event loop is running.
 */
#include "AppError.h"
#include "Messages.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Messages;

// The real boxes, answered the way an operator answers them.
class TstMessages : public QObject {
    Q_OBJECT

private slots:
    // Each row sets the buttons offered, the default button, and either a key to press or a
    // standard button to click (the other stays 0), plus the answer show must return. For example,
    // Ok+Cancel with default Ok and Escape returns Cancel: Escape picks the cancelling button, not
    // the default. Yes+No with Escape returns No.
    void answers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");      // pressed on the box, or 0
        QTest::addColumn<int>("clicked");  // the box's button clicked when no key
        QTest::addColumn<int>("expected");

        QTest::newRow("ok") << int(Ok) << int(Ok) << int(Qt::Key_Return) << 0 << int(Ok);
        QTest::newRow("enter takes the default") << Ok + Cancel << int(Cancel) << int(Qt::Key_Return) << 0
                                                 << int(Cancel);
        QTest::newRow("escape cancels") << Ok + Cancel << int(Ok) << int(Qt::Key_Escape) << 0 << int(Cancel);
        QTest::newRow("escape says no") << Yes + No << int(Yes) << int(Qt::Key_Escape) << 0 << int(No);
        QTest::newRow("click yes") << Yes + No + Cancel << int(No) << 0 << int(QMessageBox::Yes) << int(Yes);
        QTest::newRow("click ok") << Ok + Cancel << int(Cancel) << 0 << int(QMessageBox::Ok) << int(Ok);
    }

    void answers()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(int, clicked);
        QFETCH(int, expected);
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // This lambda runs inside the modal loop that show starts. It stores the box's title, text
        // and icon through the by-reference captures before answering, and the checks after show
        // then read those captures.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            if (key)
                QTest::keyClick(box, Qt::Key(key));
            else
                box->button(QMessageBox::StandardButton(clicked))->click();
        });
        QCOMPARE(show(Icon::Question, QStringLiteral("问题"), QStringLiteral("继续吗？"), buttons, defaultButton),
                 expected);
        QCOMPARE(caption, QStringLiteral("问题"));
        QCOMPARE(text, QStringLiteral("继续吗？"));
        QCOMPARE(icon, QMessageBox::Question);
    }

    // A database error shows the system's message; the driver's text is
    // folded away under the real box's details.
    void driverTextGoesToDetails()
    {
        // The first pass uses a Recorder, so nothing is displayed. RunReported returns false when
        // the callable throws. The recorded box shows the fixed message for the error kind, and
        // its details join the driver text and the SQL with a newline.
        const DbError error(DbError::Busy, "database is locked", "insert into T_Proj (MasterProjID) values (?)");
        {
            Recorder boxes;
            QVERIFY(!RunReported([&] { throw error; }));
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("错误"));
            QCOMPARE(boxes.shown()[0].text, DbError::messageFor(DbError::Busy));
            QCOMPARE(boxes.shown()[0].details, QString("database is locked\ninsert into T_Proj (MasterProjID) values (?)"));
        }
        // The second pass shows a real box, so the details must reach QMessageBox::detailedText.
        // They are read before Ok is clicked.
        QString text, details;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            details = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        RunReported([&] { throw error; });
        QCOMPARE(text, error.message());
        QCOMPARE(details, error.details());
    }

    void recorderScriptsAnswers()
    {
        Recorder outer;
        {
            Recorder boxes;
            // Only one answer is scripted. The first confirm receives Cancel and returns false.
            // The second confirm finds no answer left, takes the default and returns true.
            boxes.answer(Cancel);
            QVERIFY(!confirm(QStringLiteral("警告"), QStringLiteral("删除吗？")));
            QVERIFY(confirm(QStringLiteral("警告"), QStringLiteral("再删吗？"))); // no answer left: default
            defaultError("boom");
            QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("删除吗？"), QStringLiteral("再删吗？"), "boom"}));
            QCOMPARE(boxes.shown()[2].caption, QStringLiteral("错误"));
            QCOMPARE(boxes.shown()[2].icon, Icon::Error);
        }
        // The inner recorder is gone: boxes reach the outer one again.
        information(QStringLiteral("提示"), "x");
        QCOMPARE(outer.texts(), QStringList{"x"});
    }
};

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
