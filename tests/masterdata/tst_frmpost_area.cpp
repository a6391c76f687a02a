/*
 * Tests the postal-area window frmPost_Area: saving new rows, refusing an empty province or city,
 * confirming deletes, dropping an edit on close, and the keyword search and province list. Each
 * test opens the window with OpenPostArea while a ModalHandler callback acts as the operator.
 * Afterwards the Post_Area table is checked by direct counts and the boxes by a
 * Messages::Recorder. The window is not built here, so cleanup closes it only when the pointer is
 * set, and cleanupTestCase deletes it before the data module.
 */
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmPost_Area.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

QToolButton *button(const char *name) { return Find<QToolButton>(frmPost_Area, name); }
DataSet *areas() { return frmDM->tblPost_Area; }

// Types as a user would into a QLineEdit or, for the editable province combo box, into its
// embedded line edit.
void type(QWidget *box, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(box);
    if (!edit)
        edit = qobject_cast<QComboBox *>(box)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (text.isEmpty())
        return;
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &keys);
}

// Number of stored rows with exactly this province and city.
int count(const QString &province, const QString &city)
{
    return frmDM->qryAll()
        .scalar("select count(*) from Post_Area where Province = ? and City = ?", {province, city})
        .toInt();
}

QString state()
{
    // Save enabled means edit. New, Edit, Delete and Quit must be its opposite, the city, area and
    // zip boxes writable only in edit, the province combo enabled only in edit and the grid only
    // in browse. The first mismatch is returned.
    const bool edit = button("btnSave")->isEnabled();
    for (const char *name : {"btnNew", "btnEdit", "btnDel", "btnQuit"})
        if (button(name)->isEnabled() == edit)
            return QString(name) + " out of step";
    for (const char *name : {"edtCity", "edtArea", "edtZip"})
        if (Find<QLineEdit>(frmPost_Area, name)->isReadOnly() == edit)
            return QString(name) + " out of step";
    if (Find<QComboBox>(frmPost_Area, "cbbProvince")->isEnabled() != edit
        || Find<DataGrid>(frmPost_Area, "dbgrdhPost_Area")->isEnabled() == edit)
        return "province or grid out of step";
    return edit ? "edit" : "browse";
}

} // namespace

class TstFrmPostArea : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    // Only the data module is opened; the window pointer stays for OpenPostArea to fill.
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
    }

    void init() { m_boxes.reset(new Messages::Recorder); }

    void cleanup()
    {
        if (frmPost_Area)
            frmPost_Area->close();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        delete frmPost_Area;
        delete frmDM;
        m_folder.reset();
    }

    // New, save with its message; the same province and city again is a
    // second row; a province or city left empty is refused.
    void savesAsTyped_data()
    {
        // The second row reuses a pair expected to exist already, so a save must add a second row
        // rather than replace one. A city of a single space counts as empty.
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("当前邮政区域保存成功！");
        const QString empty = QStringLiteral("省籍和市籍不能为空！");
        QTest::newRow("new city") << "江苏省" << "扬州市" << saved;
        QTest::newRow("same province and city again") << "江苏省" << "苏州市" << saved;
        QTest::newRow("no province") << "" << "扬州市" << empty;
        QTest::newRow("blank city") << "江苏省" << " " << empty;
    }

    void savesAsTyped()
    {
        QFETCH(QString, province);
        QFETCH(QString, city);
        QFETCH(QString, message);
        // Both the pair's count and the table total are taken, so a save that replaced another row
        // instead of adding one would fail the total.
        const int before = count(province, city);
        const int rows = frmDM->qryAll().scalar("select count(*) from Post_Area").toInt();
        ModalHandler operatorPlays([&](QWidget *) {
            QCOMPARE(frmPost_Area->windowTitle(), QStringLiteral("邮政区域管理"));
            QCOMPARE(state(), QString("browse"));
            button("btnNew")->click();
            QCOMPARE(frmPost_Area->windowTitle(), QStringLiteral("新增邮政区域"));
            QCOMPARE(state(), QString("edit"));
            type(Find<QComboBox>(frmPost_Area, "cbbProvince"), province);
            type(Find<QLineEdit>(frmPost_Area, "edtCity"), city);
            // The area box is filled in every row, so only province and city decide whether the
            // save is accepted.
            type(Find<QLineEdit>(frmPost_Area, "edtArea"), "0514");
            button("btnSave")->click();
            // value(0) gives an empty string when no box was shown, so a missing box shows as a
            // mismatch, not an out-of-range index.
            QTEST(m_boxes->texts().value(0), "message");
            QCOMPARE(m_boxes->shown().value(0).caption, QStringLiteral("提示"));
        });
        OpenPostArea();
        // Only rows expecting the saved text expect one more row, both for the pair and in total.
        const bool stored = message == QStringLiteral("当前邮政区域保存成功！");
        QCOMPARE(count(province, city), before + (stored ? 1 : 0));
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from Post_Area").toInt(), rows + (stored ? 1 : 0));
        QCOMPARE(areas()->state(), DataSet::Browse);
    }

    // Cancel must leave the row count as it was; Ok removes exactly one row.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << int(Messages::Cancel);
        QTest::newRow("ok") << int(Messages::Ok);
    }

    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        // The recorder gives this reply to the confirmation box instead of waiting for a click.
        m_boxes->answer(answer);
        const int rows = frmDM->qryAll().scalar("select count(*) from Post_Area").toInt();
        ModalHandler operatorPlays([&](QWidget *) { button("btnDel")->click(); });
        OpenPostArea();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("此操作不可逆，您确定要删除当前的邮政区域吗？")});
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("警告"));
        QCOMPARE(m_boxes->shown()[0].buttons, int(Messages::Ok | Messages::Cancel));
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from Post_Area").toInt(),
                 rows - (answer == Messages::Ok ? 1 : 0));
    }

    // Quit waits for the edit; closing the window drops it.
    void closingDropsTheEdit()
    {
        // City of the first row by ID, compared after closing to show the typed change was not
        // posted.
        const QString first = frmDM->qryAll().scalar("select City from Post_Area order by ID").toString();
        ModalHandler operatorPlays([&](QWidget *) {
            areas()->first();
            button("btnEdit")->click();
            QCOMPARE(frmPost_Area->windowTitle(), QStringLiteral("编辑邮政区域"));
            // Quit is disabled in edit, so the window can only be closed by its frame here.
            QVERIFY(!button("btnQuit")->isEnabled());
            type(Find<QLineEdit>(frmPost_Area, "edtCity"), QStringLiteral("改过的"));
        });
        OpenPostArea();
        QCOMPARE(frmDM->qryAll().scalar("select City from Post_Area order by ID").toString(), first);
        // Once the edit is dropped, the caption is back to the browse caption.
        QCOMPARE(frmPost_Area->windowTitle(), QStringLiteral("邮政区域管理"));
    }

    void searchAndProvinceList()
    {
        ModalHandler operatorPlays([&](QWidget *) {
            // The search field is chosen by its visible text; after Find every remaining row's
            // City must hold the keyword.
            Find<QComboBox>(frmPost_Area, "cbbPost_Area")->setCurrentText(QStringLiteral("市籍"));
            Find<QLineEdit>(frmPost_Area, "edtKeyWord")->setText(QStringLiteral("州"));
            Find<QPushButton>(frmPost_Area, "btnFind")->click();
            QVERIFY(areas()->filtered());
            for (int row = 0; row < areas()->recordCount(); ++row)
                QVERIFY(areas()->value(row, "City").toString().contains(QStringLiteral("州")));
            Find<QPushButton>(frmPost_Area, "btnAll")->click();
            QVERIFY(!areas()->filtered());
            // In edit, cbbProvinceEnter is called directly to fill the province list that is
            // checked after the window closes.
            button("btnEdit")->click();
            frmPost_Area->cbbProvinceEnter();
        });
        OpenPostArea();
        auto *province = Find<QComboBox>(frmPost_Area, "cbbProvince");
        QCOMPARE(province->itemText(0), QStringLiteral("北京市"));
        QStringList items;
        for (int i = 0; i < province->count(); ++i)
            items << province->itemText(i);
        // removeDuplicates returns how many it removed, so 0 means each province appears once.
        QCOMPARE(items.removeDuplicates(), 0);
        // No empty province is offered.
        QVERIFY(!items.contains(QString()));
        QVERIFY(m_boxes->shown().isEmpty());
    }
};

// Expands to a main() that creates the application and runs every private slot of the test object.
QTEST_MAIN(TstFrmPostArea)
#include "tst_frmpost_area.moc"
