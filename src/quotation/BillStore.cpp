#include "BillStore.h"
#include "AppError.h"
#include "DataSet.h"
#include "RecordCodes.h"
#include <QSqlError>

namespace {

// Rolled back unless committed, so a throw anywhere leaves nothing behind.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throw DbError(QStringLiteral("无法开始数据库事务：%1").arg(m_db.lastError().text()));
    }
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit())
            throw DbError(QStringLiteral("无法提交数据库事务：%1").arg(m_db.lastError().text()));
        m_done = true;
    }
    void rollback()
    {
        m_db.rollback();
        m_done = true;
    }

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

} // namespace

void StoreWithFreshCode(DataSet &ds, const QString &field, const std::function<QString()> &makeCode,
                        const std::function<void()> &store)
{
    for (int attempt = 0;; ++attempt) {
        Transaction transaction(ds.database());
        try {
            store();
            transaction.commit();
            return;
        } catch (const DbError &) {
            // Still inserting: the record itself was refused, not what came after it.
            const bool refused = ds.state() == DataSet::Insert;
            // The server refuses every statement of a failed transaction, so
            // the code is looked up after the rollback.
            transaction.rollback();
            const QString code = ds.text(field);
            if (attempt > 0 || !refused || code.isEmpty()
                || !ValueExists(ScratchQuery(ds.database()), ds.tableName(), field, code))
                throw;
            ds.setValue(field, makeCode());
        }
    }
}

void DeleteBill(const QSqlDatabase &db, qint64 billId, const QString &billCode)
{
    const ScratchQuery qry(db);
    Transaction transaction(db);
    if (!billCode.isEmpty()) {
        qry.exec(QStringLiteral("delete from T_BillDetail where BillCode = ?"), {billCode});
        qry.exec(QStringLiteral("delete from T_PlusCharge where BillCode = ?"), {billCode});
    }
    qry.exec(QStringLiteral("delete from T_Bill where ID = ?"), {billId});
    transaction.commit();
}

void StoreCalculation(DataSet &bill, DataSet &charges)
{
    Transaction transaction(bill.database());
    if (charges.isEditing())
        charges.post();
    if (bill.isEditing())
        bill.post();
    transaction.commit();
}

int ProjectBillCount(const ScratchQuery &qry, const QString &masterProjId)
{
    return qry.scalar(QStringLiteral("select count(*) from T_Bill where MasterProjID = ?"), {masterProjId}).toInt();
}
