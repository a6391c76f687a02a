#include "FreshCode.h"
#include "AppError.h"
#include "DataSet.h"
#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.transaction())
        throw DbErrorFrom(m_db.lastError(), QStringLiteral("begin transaction"));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DbErrorFrom(m_db.lastError(), QStringLiteral("commit"));
    m_done = true;
}

void Transaction::rollback()
{
    m_db.rollback();
    m_done = true;
}

namespace {

int trailingDigits(const QString &code)
{
    int n = 0;
    while (n < code.size() && code[code.size() - 1 - n].isDigit() && code[code.size() - 1 - n].unicode() < 128)
        ++n;
    return n;
}

// Whether next counts past tried: the same head and a larger number, or
// another head altogether (a dated code made after midnight).
bool isPast(const QString &next, const QString &tried)
{
    const int nd = trailingDigits(next), td = trailingDigits(tried);
    const QString nextHead = next.left(next.size() - nd), triedHead = tried.left(tried.size() - td);
    if (nextHead.compare(triedHead, Qt::CaseInsensitive) != 0)
        return next.compare(tried, Qt::CaseInsensitive) != 0;
    return nd > 0 && td > 0 && next.right(nd).toULongLong() > tried.right(td).toULongLong();
}

// A workstation that found the embedded database busy, or its code taken
// more than once, waits a moment, a different one at each station, before
// it tries again.
void pauseAfterBusy(int attempt)
{
    QThread::msleep(20 + QRandomGenerator::global()->bounded(30 * qMin(attempt, 10)));
}

} // namespace

QString CodeAfter(const QString &code)
{
    const int digits = trailingDigits(code);
    if (digits == 0)
        return code;
    const QString number = QString::number(code.right(digits).toULongLong() + 1);
    return code.left(code.size() - digits) + number.rightJustified(digits, QLatin1Char('0'));
}

void StoreWithFreshCode(DataSet &ds, const QString &field, const std::function<QString()> &makeCode,
                        const std::function<void()> &store)
{
    for (int attempt = 1;; ++attempt) {
        Transaction transaction(ds.database());
        try {
            store();
            transaction.commit();
            return;
        } catch (const DbError &e) {
            // Still inserting: the record itself was refused, not what came after it.
            const bool recordRefused = ds.state() == DataSet::Insert;
            // The server refuses every statement of a failed transaction, so
            // the next code is looked up after the rollback.
            transaction.rollback();
            const bool again = e.kind() == DbError::Duplicate || e.kind() == DbError::Busy;
            if (!recordRefused || !again || attempt >= MaxCodeTries)
                throw;
            // Stations that meet again and again wait apart for a moment.
            if (e.kind() == DbError::Busy || attempt > 1)
                pauseAfterBusy(attempt);
            if (e.kind() == DbError::Busy)
                continue;
            const QString tried = ds.text(field);
            const QString proposed = makeCode();
            ds.setValue(field, isPast(proposed, tried) ? proposed : CodeAfter(tried));
        }
    }
}

void PostWithFreshCode(DataSet &ds, const QString &field, const std::function<QString()> &makeCode)
{
    StoreWithFreshCode(ds, field, makeCode, [&ds] { ds.post(); });
}
