/*
 * Feeds KReport the rows of a ReportSnapshot. m_order lists snapshot row numbers in print order,
 * and each move writes the selected snapshot row into the shared ReportCursor; value() reads
 * fields through that cursor. The field list KReport offers comes lazily from ReportFieldCatalog.
 * A template sort order reorders m_order and returns to the first row.
 */
#include "ReportDataSource.h"
#include <QCollator>
#include <algorithm>

// Without a cursor the source uses a private one. Without a detail set the snapshot reports one
// row, so m_order is {0} and the detail runs once.
ReportDataSource::ReportDataSource(std::shared_ptr<const ReportSnapshot> data, std::shared_ptr<ReportCursor> cursor)
    : m_data(std::move(data)), m_cursor(cursor ? std::move(cursor) : std::make_shared<ReportCursor>())
{
    const int rows = m_data ? m_data->rowCount() : 0;
    for (int i = 0; i < rows; ++i)
        m_order << i;
}

bool ReportDataSource::open()
{
    moveTo(0);
    return true;
}

bool ReportDataSource::close()
{
    return true;
}

void ReportDataSource::moveTo(int pos)
{
    m_pos = pos;
    // Out-of-range positions, such as −1 from moveLast on an empty order, point the cursor at
    // snapshot row 0.
    m_cursor->row = pos >= 0 && pos < m_order.size() ? m_order[pos] : 0;
}

bool ReportDataSource::moveNext()
{
    if (m_pos + 1 >= m_order.size())
        return false;
    moveTo(m_pos + 1);
    return true;
}

bool ReportDataSource::movePrevious()
{
    if (m_pos <= 0)
        return false;
    moveTo(m_pos - 1);
    return true;
}

bool ReportDataSource::moveFirst()
{
    moveTo(0);
    return !m_order.isEmpty();
}

bool ReportDataSource::moveLast()
{
    moveTo(m_order.size() - 1);
    return !m_order.isEmpty();
}

qint64 ReportDataSource::at() const
{
    return m_pos;
}

qint64 ReportDataSource::recordCount() const
{
    return m_order.size();
}

void ReportDataSource::loadCatalog() const
{
    // The catalog query runs once; later calls reuse the lists.
    if (!m_catalogKeys.isEmpty())
        return;
    for (const ReportField &f : ReportFieldCatalog()) {
        m_catalogKeys << f.key;
        // A field with a caption is shown as "key  caption", separated by two spaces.
        m_catalogNames << (f.caption.isEmpty() ? f.key : f.key + QStringLiteral("  ") + f.caption);
    }
}

QStringList ReportDataSource::fieldKeys() const
{
    loadCatalog();
    return m_catalogKeys;
}

QStringList ReportDataSource::fieldNames() const
{
    loadCatalog();
    return m_catalogNames;
}

int ReportDataSource::fieldNumber(const QString &field) const
{
    loadCatalog();
    return m_catalogKeys.indexOf(field);
}

QVariant ReportDataSource::value(int pos) const
{
    loadCatalog();
    return pos >= 0 && pos < m_catalogKeys.size() ? value(m_catalogKeys[pos]) : QVariant();
}

// Every item asks for its data source text on every row, expressions and
// labels included; the split of "Set.Field" is kept per text.
const ReportDataSource::Key &ReportDataSource::key(const QString &field) const
{
    auto it = m_keys.constFind(field);
    if (it != m_keys.constEnd())
        return it.value();
    Key k;
    const int dot = field.indexOf(QLatin1Char('.'));
    // "BillDetail.Qty" splits into BillDetail and Qty. Expressions ('=' or '$') and texts with no
    // dot after the first character keep an empty set, so value() returns an invalid QVariant for
    // them.
    if (dot > 0 && !field.startsWith(QLatin1Char('=')) && !field.startsWith(QLatin1Char('$'))) {
        k.set = field.left(dot).trimmed();
        k.field = field.mid(dot + 1).trimmed();
    }
    return m_keys.insert(field, k).value();
}

QVariant ReportDataSource::value(const QString &field) const
{
    if (!m_data)
        return QVariant();
    const Key &k = key(field);
    if (k.set.isEmpty())
        return QVariant();
    // Returns the formatted text, not the stored value, read at the cursor's snapshot row.
    return m_data->text(m_cursor->row, k.set, k.field);
}

QString ReportDataSource::sourceName() const
{
    return m_data ? m_data->detailSet() : QString();
}

QStringList ReportDataSource::dataSourceNames() const
{
    QStringList names;
    for (const ReportDataSet &set : ReportDataSets())
        names << set.name;
    return names;
}

// A sort order set in the template replaces the order of the data set;
// rows that compare equal keep it.
void ReportDataSource::setSorting(const QList<SortedField> &sorting)
{
    if (!m_data || sorting.isEmpty())
        return;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    auto compare = [&](int a, int b) {
        for (const SortedField &s : sorting) {
            const Key &k = key(s.field());
            const QVariant va = m_data->value(a, k.set, k.field);
            const QVariant vb = m_data->value(b, k.set, k.field);
            int c = 0;
            // Compares numerically when both values convert to double and the first is not a
            // string. Otherwise it compares as text with a Chinese collator in numeric mode, so
            // "A9" sorts before "A10". The first key that differs decides, and descending order
            // inverts it.
            if (va.canConvert<double>() && vb.canConvert<double>() && va.type() != QVariant::String)
                c = va.toDouble() < vb.toDouble() ? -1 : (vb.toDouble() < va.toDouble() ? 1 : 0);
            else
                c = collator.compare(va.toString(), vb.toString());
            if (c != 0)
                return s.order() == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    };
    // The stable sort keeps the snapshot order for rows that compare equal; moveTo(0) then points
    // the cursor at the first sorted row.
    std::stable_sort(m_order.begin(), m_order.end(), compare);
    moveTo(0);
}
