#pragma once
#include "ReportData.h"
#include "ReportDataSource.h"
#include "ScriptWatchdog.h"
#include <KReportScriptSource>
#include <QDomDocument>
#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>

// The report's user functions, looked up by name without regard to case:
// "FloatToCnMoney" gives the amount in Chinese capitals of its first
// parameter taken as a number; any other name gives no result.
QVariant frxReport1UserFunction(const QString &name, const QVariantList &params);

// What template expressions reach under the name Q, one per preparation:
//   =Q.FloatToCnMoney(Bill.Cost)      (also FloatToCnMoney(...), any case)
//   =Q.sum("BillDetail.TMoney")       a column summed over the printed rows
//   =Q.sumProduct("BillDetail.InPrice", "BillDetail.Amount")
//   =Q.count()                        the number of printed rows
//   =Q.fixed(Bill.Parameter, 3)       a number with fixed decimals
//   =Q.today()                        the date of printing, yyyy-MM-dd
// and the sets an expression names (Bill.Cost) as records of their stored
// values, the detail set at the row being printed; an empty value is "".
//
// Every expression runs between begin() and end() under a watchdog: one
// still running after ScriptTimeLimitMs is interrupted, reported once by the
// name of the template and the item, and the report's later expressions
// print nothing, so the preparation ends at once.
class ReportScriptObject : public QObject {
    Q_OBJECT
public:
    // templateName names the template in messages.
    ReportScriptObject(std::shared_ptr<const ReportSnapshot> data, std::shared_ptr<const ReportCursor> cursor,
                       const QString &templateName = QString(), QObject *parent = nullptr);

    Q_INVOKABLE QString FloatToCnMoney(const QVariant &amount) const;
    Q_INVOKABLE double sum(const QString &key) const;
    Q_INVOKABLE double sumProduct(const QString &key1, const QString &key2) const;
    Q_INVOKABLE int count() const;
    Q_INVOKABLE QString today() const;
    Q_INVOKABLE QString fixed(const QVariant &number, int decimals) const;
    Q_INVOKABLE QVariantMap record(const QString &set) const;
    Q_INVOKABLE void fail(const QString &item, const QString &message);
    // False once an expression ran out of time: the item prints nothing.
    Q_INVOKABLE bool begin(const QString &item);
    Q_INVOKABLE void end();
    // After an expression the watchdog interrupted has come back to the
    // engine: the failure is recorded and the engine made ready again.
    void settleTimeout();

    // Expressions that failed while the report was prepared: "item: message".
    const QStringList &errors() const { return m_errors; }

private:
    // Row r of a column "Set.Field": the detail rows, or the current record.
    QVector<double> column(const QString &key) const;

    std::shared_ptr<const ReportSnapshot> m_data;
    std::shared_ptr<const ReportCursor> m_cursor;
    QString m_templateName;
    QStringList m_errors;
    ScriptWatchdog m_watchdog{ScriptTimeLimitMs};
    QPointer<QJSEngine> m_engine;
    QString m_item; // the item whose expression runs
    bool m_stopped = false;
};

extern const char *const ReportScriptName; // "Q"

// Templates carry no report-wide script: the expressions of their items are
// all there is.
class ReportScriptSource : public KReportScriptSource {
public:
    QStringList scriptList() const override { return {}; }
    QString scriptCode(const QString &) const override { return {}; }
};

// The template as the engine is given it. The engine stops the operator with
// a message box of its own when an expression fails, so every "=..."
// expression is wrapped: it sees the records it names, a failure prints
// nothing and is handed to fail(), and the user functions are reached
// whatever the case of their names.
QDomDocument GuardedTemplate(const QDomElement &content);
