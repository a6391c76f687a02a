/*
 * Drives the company profile dialog through a ModalHandler that plays the operator while
 * OpenCompany runs the dialog modally. Once it has closed, the test checks the Company table and
 * the tblCompany dataset; text is typed through key events and message boxes are captured by a
 * Messages::Recorder.
 */
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmCompany.h"
#include "TfrmDM.h"
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QString storedName()
{
    return frmDM->qryAll().scalar("select Name from Company").toString();
}

// Clears the box, then inserts the whole text as one key event, so the line edit treats it as user
// typing and emits textEdited, which setText would not.
void type(const char *name, const QString &text)
{
    QLineEdit *edit = Find<QLineEdit>(frmCompany, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &keys);
}

} // namespace

class TstFrmCompany : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;

private slots:
    void init()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
    }

    void cleanup()
    {
        delete frmCompany;
        frmCompany = nullptr;
        delete frmDM;
        m_folder.reset();
    }

    // "确定 (&O)" stores and keeps the dialog open for more; what is changed
    // after it and not confirmed is dropped on closing.
    void confirmStoresClosingDrops_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("the delivered row") << false;
        QTest::newRow("an empty table") << true;
    }

    void confirmStoresClosingDrops()
    {
        QFETCH(bool, emptyTable);
        // The empty-table case deletes the delivered row and refreshes the dataset so it sees the
        // change. Both cases must end with exactly one Company row.
        if (emptyTable) {
            frmDM->qryAll().exec("delete from Company");
            frmDM->tblCompany->refresh();
        }
        Messages::Recorder boxes;
        ModalHandler operatorPlays([&](QWidget *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("企业信息"));
            QVERIFY(!Find<QLineEdit>(window, "edtName")->isReadOnly());
            type("edtName", QStringLiteral("华东成套电气有限公司"));
            type("edtTel", "025-52100999");
            Find<QPushButton>(window, "btnOK")->click();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您录入的企业信息已经保存！")});
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("提示"));
            // After OK the name is already in the table while the dataset stays in edit, which
            // allows a second change in the same dialog.
            QCOMPARE(storedName(), QStringLiteral("华东成套电气有限公司"));
            QVERIFY(frmDM->tblCompany->isEditing());
            type("edtName", QStringLiteral("没有确定的名字"));
            // This second name is never confirmed. Closing with Cancel drops it, so the table and
            // dataset keep the first name and the dataset returns to Browse.
            Find<QPushButton>(window, "btnCancel")->click();
        });
        OpenCompany();
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from Company").toInt(), 1);
        QCOMPARE(storedName(), QStringLiteral("华东成套电气有限公司"));
        QCOMPARE(frmDM->qryAll().scalar("select Tel from Company").toString(), QString("025-52100999"));
        QCOMPARE(frmDM->tblCompany->state(), DataSet::Browse);
        QCOMPARE(frmDM->tblCompany->text("Name"), QStringLiteral("华东成套电气有限公司"));
    }

    // A name longer than its column is refused in the words of its label
    // (the company has no grid layout) and stays in the box to be shortened.
    void tooLongNameIsRefused()
    {
        Messages::Recorder boxes;
        // 201 copies of one character, one over the 200 allowed for the name column.
        const QString name(201, QChar(0x534E));
        ModalHandler operatorPlays([&](QWidget *window) {
            type("edtName", name);
            Find<QPushButton>(window, "btnOK")->click();
            QCOMPARE(boxes.texts(),
                     QStringList{QStringLiteral("“企业名称”最多只能有200个字符，现在有201个字符，请删减后再保存。")});
            // The refused text stays in the box as typed.
            QCOMPARE(Find<QLineEdit>(window, "edtName")->text(), name);
            Find<QPushButton>(window, "btnCancel")->click();
        });
        OpenCompany();
        QVERIFY(storedName() != name);
    }
};

QTEST_MAIN(TstFrmCompany)
#include "tst_frmcompany.moc"
