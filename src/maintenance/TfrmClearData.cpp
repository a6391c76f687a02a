/*
 * Dialog that lists the clean-up actions of the ClearData table as check boxes and runs the SQL of
 * the ticked ones. FormCreate fills the list from ClearData in ID order and ticks the rows whose
 * F_Flag is set. On Clear, the same query is read again and paired with the list items by
 * position. All ticked statements then run in one transaction on frmDM's connection.
 */
#include "TfrmClearData.h"
#include "AppError.h"
#include "Messages.h"
#include "TfrmDM.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

TfrmClearData *frmClearData = nullptr;

namespace {

// One ticked item: its text and the statement from ClearData's SQL column.
struct ClearAction {
    QString caption;
    QString sql;
};

QList<ClearAction> tickedActions(const QListWidget *list)
{
    // The statements are read afresh and paired with the items by position,
    // as the list was filled.
    const QList<QSqlRecord> rows = frmDM->qryAll().select("select * from ClearData order by ID");
    QList<ClearAction> actions;
    // Pairing stops at the shorter of the list and the rows, and goes only by position, not by ID.
    for (int i = 0; i < list->count() && i < rows.size(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            actions.append({list->item(i)->text(), rows[i].value("SQL").toString()});
    return actions;
}

// Runs every action or none: the first error rolls all of them back.
void runInOneTransaction(const QList<ClearAction> &actions)
{
    // The transaction is opened on conQ, while the statements run through frmDM->qryAll().
    QSqlDatabase db = frmDM->conQ;
    if (!db.transaction())
        throw DbError(db.lastError().text());
    try {
        for (const ClearAction &a : actions)
            frmDM->qryAll().exec(a.sql);
    } catch (const AppError &) {
        // Any statement's failure undoes the earlier ones before the error goes on to btnDelClick.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QString text = db.lastError().text();
        // The error text is taken before the rollback, which would replace it.
        db.rollback();
        throw DbError(text);
    }
}

} // namespace

TfrmClearData::TfrmClearData(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmClearData");
    setWindowTitle(QStringLiteral("初始化数据"));

    auto *warning = new QLabel(QStringLiteral(
        "        警告：你您需清楚您现在的操作之危害性！您将要删除系统的数据，如果您并非第一次使用本软件，"
        "我们强烈建议您在进行相关操作前对系统的数据进行必要的备件。"), this);
    warning->setObjectName("lblWarning");
    warning->setWordWrap(true);
    warning->setStyleSheet("color: red;");

    lstClearData = new QListWidget(this);
    lstClearData->setObjectName("lstClearData");

    btnDel = new QPushButton(QStringLiteral("清除(&D)"), this);
    btnDel->setObjectName("btnDel");
    btnDel->setAutoDefault(false);
    btnQuit = new QPushButton(QStringLiteral("退出(&Q)"), this);
    btnQuit->setObjectName("btnQuit");
    connect(btnDel, &QPushButton::clicked, this, [this] { Messages::RunReported([this] { btnDelClick(); }); });
    connect(btnQuit, &QPushButton::clicked, this, &TfrmClearData::btnQuitClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDel);
    buttons->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(lstClearData, 1);
    layout->addLayout(buttons);
    resize(420, 460);
    // In this file the list is filled only here, at construction.
    FormCreate();
}

TfrmClearData::~TfrmClearData()
{
    if (frmClearData == this)
        frmClearData = nullptr;
}

void TfrmClearData::FormCreate()
{
    lstClearData->clear();
    for (const QSqlRecord &row : frmDM->qryAll().select("select * from ClearData order by ID")) {
        auto *item = new QListWidgetItem(row.value("Action").toString(), lstClearData);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // F_Flag gives each action's starting tick.
        item->setCheckState(row.value("F_Flag").toBool() ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmClearData::btnDelClick()
{
    const QList<ClearAction> actions = tickedActions(lstClearData);
    // With nothing ticked the click does nothing and asks nothing.
    if (actions.isEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("警告"), QStringLiteral("确实要清除所选的数据吗？"), Messages::Cancel))
        return;
    try {
        runInOneTransaction(actions);
    } catch (const AppError &e) {
        Messages::error(QStringLiteral("错误"),
                        QStringLiteral("清除数据出错，所有操作都已撤销：") + e.message());
        return;
    }
    // Shown only after the commit has succeeded.
    Messages::information(QStringLiteral("提示"), QStringLiteral("您选择的数据已经被清除，请重新启动系统。"));
}

void TfrmClearData::btnQuitClick()
{
    reject();
}
