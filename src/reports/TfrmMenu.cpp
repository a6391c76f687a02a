/*
 * Builds the print-menu editor as three tabs of numbered line edits: 8 bill captions, 10 business
 * captions and 10 finance captions. Each tab's edits are kept in a vector in display order. Every
 * time the dialog is shown, FormShow fills the edits from the two stored menu lists; 保存 flattens
 * all edits in tab order and passes them to WritePrintMenus. The single instance lives in frmMenu.
 */
#include "TfrmMenu.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "Modal.h"
#include "PrintMenus.h"
#include "Program.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Null until first use; the destructor resets it, so a destroyed dialog is never shown again.
TfrmMenu *frmMenu = nullptr;

TfrmMenu::TfrmMenu(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmMenu");
    setWindowTitle(QStringLiteral("自定义打印菜单"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName("pgcMenu");
    tabs->addTab(menuPage("edtQ", 8, edtQ), QStringLiteral("询价报价打印菜单"));
    tabs->addTab(menuPage("edtYeWu", 10, edtYeWu), QStringLiteral("寄送(业务)菜单"));
    tabs->addTab(menuPage("edtCaiWu", 10, edtCaiWu), QStringLiteral("寄送(财务)菜单"));

    auto *note = new QLabel(QStringLiteral("说明：保存修改后，重启程序才能刷新菜单内容。"), this);
    note->setObjectName("lblNote");
    auto *btnSave = new QPushButton(QStringLiteral("保存 (&S)"), this);
    btnSave->setObjectName("btnSave");
    auto *btnCancel = new QPushButton(QStringLiteral("取消 (&C)"), this);
    btnCancel->setObjectName("btnCancel");
    ConnectCommand(btnSave, &QPushButton::clicked, this, &TfrmMenu::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(520, 440);
}

TfrmMenu::~TfrmMenu()
{
    if (frmMenu == this)
        frmMenu = nullptr;
}

QWidget *TfrmMenu::menuPage(const char *namePrefix, int count, QVector<QLineEdit *> &edits)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Numbers are padded to two digits: the fourth edit of prefix edtYeWu is named edtYeWu04 and
    // labelled 菜单项04.
    for (int n = 1; n <= count; ++n) {
        const QString number = QString::number(n).rightJustified(2, QLatin1Char('0'));
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(namePrefix) + number);
        form->addRow(QStringLiteral("菜单项%1：").arg(number), edit);
        edits << edit;
    }
    return page;
}

void TfrmMenu::showEvent(QShowEvent *event)
{
    // Refilling before the base show discards edits left over from a cancelled session.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmMenu::FormShow()
{
    const QStringList bill = ReadBillMenu();
    const QStringList print = ReadPrintMenu();
    for (int i = 0; i < edtQ.size(); ++i)
        edtQ[i]->setText(bill.value(i));
    for (int i = 0; i < edtYeWu.size(); ++i)
        edtYeWu[i]->setText(print.value(i));
    // Business captions come first in the print list: with 10 business edits, finance edit 0 reads
    // entry 10; value() leaves fields past a short list blank.
    for (int i = 0; i < edtCaiWu.size(); ++i)
        edtCaiWu[i]->setText(print.value(edtYeWu.size() + i));
}

void TfrmMenu::btnSaveClick()
{
    QStringList captions;
    // The order Q, YeWu, CaiWu gives 8 + 10 + 10 = 28 captions, in tab order.
    for (const auto *edits : {&edtQ, &edtYeWu, &edtCaiWu})
        for (const QLineEdit *edit : *edits)
            captions << edit->text();
    WritePrintMenus(captions);
    Messages::information(QStringLiteral("提示"), QStringLiteral("所有菜单项目已经保存！重启程序后更改才能生效。"));
}

void OpenPrintMenuEditor()
{
    if (!frmMenu)
        frmMenu = new TfrmMenu(MainForm());
    ShowModal(frmMenu);
}
