#pragma once
#include "ReportData.h"
#include <KReportDataSource>
#include <memory>

// The row of the detail set the engine is printing, shared with the script
// object so expressions see the same record as the fields beside them.
struct ReportCursor {
    int row = 0;
};

// What KReport reads a report from, one per preparation (the engine deletes
// it when the report is prepared): the snapshot's detail rows one by one,
// every field by its key "Set.Field" as the grids show it. Without a
// snapshot it only lists the fields, for the designer.
class ReportDataSource : public KReportDataSource {
public:
    explicit ReportDataSource(std::shared_ptr<const ReportSnapshot> data = nullptr,
                              std::shared_ptr<ReportCursor> cursor = nullptr);

    bool open() override;
    bool close() override;
    bool moveNext() override;
    bool movePrevious() override;
    bool moveFirst() override;
    bool moveLast() override;
    qint64 at() const override;
    qint64 recordCount() const override;
    int fieldNumber(const QString &field) const override;
    QStringList fieldNames() const override;
    QStringList fieldKeys() const override;
    QVariant value(int pos) const override;
    QVariant value(const QString &field) const override;
    QString sourceName() const override;
    void setSorting(const QList<SortedField> &sorting) override;
    QStringList dataSourceNames() const override;

private:
    struct Key {
        QString set;
        QString field;
    };
    const Key &key(const QString &field) const;
    void moveTo(int pos);
    void loadCatalog() const;

    std::shared_ptr<const ReportSnapshot> m_data;
    std::shared_ptr<ReportCursor> m_cursor;
    QVector<int> m_order; // printed position -> snapshot row
    int m_pos = 0;
    mutable QHash<QString, Key> m_keys;
    mutable QStringList m_catalogKeys;
    mutable QStringList m_catalogNames;
};
