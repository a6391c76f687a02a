/*
 * Maps the set names templates use onto the data module's data sets, finds the "Set.Field"
 * references in a template, and copies the referenced values into a ReportSnapshot. take runs
 * ReferencedFields and DetailDataSet over the template, then reads every row of the detail set but
 * only the current record of each other set. value and text later look fields up
 * case-insensitively, and always read row 0 of a non-detail set. gridDecimals and displayText give
 * text the grids' formatting.
 */
#include "ReportData.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "Schema.h"
#include "TfrmDM.h"
#include <QDateTime>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QRegularExpression>
#include <QSqlRecord>

// Defined outside the anonymous namespace because the header declares it extern.
const char *const RowNoField = "RowNo";

namespace {

// member is a pointer to a TfrmDM member, so the table stays static and is resolved against frmDM
// only when one exists.
struct SetName {
    const char *name;
    const char *table;
    DataSet *TfrmDM::*member;
};

// In the order the designer lists them.
const SetName Names[] = {
    {"Bill", "T_Bill", &TfrmDM::tblT_Bill},
    {"BillDetail", "T_BillDetail", &TfrmDM::tblT_BillDetail},
    {"PlusCharge", "T_PlusCharge", &TfrmDM::tblT_PlusCharge},
    {"FJCaption", "FJCaption", &TfrmDM::tblFJCaption},
    {"Company", "Company", &TfrmDM::tblCompany},
    {"Goods", "T_Goods", &TfrmDM::tblT_Goods},
    {"Cout", "T_Cout", &TfrmDM::tblT_Cout},
};

// Which named set a detail section iterates when it names several.
const char *const DetailPreference[] = {"BillDetail", "Goods", "Cout", "Bill", "PlusCharge", "FJCaption", "Company"};

// The lookbehind rejects a set name that follows a word character, '$' or '.', so "MyBill.X" and
// "a.Bill.X" do not count as Bill. Group 1 is the set and group 2 the field: "=Bill.ProjName + 1"
// yields Bill and ProjName. The pattern is built once.
const QRegularExpression &referencePattern()
{
    static const QRegularExpression re(
        QStringLiteral("(?<![\\w$.])(BillDetail|Bill|PlusCharge|FJCaption|Company|Goods|Cout)\\s*\\.\\s*([A-Za-z_]\\w*)"));
    return re;
}

// Attributes through which items, groups and sort orders name their data.
bool namesData(const QString &attribute)
{
    return attribute == QLatin1String("report:item-data-source") || attribute == QLatin1String("report:group-column")
        || attribute == QLatin1String("report:column");
}

// Walks the whole subtree. refs[...] creates the set's entry on first match, and a field already
// listed under another case ("qty" after "Qty") is dropped, so the first spelling wins.
void collect(const QDomElement &e, QMap<QString, QStringList> &refs)
{
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr a = map.item(i).toAttr();
        if (!namesData(a.name()))
            continue;
        auto it = referencePattern().globalMatch(a.value());
        while (it.hasNext()) {
            const auto m = it.next();
            QStringList &fields = refs[m.captured(1)];
            if (!fields.contains(m.captured(2), Qt::CaseInsensitive))
                fields << m.captured(2);
        }
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        collect(c, refs);
}

// Gives a null element when there is no body or detail; collect then finds nothing and no detail
// set is chosen.
QDomElement detailElement(const QDomElement &content)
{
    return content.firstChildElement(QStringLiteral("report:body")).firstChildElement(QStringLiteral("report:detail"));
}

// Grid decimals by "table.field" in lower case: the column layouts' DotSize,
// and the charge sheet, which has no grid layout of its own.
QHash<QString, int> gridDecimals()
{
    QHash<QString, int> decimals;
    for (const char *rate : {"pp2", "pp3", "pp6", "pp7", "pp9", "pp10"})
        decimals.insert(QStringLiteral("t_pluscharge.") + rate, 3);
    decimals.insert(QStringLiteral("t_pluscharge.projcost"), 2);
    // Covers pp2money through pp11money.
    for (int row = 2; row <= 11; ++row)
        decimals.insert(QStringLiteral("t_pluscharge.pp%1money").arg(row), 2);
    if (!frmDM)
        return decimals;
    const auto rows = frmDM->qryAll().select(QStringLiteral("select TableName, Field, DotSize from FieldShow where DotSize > 0"));
    for (const QSqlRecord &r : rows)
        decimals.insert((r.value(0).toString() + '.' + r.value(1).toString()).toLower(), r.value(2).toInt());
    return decimals;
}

QString displayText(const QVariant &value, int decimals)
{
    // Reports print the day of a bill or project, not the time it was made.
    if (value.type() == QVariant::DateTime)
        return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    // Other values follow the grid formatting; decimals is -1 where no count is known.
    return DataSetModel::displayText(value, decimals);
}

} // namespace

// Keeps the order of Names. dataSet is null while there is no data module.
QVector<ReportDataSet> ReportDataSets()
{
    QVector<ReportDataSet> sets;
    for (const SetName &n : Names)
        sets.append({QLatin1String(n.name), QLatin1String(n.table), frmDM ? frmDM->*n.member : nullptr});
    return sets;
}

QMap<QString, QStringList> ReferencedFields(const QDomElement &content)
{
    QMap<QString, QStringList> refs;
    collect(content, refs);
    return refs;
}

// Sets are listed in order of first appearance, each once.
QStringList ReferencedSets(const QString &text)
{
    QStringList sets;
    auto it = referencePattern().globalMatch(text);
    while (it.hasNext()) {
        const QString set = it.next().captured(1);
        if (!sets.contains(set))
            sets << set;
    }
    return sets;
}

// Only the detail section is searched. The first preference present wins: a detail naming Bill and
// Goods gives Goods.
QString DetailDataSet(const QDomElement &content)
{
    QMap<QString, QStringList> refs;
    collect(detailElement(content), refs);
    for (const char *name : DetailPreference)
        if (refs.contains(QLatin1String(name)))
            return QLatin1String(name);
    return QString();
}

// Per set, the schema's fields come first, then live data-set fields not already listed (compared
// case-insensitively), then RowNo. Captions come from FieldShow by lower-case "table.field".
QVector<ReportField> ReportFieldCatalog()
{
    QHash<QString, QString> captions;
    if (frmDM) {
        const auto rows = frmDM->qryAll().select(QStringLiteral("select TableName, Field, Name from FieldShow"));
        for (const QSqlRecord &r : rows)
            captions.insert((r.value(0).toString() + '.' + r.value(1).toString()).toLower(), r.value(2).toString());
    }
    QVector<ReportField> catalog;
    for (const ReportDataSet &set : ReportDataSets()) {
        QStringList fields;
        if (const TableDef *table = FindSchemaTable(set.table))
            for (const FieldDef &f : table->fields)
                fields << f.name;
        if (set.dataSet)
            for (const QString &f : set.dataSet->fieldNames())
                if (!fields.contains(f, Qt::CaseInsensitive))
                    fields << f;
        for (const QString &f : fields)
            catalog.append({set.name + '.' + f, captions.value((set.table + '.' + f).toLower())});
        catalog.append({set.name + '.' + RowNoField, QStringLiteral("序号")});
    }
    return catalog;
}

std::shared_ptr<const ReportSnapshot> ReportSnapshot::take(const QDomElement &content)
{
    auto snapshot = std::make_shared<ReportSnapshot>();
    const QMap<QString, QStringList> refs = ReferencedFields(content);
    snapshot->m_detail = DetailDataSet(content);
    // The FieldShow query is skipped when the template names no fields.
    const QHash<QString, int> decimals = refs.isEmpty() ? QHash<QString, int>() : gridDecimals();

    for (const ReportDataSet &set : ReportDataSets()) {
        if (!refs.contains(set.name))
            continue;
        SetValues &s = snapshot->m_sets[set.name];
        s.table = set.table;
        s.fields = refs.value(set.name);
        // Built alongside fields, so source[i], decimals[i] and column i refer to the same field.
        QVector<int> source; // field index in the data set; -1 RowNo or unknown
        for (int i = 0; i < s.fields.size(); ++i) {
            s.index.insert(s.fields[i].toLower(), i);
            s.decimals << decimals.value((set.table + '.' + s.fields[i]).toLower(), -1);
            source << (set.dataSet ? set.dataSet->fieldIndex(s.fields[i]) : -1);
        }
        DataSet *ds = set.dataSet;
        // An absent or inactive data set keeps its field layout but gets no rows.
        if (!ds || !ds->isActive())
            continue;
        const bool detail = set.name == snapshot->m_detail;
        const int first = detail ? 0 : ds->recNo();
        const int last = detail ? ds->recordCount() - 1 : ds->recNo();
        // The detail set gives rows 0 … recordCount−1; any other set gives only recNo. The row >=
        // 0 test adds nothing when recNo is −1, and an empty detail set (first 0, last −1) also
        // adds nothing.
        for (int row = first; row >= 0 && row <= last; ++row) {
            QVector<QVariant> values(s.fields.size());
            for (int i = 0; i < s.fields.size(); ++i) {
                if (source[i] >= 0)
                    values[i] = ds->value(row, source[i]);
                else if (s.fields[i].compare(QLatin1String(RowNoField), Qt::CaseInsensitive) == 0)
                    values[i] = row + 1;
            }
            s.rows.append(values);
        }
    }
    // Without a detail set m_rowCount keeps 1, so the detail prints once; an inactive detail set
    // gives 0.
    if (!snapshot->m_detail.isEmpty()) {
        const SetValues *detail = snapshot->values(snapshot->m_detail);
        snapshot->m_rowCount = detail ? detail->rows.size() : 0;
    }
    return snapshot;
}

const ReportSnapshot::SetValues *ReportSnapshot::values(const QString &set) const
{
    auto it = m_sets.constFind(set);
    return it == m_sets.constEnd() ? nullptr : &it.value();
}

int ReportSnapshot::column(const SetValues &s, const QString &field) const
{
    return s.index.value(field.toLower(), -1);
}

QVariant ReportSnapshot::value(int row, const QString &set, const QString &field) const
{
    const SetValues *s = values(set);
    if (!s)
        return QVariant();
    const int c = column(*s, field);
    // Non-detail sets hold a single row, so every row number reads row 0.
    const int r = set == m_detail ? row : 0;
    if (c < 0 || r < 0 || r >= s->rows.size())
        return QVariant();
    return s->rows[r][c];
}

QString ReportSnapshot::text(int row, const QString &set, const QString &field) const
{
    const SetValues *s = values(set);
    const int c = s ? column(*s, field) : -1;
    // decimals is indexed by the same column c; a row out of range gives an invalid value to
    // format.
    return c < 0 ? QString() : displayText(value(row, set, field), s->decimals[c]);
}

QStringList ReportSnapshot::fields(const QString &set) const
{
    const SetValues *s = values(set);
    return s ? s->fields : QStringList();
}
