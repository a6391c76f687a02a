/*
 * Exercises the contact window frmCout against T_Cout: automatic WL codes, save and required-field
 * rules, and switching between new, edit and browse. It also covers the country, province and city
 * lists, the category and postal-area pickers, and the printed shipping slips. Unlike the other
 * suites, the folder, data module, config and windows are created once in initTestCase and reused.
 * Each test therefore deletes the rows it depends on, and init clears the authority string and
 * closes the contacts dataset. Modal windows are answered by ModalHandler callbacks while message
 * boxes are recorded.
 */
#include "../reports/DemoBill.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "ShowReport.h"
#include "TestEnv.h"
#include "TfrmCompany.h"
#include "TfrmCout.h"
#include "TfrmDM.h"
#include "TfrmPost_Area.h"
#include "TfrmPreview.h"
#include "TfrmSort.h"
#include "UnitRWini.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using Messages::Icon;

namespace {

// The two save refusals checked below: a missing required field (error icon) and a typed code
// already stored (warning icon).
const QString Required = QStringLiteral("以红色标注的项目不能为空！");
const QString Taken = QStringLiteral("自定义编号已经存在，请检查您的录入！");

QToolButton *button(const char *name) { return Find<QToolButton>(frmCout, name); }
QLineEdit *box(const char *name) { return Find<QLineEdit>(frmCout, name); }
QComboBox *combo(const char *name) { return Find<QComboBox>(frmCout, name); }
QCheckBox *autoCode() { return Find<QCheckBox>(frmCout, "chkCode"); }
DataSet *contacts() { return frmDM->tblT_Cout; }

// Accepts a line edit or an editable combo box. It clears the box and, for non-empty text, inserts
// the text as one key event so textEdited fires as for real typing; empty text only clears.
void type(QWidget *target, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(target);
    if (!edit)
        edit = qobject_cast<QComboBox *>(target)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (text.isEmpty())
        return;
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &keys);
}

// The toolbar entry of a control shows (buttons in a toolbar show through
// their action).
bool shown(QWidget *control)
{
    // A widget placed in a toolbar is hidden through the action that wraps it, so that action's
    // visibility is what counts. Controls outside the toolbar use their visibility within the
    // window.
    auto *bar = Find<QToolBar>(frmCout, "tbrCout");
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) == control)
            return action->isVisible();
    return control->isVisibleTo(frmCout);
}

QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Codes in ID order joined by commas, so a whole table can be compared as one string.
QString storedCodes()
{
    QStringList out;
    for (const QSqlRecord &r : frmDM->qryAll().select("select Code from T_Cout order by ID"))
        out << r.value(0).toString();
    return out.join(',');
}

// Inserts a contact of category 01 straight into the table; passing an empty fax leaves a required
// field blank.
void addContact(const QString &code, const QString &fax = "010-1")
{
    frmDM->qryAll().exec("insert into T_Cout (Code, Type, Name, Contact, Fax) values (?, '01', ?, '某人', ?)",
                         {code, QStringLiteral("客户") + code, fax});
}

// The required boxes of a new contact, the category through its picker.
void fillRequired(const QString &name = QStringLiteral("华东机电工程有限公司"))
{
    // Type is set on the dataset because edtType is read-only in new mode and is otherwise filled
    // by the category picker.
    type(box("edtName"), name);
    type(box("edtContact"), QStringLiteral("周经理"));
    type(box("edtFax"), "025-83000002");
    contacts()->setValue("Type", "01");
}

} // namespace

class TstFrmCout : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

    // The dataset is opened first, then the mode is set, then the window is shown.
    void open(RecordWindow::Mode mode)
    {
        contacts()->open();
        frmCout->SetMode(mode);
        frmCout->show();
    }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        // YeWu02=- becomes a menu separator, and the print menu titles checked later come from
        // this PrintMenu section.
        m_folder->writeConfig("[ConnectMode]\nConnectMode=Access\n[PrintMenu]\nYeWu01=快递寄件单\nYeWu02=-\n"
                              "CaiWu01=财务寄件单\n");
        // The config path is set before frmCout is built.
        SetConfigIniPath(m_folder->file("config.ini"));
        frmSort = new TfrmSort;
        frmCout = new TfrmCout;
    }

    void init()
    {
        // Authority is cleared and the contacts dataset closed, so each test reopens it through
        // open().
        frmDM->CurAuthority.clear();
        contacts()->close();
        m_boxes.reset(new Messages::Recorder);
    }

    void cleanup()
    {
        // The window is only hidden here, because the next test reuses it.
        frmCout->hide();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        delete frmCout;
        delete frmSort;
        // Also deletes the postal-area and company windows that tests may have opened.
        delete frmPost_Area;
        delete frmCompany;
        delete frmDM;
        m_folder.reset();
    }

    // The proposal follows the newest WL code, not the largest.
    void newContactIsNumbered_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList{} << "WL-00001";
        // Codes are inserted in the order WL-00009, WL-00007, KH-00100. The newest WL code is
        // 00007, so 00008 is proposed even though 00009 is larger, and the KH code is ignored.
        QTest::newRow("newest WL-00007") << QStringList{"WL-00009", "WL-00007", "KH-00100"} << "WL-00008";
    }

    void newContactIsNumbered()
    {
        QFETCH(QStringList, codes);
        frmDM->qryAll().exec("delete from T_Cout");
        for (const QString &code : codes)
            addContact(code);
        open(RecordWindow::New);
        QTEST(box("edtCode")->text(), "next");
        QCOMPARE(frmCout->windowTitle(), QStringLiteral("新增往来资料"));
        // In new mode with the automatic code, the code and category boxes are read-only.
        QVERIFY(box("edtCode")->isReadOnly());
        QVERIFY(box("edtType")->isReadOnly());
        QVERIFY(!box("edtName")->isReadOnly());
        QVERIFY(autoCode()->isVisible() && autoCode()->isChecked());
        // New mode shows the save-and-new button and hides the record navigator; after saving,
        // browse mode reverses both.
        QVERIFY(shown(button("btnNew")));
        QVERIFY(!shown(Find<QWidget>(frmCout, "rzdbnvgtrCout")));
        QCOMPARE(button("btnSave")->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(combo("cbbCountry")->currentText(), QStringLiteral("中国"));

        // A complete save stores the contact without any message and switches the window to
        // browse.
        fillRequired();
        button("btnSave")->click();
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(frmCout->windowTitle(), QStringLiteral("浏览往来资料"));
        QCOMPARE(button("btnSave")->text(), QStringLiteral("编辑(&E)"));
        QVERIFY(shown(Find<QWidget>(frmCout, "rzdbnvgtrCout")));
        QVERIFY(!shown(button("btnNew")));
        // The new row is the last one by ID and carries the proposed code.
        QCOMPARE(storedCodes().split(',').last(), QTest::currentDataTag() == QString("empty table") ? "WL-00001" : "WL-00008");
        QCOMPARE(frmDM->qryAll().scalar("select Country from T_Cout where Code = ?", {box("edtCode")->text()}).toString(),
                 QStringLiteral("中国"));
    }

    void saveAndNewOffersTheNextCode()
    {
        frmDM->qryAll().exec("delete from T_Cout");
        open(RecordWindow::New);
        fillRequired();
        // btnNew while adding saves the current contact and starts another. The next code follows
        // the one just stored, name and country are cleared (without the 中国 default this time),
        // and the dataset is editing the new record.
        button("btnNew")->click();
        QCOMPARE(storedCodes(), QString("WL-00001"));
        QCOMPARE(box("edtCode")->text(), QString("WL-00002"));
        QCOMPARE(box("edtName")->text(), QString());
        QCOMPARE(combo("cbbCountry")->currentText(), QString());
        QCOMPARE(frmCout->windowTitle(), QStringLiteral("新增往来资料"));
        QVERIFY(contacts()->isEditing());
    }

    // Missing required fields, a typed code that exists, and an automatic
    // code another workstation took meanwhile.
    void saveRules_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("typedCode"); // empty: automatic
        QTest::addColumn<QString>("takenMeanwhile");
        QTest::addColumn<int>("icon"); // -1: stored
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codes");
        // Each row starts from a table holding only WL-00001, so the automatic proposal is
        // WL-00002.
        QTest::newRow("no fax") << "edtFax" << "" << "" << int(Icon::Error) << Required << "WL-00001";
        QTest::newRow("blank name") << "edtName" << "" << "" << int(Icon::Error) << Required << "WL-00001";
        QTest::newRow("no category") << "edtType" << "" << "" << int(Icon::Error) << Required << "WL-00001";
        QTest::newRow("typed code exists") << "" << "WL-00001" << "" << int(Icon::Warning) << Taken << "WL-00001";
        // A typed code that is free is stored as typed.
        QTest::newRow("typed code of its own") << "" << "KH-888" << "" << -1 << "" << "WL-00001,KH-888";
        // Another row takes WL-00002 after it was proposed. The save then stores WL-00003 without
        // a message.
        QTest::newRow("automatic code taken meanwhile")
            << "" << "" << "WL-00002" << -1 << "" << "WL-00001,WL-00002,WL-00003";
    }

    void saveRules()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, typedCode);
        QFETCH(QString, takenMeanwhile);
        QFETCH(int, icon);
        frmDM->qryAll().exec("delete from T_Cout");
        addContact("WL-00001");
        open(RecordWindow::New);
        fillRequired();
        // Category is cleared on the dataset since its box is read-only. Other fields get a single
        // space, which counts as empty.
        if (emptied == "edtType")
            contacts()->setValue("Type", QString());
        else if (!emptied.isEmpty())
            type(box(qPrintable(emptied)), " ");
        if (!typedCode.isEmpty()) {
            // Unchecking the automatic code makes the code box editable for a typed code.
            autoCode()->click();
            QVERIFY(!box("edtCode")->isReadOnly());
            type(box("edtCode"), typedCode);
        }
        if (!takenMeanwhile.isEmpty())
            addContact(takenMeanwhile);
        button("btnSave")->click();

        QTEST(storedCodes(), "codes");
        // A stored row leaves no message box and puts the window in browse.
        if (icon < 0) {
            QVERIFY(m_boxes->shown().isEmpty());
            QCOMPARE(frmCout->windowTitle(), QStringLiteral("浏览往来资料"));
            return;
        }
        // A refusal shows exactly one box, captioned 错误 with the expected icon. It leaves the
        // window in new mode with the record still being edited.
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(int(m_boxes->shown()[0].icon), icon);
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("错误"));
        QTEST(m_boxes->shown()[0].text, "text");
        QCOMPARE(frmCout->windowTitle(), QStringLiteral("新增往来资料"));
        QVERIFY(contacts()->isEditing());
    }

    // "编辑(&E)" while browsing checks the required fields first.
    void editFromBrowseChecksRequired_data()
    {
        QTest::addColumn<QString>("fax");
        QTest::addColumn<bool>("edits");
        QTest::newRow("without fax") << "" << false;
        QTest::newRow("with fax") << "010-2" << true;
    }

    void editFromBrowseChecksRequired()
    {
        QFETCH(QString, fax);
        QFETCH(bool, edits);
        frmDM->qryAll().exec("delete from T_Cout");
        // In the first case the stored contact has an empty fax, so it fails the required check.
        addContact("WL-00001", fax);
        open(RecordWindow::Browse);
        QCOMPARE(frmCout->windowTitle(), QStringLiteral("浏览往来资料"));
        QVERIFY(box("edtName")->isReadOnly());
        // In browse this button reads 编辑(&E). It only enters edit mode when the stored record
        // passes the required check.
        button("btnSave")->click();
        QCOMPARE(m_boxes->texts(), edits ? QStringList{} : QStringList{Required});
        QCOMPARE(contacts()->isEditing(), edits);
        QCOMPARE(frmCout->windowTitle(), edits ? QStringLiteral("编辑往来资料") : QStringLiteral("浏览往来资料"));
        QCOMPARE(button("btnSave")->text(), edits ? QStringLiteral("保存(&S)") : QStringLiteral("编辑(&E)"));
        if (!edits)
            return;
        // In edit mode the code stays fixed and the automatic-code box is hidden.
        QVERIFY(!autoCode()->isVisible());
        QVERIFY(box("edtCode")->isReadOnly());
        type(box("edtName"), QStringLiteral("改名后的客户"));
        // The recorder answers the save prompt with Discard. The prompt quotes the window title.
        m_boxes->answer(Messages::Discard);
        frmCout->close(); // by its frame, "不保存": the edit is dropped
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("是否保存对“编辑往来资料”的修改？")});
        QCOMPARE(frmDM->qryAll().scalar("select Name from T_Cout").toString(), QStringLiteral("客户WL-00001"));
        // The stored name is unchanged and the dataset has left edit mode.
        QCOMPARE(contacts()->state(), DataSet::Browse);
    }

    void autoCodeBoxRestoresTheCode()
    {
        frmDM->qryAll().exec("delete from T_Cout");
        open(RecordWindow::New);
        // Unchecking clears the code and focuses the code box. Checking again restores the
        // proposal (WL-00001 on the empty table), locks the box and moves focus to the name.
        autoCode()->click();
        QCOMPARE(box("edtCode")->text(), QString());
        QVERIFY(!box("edtCode")->isReadOnly());
        QCOMPARE(frmCout->focusWidget(), box("edtCode"));
        autoCode()->click();
        QCOMPARE(box("edtCode")->text(), QString("WL-00001"));
        QVERIFY(box("edtCode")->isReadOnly());
        QCOMPARE(frmCout->focusWidget(), box("edtName"));
        // Left unchecked and closed without saving, the window's automatic-code box is checked
        // again.
        autoCode()->click();
        m_boxes->answer(Messages::Discard);
        frmCout->close();
        QVERIFY(!frmCout->isVisible());
        QVERIFY(autoCode()->isChecked());
    }

    void provinceAndCityLists_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("province");
        QTest::addColumn<bool>("provinces");
        QTest::addColumn<QStringList>("cities");
        // Jiangsu lists 苏州市 twice because a second 苏州市 row is inserted below. A province
        // containing apostrophes still finds its city.
        QTest::newRow("中国, 江苏省") << "中国" << "江苏省" << true
                                  << QStringList{"南京市", "苏州市", "无锡市", "常州市", "南通市", "徐州市", "苏州市"};
        QTest::newRow("中国, no province") << "中国" << "" << true << QStringList{};
        QTest::newRow("United States") << "United States" << "California" << false << QStringList{};
        QTest::newRow("a quote in the province") << "中国" << "O'Brien's" << true << QStringList{"Town"};
    }

    void provinceAndCityLists()
    {
        QFETCH(QString, country);
        QFETCH(QString, province);
        QFETCH(bool, provinces);
        // A second row with the same province and city is listed twice.
        frmDM->qryAll().exec("insert into Post_Area (Province, City) values (?, ?), (?, ?)",
                             {QStringLiteral("江苏省"), QStringLiteral("苏州市"), QStringLiteral("O'Brien's"), "Town"});
        open(RecordWindow::New);
        combo("cbbCountry")->showPopup();
        QCOMPARE(items(combo("cbbCountry")).mid(0, 3), (QStringList{"中国", "United States", "United Kingdom"}));
        // The country list has 11 entries, starting with 中国.
        QCOMPARE(items(combo("cbbCountry")).size(), 11);
        combo("cbbCountry")->hidePopup();
        type(combo("cbbCountry"), country);
        // cbbProvinceEnter is called directly to load provinces for the typed country. In these
        // rows only 中国 yields any.
        frmCout->cbbProvinceEnter();
        const QStringList listed = items(combo("cbbProvince"));
        if (provinces) {
            QCOMPARE(listed.first(), QStringLiteral("北京市"));
            // The province list holds each province once despite the extra 江苏省 row, unlike the
            // city list.
            QCOMPARE(listed.count(QStringLiteral("江苏省")), 1);
            QCOMPARE(listed.size(), QSet<QString>(listed.begin(), listed.end()).size());
        } else {
            QVERIFY(listed.isEmpty());
        }
        type(combo("cbbProvince"), province);
        frmCout->cbbCityEnter();
        QTEST(items(combo("cbbCity")), "cities");
        // The typed province also lands in the dataset's Province field.
        QCOMPARE(contacts()->text("Province"), province);
        // Removes the Town row and the highest-ID 苏州市 row (the one just inserted), because the
        // data module is shared by the later tests.
        frmDM->qryAll().exec("delete from Post_Area where City in ('Town') or (City = ? and ID = (select max(ID) from Post_Area where City = ?))",
                             {QStringLiteral("苏州市"), QStringLiteral("苏州市")});
    }

    void categoryPickerInEditOnly()
    {
        frmDM->qryAll().exec("delete from T_Cout");
        addContact("WL-00001");
        // The handler counts the times the category window opens and picks the node whose text
        // starts with 0102-.
        int opened = 0;
        ModalHandler operatorPlays([&](QWidget *) {
            ++opened;
            QCOMPARE(frmSort->windowTitle(), QStringLiteral("往来资料管理 - [往来类别]"));
            for (QTreeWidgetItemIterator it(Find<QTreeWidget>(frmSort, "tvSort")); *it; ++it)
                if ((*it)->text(0).startsWith("0102-"))
                    Find<QTreeWidget>(frmSort, "tvSort")->setCurrentItem(*it);
            Find<QToolButton>(frmSort, "btnSelect")->click();
        });
        open(RecordWindow::Browse);
        QAction *picker = Find<QAction>(frmCout, "edtTypeEditButton");
        // In browse the picker opens nothing.
        picker->trigger();
        QCOMPARE(opened, 0);
        button("btnSave")->click(); // 编辑(&E)
        picker->trigger();
        QCOMPARE(opened, 1);
        // After picking, the box holds only the category code and focus moves on to the name.
        QCOMPARE(box("edtType")->text(), QString("0102"));
        QCOMPARE(frmCout->focusWidget(), box("edtName"));
    }

    void cityPlusOpensPostalAreas()
    {
        open(RecordWindow::New);
        QAction *plus = Find<QAction>(frmCout, "cbbCityEditButton");
        int opened = 0;
        ModalHandler operatorPlays([&](QWidget *window) {
            ++opened;
            QCOMPARE(window->windowTitle(), QStringLiteral("邮政区域管理"));
        });
        // Every authority position is 1 except one. With that one at 0, the city plus button is
        // refused with a message and no window opens; setting it back to 1 opens 邮政区域管理.
        frmDM->CurAuthority = QString(56, '1');
        frmDM->CurAuthority[9] = '0'; // (2, 2)
        plus->trigger();
        QCOMPARE(opened, 0);
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("您没有此权限，请与管理员系统！")});
        frmDM->CurAuthority[9] = '1';
        plus->trigger();
        QCOMPARE(opened, 1);
    }

    // Entry n of either sub-menu prints slip template n for the contact shown,
    // under the company profile as stored.
    void printsShippingSlips_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("shows");
        QTest::newRow("courier to the business contact")
            << "mniYeWu01" << "YeWu_01.kreport"
            << QStringList{"快递寄件单", "赵明", "上海市浦东新区示例路100号", "200120", "华东成套电气有限公司"};
        QTest::newRow("courier to finance") << "mniCaiWu01" << "CaiWu_01.kreport"
                                            << QStringList{"快递寄件单", "财务部", "示例置业发展有限公司", "华东成套电气有限公司"};
    }

    void printsShippingSlips()
    {
        QFETCH(QString, entry);
        QFETCH(QString, templateName);
        QFETCH(QStringList, shows);
        // Menu entries come from the config. Entries without a setting exist with empty text, and
        // YeWu02 is a separator.
        QCOMPARE(Find<QAction>(frmCout, "mniYeWu01")->text(), QStringLiteral("快递寄件单"));
        QVERIFY(Find<QAction>(frmCout, "mniYeWu02")->isSeparator());
        QCOMPARE(Find<QAction>(frmCout, "mniCaiWu01")->text(), QStringLiteral("财务寄件单"));
        QCOMPARE(Find<QAction>(frmCout, "mniCaiWu10")->text(), QString());

        // The profile is first stored through the company dialog. setText does not emit
        // textEdited, so the signal is emitted by hand.
        ModalHandler profile([&](QWidget *window) {
            auto *name = Find<QLineEdit>(window, "edtName");
            name->setText(QStringLiteral("华东成套电气有限公司"));
            emit name->textEdited(name->text());
            Find<QPushButton>(window, "btnOK")->click();
        });
        OpenCompany();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("您录入的企业信息已经保存！")});
        m_boxes->clear();

        // The template is copied into a folder made for the test. Any old copy is removed first
        // because QFile::copy does not overwrite an existing file.
        QDir(m_folder->path()).mkpath("Reports");
        SetReportsFolder(m_folder->file("Reports"));
        QFile::remove(m_folder->file("Reports/" + templateName));
        QVERIFY(QFile::copy(DemoBill::DeliveredReports() + "/" + templateName, m_folder->file("Reports/" + templateName)));
        frmDM->qryAll().exec("delete from T_Cout");
        addContact("WL-00001");
        frmDM->qryAll().exec("insert into T_Cout (Code, Type, Name, Contact, Tel, Fax, Mobile, Address, Zip, Country, "
                             "Province, City) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {"WL-00002", "0102", QStringLiteral("示例置业发展有限公司"), QStringLiteral("赵明"),
                              "021-58880001", "021-58880002", "13800000001",
                              QStringLiteral("上海市浦东新区示例路100号"), "200120", QStringLiteral("中国"),
                              QStringLiteral("上海市"), QStringLiteral("上海市")});
        open(RecordWindow::Browse);
        // Moves the current record to WL-00002, whose address data the slip is expected to print.
        QVERIFY(contacts()->locate("Code", "WL-00002"));

        const QString pdf = m_folder->file("slip.pdf");
        QFile::remove(pdf);
        int previews = 0;
        // One handler serves both modal windows: the file dialog gets the PDF path and is
        // accepted, and the preview exports to PDF and closes.
        ModalHandler operatorPlays([&](QWidget *window) {
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                dialog->selectFile(pdf);
                static_cast<QDialog *>(dialog)->accept();
                return;
            }
            ++previews;
            window->findChild<QAction *>("btnExportPdf")->trigger();
            window->findChild<QAction *>("btnClose")->trigger();
        });
        Find<QAction>(frmCout, qPrintable(entry))->trigger();
        // The reports folder is reset so later tests use the default.
        SetReportsFolder(QString());
        QCOMPARE(previews, 1);
        QVERIFY(m_boxes->shown().isEmpty());
        // The PDF text must contain every expected string for the chosen entry, including the
        // stored company name.
        const QString text = PdfText(pdf);
        for (const QString &s : shows)
            QVERIFY2(text.contains(s), qPrintable(s + " in " + text));
    }
};

QTEST_MAIN(TstFrmCout)
#include "tst_frmcout.moc"
