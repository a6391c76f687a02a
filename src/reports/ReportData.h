#pragma once
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class DataSet;
class QDomElement;

// The data sets a template prints from, by the names templates use
// ("BillDetail"), over the shared data sets of the data module. A template
// names a field as "Set.Field" (BillDetail.GoodsName, Bill.ProjName,
// PlusCharge.PP11Money, FJCaption.XM05, Company.Name), in a field's data
// source or inside an expression.
struct ReportDataSet {
    QString name;
    QString table;
    DataSet *dataSet; // nullptr while there is no data module
};
QVector<ReportDataSet> ReportDataSets();

// Every set has the pseudo-field RowNo: a printed row's number from 1, or
// the position of the current record.
extern const char *const RowNoField;

// The data set whose rows a template prints one by one: the one its detail
// section names. When the detail names several, the first of BillDetail,
// Goods, Cout, Bill, PlusCharge, FJCaption, Company; when it names none,
// the detail is printed once. Every other set gives its current record.
QString DetailDataSet(const QDomElement &content);

// Set name -> the fields a template names of it, as it spells them.
QMap<QString, QStringList> ReferencedFields(const QDomElement &content);
// The sets named in one expression text.
QStringList ReferencedSets(const QString &text);

// A field for the designer's lists: its key "Set.Field" and the column
// title the grids give it.
struct ReportField {
    QString key;
    QString caption;
};
QVector<ReportField> ReportFieldCatalog();

// The values a template prints, read once when a command runs: the visible
// rows of the detail set (its filter and order as they stand, a pending edit
// included) and the current record of every other set the template names.
// Only the fields the template names are read. Print and PDF export prepare
// the report again from the same values.
class ReportSnapshot {
public:
    static std::shared_ptr<const ReportSnapshot> take(const QDomElement &content);

    const QString &detailSet() const { return m_detail; }
    // Rows the detail prints: those of the detail set, or 1 without one.
    int rowCount() const { return m_rowCount; }
    // The value as stored; invalid for a field that was not read.
    QVariant value(int row, const QString &set, const QString &field) const;
    // The value as the grids show it: money with 2 decimals, rates with 3,
    // dates as yyyy-MM-dd.
    QString text(int row, const QString &set, const QString &field) const;
    // The fields read of a set, as the template spells them.
    QStringList fields(const QString &set) const;

private:
    struct SetValues {
        QString table;
        QStringList fields;
        QHash<QString, int> index; // lower-case field -> column
        QVector<int> decimals;     // per column; -1 as they are
        QVector<QVector<QVariant>> rows;
    };
    const SetValues *values(const QString &set) const;
    int column(const SetValues &s, const QString &field) const;

    QString m_detail;
    int m_rowCount = 1;
    QHash<QString, SetValues> m_sets;
};
