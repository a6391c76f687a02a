/*
 * GuardedTemplate makes template expressions survive KReport's script engine, and
 * ReportScriptObject is what they call as Q. The template is copied, and each "=..." data source
 * is rewritten into a function that asks begin() whether to run. That function binds each set the
 * expression names to Q.record(set) and evals the expression with user-function calls normalized.
 * It hands an exception to fail() and calls end() on every path. The object reads the shared
 * snapshot at the shared cursor's row and keeps error lines without duplicates. After
 * settleTimeout records a timeout, begin() refuses every later item.
 */
#include "ReportScript.h"
#include "CnMoney.h"
#include "Money.h"
#include <QDate>
#include <QDomNamedNodeMap>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

const char *const ReportScriptName = "Q";

namespace {

const char *const UserFunctions[] = {"FloatToCnMoney"};

// The QVariant conversion is tried first; otherwise commas and surrounding spaces are stripped.
// "1,234.50" gives 1234.5, and text that still cannot be read gives 0.
double toNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    return QString(v.toString()).remove(QLatin1Char(',')).trimmed().toDouble();
}

QString quoted(const QString &text)
{
    // A one-element JSON array, with its brackets cut off, leaves the text as a quoted, escaped
    // JavaScript string literal: a"b becomes "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Calls of a user function in any spelling, with or without "Q.", become
// calls of the script object's method.
QString canonicalCalls(QString expression)
{
    for (const char *name : UserFunctions) {
        // The lookbehind skips names after a word character, $ or a dot, so obj.FloatToCnMoney(
        // and xFloatToCnMoney( are left alone. The lookahead demands "(". "floattocnmoney (x)" and
        // "q . FloatToCnMoney(x)" both become Q.FloatToCnMoney(...).
        const QRegularExpression call(QStringLiteral("(?<![\\w$.])(?:%1\\s*\\.\\s*)?%2(?=\\s*\\()")
                                          .arg(QLatin1String(ReportScriptName), QLatin1String(name)),
                                      QRegularExpression::CaseInsensitiveOption);
        expression.replace(call, QStringLiteral("%1.%2").arg(QLatin1String(ReportScriptName), QLatin1String(name)));
    }
    return expression;
}

QString guarded(const QString &item, const QString &expression)
{
    QString records;
    // One variable is made per referenced set. Bill gives var Bill=Q.record("Bill"); so that
    // Bill.Cost reads the stored value at the cursor row.
    for (const QString &set : ReferencedSets(expression))
        records += QStringLiteral("var %1=%2.record(\"%1\");").arg(set, QLatin1String(ReportScriptName));
    // %1 holds the record variables, %2 the quoted expression, %3 "Q" and %4 the quoted item name.
    // eval runs inside the function, so it sees those variables. The function gives "" when begin
    // refuses or the expression throws, and finally disarms the watchdog on every path.
    return QStringLiteral("=(function(){if(!%3.begin(%4))return \"\";"
                          "try{%1return eval(%2);}catch(e){%3.fail(%4,String(e));return \"\";}finally{%3.end();}})()")
        .arg(records, quoted(canonicalCalls(expression)), QLatin1String(ReportScriptName), quoted(item));
}

void guard(QDomElement e)
{
    const QString source = e.attribute(QStringLiteral("report:item-data-source"));
    // Only sources that start with "=" are expressions; the wrapper brings its own leading "=".
    if (source.startsWith(QLatin1Char('=')))
        e.setAttribute(QStringLiteral("report:item-data-source"), guarded(e.attribute(QStringLiteral("report:name")), source.mid(1)));
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        guard(c);
}

} // namespace

QVariant frxReport1UserFunction(const QString &name, const QVariantList &params)
{
    // A call without parameters reads an invalid QVariant, which toNumber turns into 0.
    if (name.compare(QLatin1String("FloatToCnMoney"), Qt::CaseInsensitive) == 0)
        return ::FloatToCnMoney(toNumber(params.value(0)));
    return QVariant();
}

ReportScriptObject::ReportScriptObject(std::shared_ptr<const ReportSnapshot> data,
                                       std::shared_ptr<const ReportCursor> cursor, const QString &templateName,
                                       QObject *parent)
    : QObject(parent), m_data(std::move(data)), m_cursor(std::move(cursor)), m_templateName(templateName)
{
}

QString ReportScriptObject::FloatToCnMoney(const QVariant &amount) const
{
    return frxReport1UserFunction(QStringLiteral("FloatToCnMoney"), {amount}).toString();
}

QVector<double> ReportScriptObject::column(const QString &key) const
{
    const int dot = key.indexOf(QLatin1Char('.'));
    const QString set = key.left(dot), field = key.mid(dot + 1);
    // A detail set gives one value per detail row; any other set gives its row 0 alone.
    const int rows = set == m_data->detailSet() ? m_data->rowCount() : 1;
    QVector<double> values;
    for (int row = 0; row < rows; ++row)
        values << toNumber(m_data->value(row, set, field));
    return values;
}

// Added exactly, as the calculation adds the line amounts: a footer summing
// TMoney prints the line total of the charge sheet's row 1.
double ReportScriptObject::sum(const QString &key) const
{
    return ExactSum(column(key));
}

double ReportScriptObject::sumProduct(const QString &key1, const QString &key2) const
{
    const QVector<double> a = column(key1), b = column(key2);
    double total = 0;
    // Pairs are taken up to the shorter column and added as plain doubles, unlike sum.
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        total += a[i] * b[i];
    return total;
}

int ReportScriptObject::count() const
{
    return m_data->detailSet().isEmpty() ? 0 : m_data->rowCount();
}

QString ReportScriptObject::today() const
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReportScriptObject::fixed(const QVariant &number, int decimals) const
{
    // Decimals are held to 0..10, so fixed("3.14159", 2) gives "3.14".
    if (number.isNull() || !number.isValid())
        return QString();
    return QString::number(toNumber(number), 'f', qBound(0, decimals, 10));
}

QVariantMap ReportScriptObject::record(const QString &set) const
{
    QVariantMap record;
    for (const QString &field : m_data->fields(set)) {
        const QVariant value = m_data->value(m_cursor->row, set, field);
        // A null value becomes empty text, so expressions see "" for it.
        record.insert(field, value.isNull() ? QVariant(QString()) : value);
    }
    return record;
}

void ReportScriptObject::fail(const QString &item, const QString &message)
{
    const QString line = item.isEmpty() ? message : item + QStringLiteral("：") + message;
    // The same failure on every printed row is kept once.
    if (!m_errors.contains(line))
        m_errors << line;
}

bool ReportScriptObject::begin(const QString &item)
{
    // After a timeout, every item gets false, so its wrapper returns "".
    if (m_stopped)
        return false;
    // The engine is the one this object was handed to, made by the report
    // engine for each preparation.
    if (!m_engine)
        m_engine = qjsEngine(this);
    // With no engine found, the expression runs without the watchdog.
    if (!m_engine)
        return true;
    m_item = item;
    m_watchdog.arm(*m_engine);
    return true;
}

void ReportScriptObject::end()
{
    m_watchdog.disarm();
}

void ReportScriptObject::settleTimeout()
{
    if (!m_watchdog.fired() || m_stopped)
        return;
    m_stopped = true;
    m_watchdog.disarm();
    if (m_engine)
        m_engine->setInterrupted(false);
    m_errors << QStringLiteral("报表“%1”中“%2”的表达式计算超过%3秒仍未结束，已中止。")
                    .arg(m_templateName, m_item)
                    .arg(m_watchdog.limitMs() / 1000);
}

QDomDocument GuardedTemplate(const QDomElement &content)
{
    QDomDocument doc;
    // The copy is rewritten, not the caller's template.
    doc.appendChild(doc.importNode(content, true));
    guard(doc.documentElement());
    return doc;
}
