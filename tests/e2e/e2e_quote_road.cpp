// The road of a quotation as an estimator goes it, on the delivered database
// and a real (virtual) X display: Zantor started and logged into, a new bill
// under the demo project, a customer picked from the contact list, an
// enclosure from the enclosure window, three goods from the goods picker,
// the bill saved, calculated and printed to PDF; the PDF must show the
// customer, the enclosure, the total and the amount in capitals.
#include "../app/ZantorFixture.h"
#include "../reports/DemoBill.h"
#include "CnMoney.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Modal.h"
#include "TfrmChoiceGoods.h"
#include "TfrmKeTi.h"
#include "TfrmList.h"
#include "TfrmNavigation.h"
#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class E2eQuoteRoad : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void cleanupTestCase()
    {
        CloseZantor();
        m_boxes.reset();
        m_folder.reset();
    }

    void estimatorQuotes()
    {
        m_folder.reset(new TestFolder);
        ProvidePictures(*m_folder);
        m_folder->installEmbeddedDatabase();
        m_folder->writeConfig(QString(EmbeddedConfig()) + "[PBillMenu]\nBill02=成本核算单\n");
        m_boxes.reset(new Messages::Recorder);
        QVERIFY(StartZantor());
        TypeLogin("admin", "admin");
        QVERIFY(frmMain->isVisible());
        SetReportsFolder(DemoBill::DeliveredReports());

        // A new bill under the demo project.
        QVERIFY(frmDM->tblT_Proj->locate("MasterProjID", "PJ-00001"));
        Find<QToolButton>(frmNavigation, "btnNew")->click();
        DataSet *bill = frmDM->tblT_Bill;
        const QString code = bill->text("BillCode");
        QVERIFY(code.startsWith("PQ-"));

        // The customer, through the list as picker.
        ModalHandler pickContact([](QWidget *window) {
            QCOMPARE(window, static_cast<QWidget *>(frmList));
            QVERIFY(frmDM->tblT_Cout->locate("Code", "WL-00003"));
            Find<QToolButton>(window, "btnSelect")->click();
        });
        emit frmNavigation->billGrid()->editButtonClicked("CoutName");

        // The enclosure, name, code and spec.
        {
            ModalHandler pickEnclosure([](QWidget *window) {
                QCOMPARE(window, static_cast<QWidget *>(frmKeTi));
                QVERIFY(frmDM->tblT_KeTi->locate("KT_Code", "GGD-01"));
                Find<QAction>(window, "mniAll")->trigger();
            });
            Find<QAction>(frmNavigation, "edtKeTiEditButton")->trigger();
        }
        const QString enclosure = QStringLiteral("GGD固定式低压开关柜柜体 / GGD-01 / 800×600×2200");
        QCOMPARE(frmDM->tblT_PlusCharge->text("KeTi"), enclosure);

        // Three goods through the goods picker.
        const QStringList goods{"010100001", "010200001", "010300001"};
        {
            ModalHandler pickGoods([&](QWidget *window) {
                for (const QString &g : goods) {
                    QVERIFY(frmDM->tblT_Goods->locate("Code", g));
                    Find<QPushButton>(window, "btnSelect")->click();
                }
                Find<QPushButton>(window, "btnQuit")->click();
            });
            emit frmNavigation->lineGrid()->editButtonClicked("GoodsName");
        }
        // Quantities as typed into the line grid: 1, 2 and 3.
        DataSet *lines = frmDM->tblT_BillDetail;
        double goodsTotal = 0;
        for (int i = 0; i < goods.size(); ++i) {
            QVERIFY(lines->locate("GoodsName", frmDM->qryAll().scalar("select Name from T_Goods where Code = ?", {goods[i]})));
            lines->setValue("Amount", i + 1);
            goodsTotal += (i + 1) * lines->number("OutPrice");
        }
        Find<QToolButton>(frmNavigation, "btnSave")->click();
        QVERIFY(!frmNavigation->IsEditState());
        const auto stored = frmDM->qryAll().select("select CoutName, CoutPrincipal from T_Bill where BillCode = ?", {code});
        QCOMPARE(stored.first().value(0).toString(), QStringLiteral("示例机械制造有限公司"));
        QCOMPARE(stored.first().value(1).toString(), QStringLiteral("孙丽"));
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from T_BillDetail where BillCode = ? and GoodsName <> ''", {code}).toInt(),
                 3);

        // Calculated and printed (entry 2 calculates first) to PDF.
        const QString pdf = m_folder->file("quote.pdf");
        int previews = 0;
        ModalHandler print([&](QWidget *window) {
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                dialog->selectFile(pdf);
                static_cast<QDialog *>(dialog)->accept();
                return;
            }
            ++previews;
            window->findChild<QAction *>("btnExportPdf")->trigger();
            window->findChild<QAction *>("btnClose")->trigger();
        });
        Find<QAction>(frmNavigation, "mniBill02")->trigger();
        QCOMPARE(previews, 1);
        const double cost = bill->number("Cost");
        const double lineTotal = frmDM->tblT_PlusCharge->number("ProjCost");
        QCOMPARE(lineTotal, goodsTotal);
        QVERIFY(cost > lineTotal);
        const QString text = PdfText(pdf);
        QString spaceless = enclosure;
        spaceless.remove(' ');
        for (const QString &s : {QStringLiteral("示例机械制造有限公司"), spaceless, QString::number(cost, 'f', 2),
                                 FloatToCnMoney(cost)})
            QVERIFY2(text.contains(s), qPrintable(s + " not in " + text));
        for (const Messages::Shown &box : m_boxes->shown())
            QVERIFY2(box.icon != Messages::Icon::Error, qPrintable(box.text));
    }
};

QTEST_MAIN(E2eQuoteRoad)
#include "e2e_quote_road.moc"
