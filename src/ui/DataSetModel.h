#pragma once
#include "DataSet.h"
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QVector>

class QTableView;

// One grid column over a field of the data set.
struct DataSetColumn {
    QString field;
    QString title;          // empty: the field name
    int width = 0;          // pixels; 0: the view's default
    int decimals = -1;      // 2, 3 or 4: numbers shown fixed with that many; -1: as they are
    bool readOnly = false;
    QColor background;      // invalid: the view's own
    bool visible = true;    // an invisible column is not a column of the model
};

// The rows of a DataSet as a table: the visible rows in their order, one
// model column per visible column of the list (all fields when no list is
// set). The data set stays the one truth: edits go through
// DataSet::setValue (moving to the row first), and the model follows the
// data set's signals. Booleans show as check boxes.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);
    DataSet *dataSet() const { return m_ds; }

    // Empty list: every field of the data set, titled by its name.
    void setColumns(const QVector<DataSetColumn> &columns);
    const QVector<DataSetColumn> &columns() const { return m_columns; }
    // The column definition behind a model column.
    const DataSetColumn &column(int modelColumn) const { return m_columns[m_shown[modelColumn]]; }
    // Model column of a field, -1 when it is not shown.
    int columnOf(const QString &field) const;
    int currentRow() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A refused value (not a number, a failed post on moving) shows the
    // default error box and returns false: views call this from a slot.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text shown for a value in a column (fixed decimals, dates).
    static QString displayText(const QVariant &value, int decimals);

signals:
    void currentRowChanged(int row);

private:
    void rebuild();
    int fieldIndex(int modelColumn) const;

    QPointer<DataSet> m_ds;
    QVector<DataSetColumn> m_columns;
    bool m_allFields = true;
    QVector<int> m_shown;    // model column -> index in m_columns
    QVector<int> m_fields;   // model column -> field index in the data set (-1 unknown)
    int m_rows = 0;          // kept here so row insertions are announced in order
};

// Keeps a table view's current row and the data set's current record the
// same, both ways, and gives the view the columns' widths. A move the data
// set refuses (a pending edit that cannot be stored) shows the default
// error box and puts the view back on the data set's record.
class DataSetSelectionSync : public QObject {
    Q_OBJECT
public:
    DataSetSelectionSync(QTableView *view, DataSetModel *model);
    void applyColumnWidths();

private:
    void followDataSet(int row);
    void followView(const QModelIndex &current);

    QPointer<QTableView> m_view;
    DataSetModel *m_model;
    bool m_syncing = false;
    int m_column = 0; // the view's current column, kept across resets
};
