#pragma once
#include "DataSetModel.h"
#include <QPointer>
#include <QTableView>
#include <QVector>

class DataSet;
class DataSetSelectionSync;
class GridFilterRow;
class GridFooter;
class GridFindDialog;

// One column of a grid as the grid layout gives it; hidden columns are kept
// (they stay bound to their field) but are not shown.
struct GridColumn : DataSetColumn {
    bool showButton = false;  // an ellipsis button in every cell: editButtonClicked(field)
};

enum class FooterValue { None, Sum, Text };

// The data grid of every window: a table view over a DataSet through
// DataSetModel, with the current row and the data set's current record kept
// the same both ways.
//
// - Title click sorts the loaded rows (DataSet::sortBy), a second click on
//   the same title turns the order round; the title shows the sort marker.
// - Filter row: under the titles, one editable drop-down per column whose
//   list holds the distinct values of that column in the rows in view. A
//   text some row shows is matched exactly, any other text is looked for
//   inside the field. The grid writes its conditions into the data set's
//   filter, joined with "and" to the filter the data set had when the first
//   condition was set, and gives that filter back when the last condition
//   is cleared: filtering stays the data set's one local filter, and every
//   window on the data set sees the same rows. When something else replaces
//   the data set's filter (a search, a tree click), that filter wins: the
//   filter row clears its conditions and leaves the new filter alone.
// - Footer row: per column a sum over every row of the data set (after its
//   filter), following every change, or a fixed centred text.
// - Rows coloured by PaintGridRow; a column's own colour shows on rows that
//   are not selected.
// - Ctrl+F opens the find box: a text in one or all columns, next and
//   previous; a hit moves the data set's current record.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to a data set (nullptr unbinds); the columns stay.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    DataSetModel *dataModel() const { return m_model; }

    // Every configured column, hidden ones included. An empty list shows
    // every field of the data set under its own name.
    void setGridColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &gridColumns() const { return m_columns; }
    // The view column of a configured column (-1 when hidden) and back.
    int viewColumn(int gridColumn) const;
    int gridColumn(int viewColumn) const;

    // Read-only as a whole; columns marked read-only stay so when this is off.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Column widths scaled so the columns fill the grid's width.
    void setFitColumnsToWidth(bool fit);

    // --- title sort --------------------------------------------------------
    void setTitleSort(bool on);
    // As a click on the title of the view column.
    void clickTitle(int viewColumn);

    // --- filter row --------------------------------------------------------
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    // The drop-down list of a configured column: its distinct values in the
    // data set's rows, in the grid's sort order.
    QStringList filterValues(int gridColumn) const;
    // As if the text were chosen or typed in the column's filter box; empty
    // clears the column's condition.
    void setColumnFilter(int gridColumn, const QString &text);
    QString columnFilter(int gridColumn) const;
    void clearColumnFilters();

    // --- footer ------------------------------------------------------------
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFooterColor(const QColor &color);
    void setColumnFooter(int gridColumn, FooterValue kind, const QString &text = QString());
    FooterValue columnFooter(int gridColumn) const;
    // What the footer cell of a configured column shows.
    QString footerText(int gridColumn) const;

    // --- find --------------------------------------------------------------
    // Searches the shown texts from the row after (forward) or before the
    // current one, in one view column or all (-1), without regard to case;
    // a hit becomes the current record. False when nothing more is found.
    bool findText(const QString &text, int viewColumn, bool forward);
    void showFindDialog();

    // Stores what is typed in an open cell editor into the record.
    void commitEdit();
    // Closes an open cell editor, dropping what it holds.
    void discardEdit();
    // Drops a selection of several rows; the current row stays selected.
    void clearRowSelection();

signals:
    void editButtonClicked(const QString &field);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridDelegate;
    friend class GridFilterRow;
    friend class GridFooter;
    void rebuildModelColumns();
    void applyWidths();
    void fitWidths();
    void titleClicked(int section);
    void dataSetReset();
    void applyColumnFilters();
    void layoutBands();
    void updateEditTriggers();
    QString fieldOfView(int viewColumn) const;
    QString fieldOfGrid(int gridColumn) const;
    int decimalsOfGrid(int gridColumn) const;
    int gridColumnCount() const;
    QString columnCondition(int gridColumn, const QString &text) const;
    int recordNumber(int row) const;
    void emitEditButton(int row, int viewColumn);

    QPointer<DataSet> m_dataSet;
    DataSetModel *m_model = nullptr;
    DataSetSelectionSync *m_sync = nullptr;
    QVector<GridColumn> m_columns;
    QVector<int> m_widths;          // per configured column, as shown
    bool m_resetting = false;
    bool m_readOnly = false;
    bool m_fit = false;
    bool m_titleSort = true;
    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_inGeometries = false;

    // filter row state
    GridFilterRow *m_filterRow = nullptr;
    QVector<QString> m_conditionTexts; // per configured column: as chosen or typed
    QVector<QString> m_conditions;     // the same as filter text
    QString m_baseFilter;            // the data set's filter before the first condition
    bool m_baseFiltered = false;
    QString m_appliedFilter;         // what the grid set; empty when none
    bool m_applying = false;

    // footer state
    GridFooter *m_footer = nullptr;
    QVector<FooterValue> m_footerKinds;
    QVector<QString> m_footerTexts;

    GridFindDialog *m_findDialog = nullptr;
};
