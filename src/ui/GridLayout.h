#pragma once
#include "DataGrid.h"
#include "ScratchQuery.h"
#include <QColor>
#include <QString>

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QStyleOptionViewItem;
class QTreeWidget;

// The grid routines every list window shares. Grid columns come from the
// table FieldShow, one row per column keyed by the table name the window
// passes: ShowID gives the order, Show = 1 shows the column (other columns
// are made hidden, still bound to their field), Name is the title and the
// name offered for searching, Field the field, width the width in pixels,
// DotSize 2, 3 or 4 fixed decimals, ShowButton = 1 an ellipsis button,
// ReadOnly = 1 a read-only column and Color a "#rrggbb" background.

// Rebuilds the grid's columns from FieldShow, binds the grid to the data
// set, then closes and reopens the data set so its rows are read afresh.
// A key without FieldShow rows leaves the grid showing every field.
void LoadGridColumns(const ScratchQuery &qry, DataGrid *grid, const QString &tableKey, DataSet *dataSet,
                     bool filterRow);

// One footer row: for every column whose field is in the comma-separated
// list (without regard to case) the kind of value, totals over every row of
// the data set that follow each change.
void SetFooterSums(DataGrid *grid, const QString &fields, FooterValue kind = FooterValue::Sum,
                   const QColor &footerColor = Qt::white);
// A fixed text, centred, in the footer of the column at this index (from 0,
// hidden columns counted).
void SetFooterText(DataGrid *grid, int column, const QString &text);

// Fills the search-field box with the titles of the table's shown columns
// and sets its text to defaultText.
void LoadSearchFields(QComboBox *box, const ScratchQuery &qry, const QString &tableKey,
                      const QString &defaultText);
// "<field> like '%<keyword>%'" for the shown column whose title is the
// box's text (the last one when several are); empty when none is.
QString BuildSearchFilter(const QComboBox *box, const ScratchQuery &qry, const QString &tableKey,
                          const QLineEdit *keyword);
// The keyword search of the list windows: the filter of BuildSearchFilter
// on the grid's data set. An empty box or keyword, or a title that names no
// shown column, shows "查询请求无效" and switches filtering off; a search
// that finds nothing shows "没有符合条件的结果" and switches filtering off
// again, so all rows show. The search filters the rows already read.
void SearchGrid(const QComboBox *box, DataGrid *grid, const ScratchQuery &qry, const QLineEdit *keyword,
                const QString &tableKey);

// The category filter: the root (or no node) selected shows all rows; a
// category shows the records whose code field starts with its code, so its
// sub-categories come along and codes that merely contain it elsewhere do
// not. The rows are not read again.
void FilterByTreeNode(const QTreeWidget *tree, DataGrid *grid, const QString &field);
// The condition FilterByTreeNode sets; empty for the root, for windows that
// combine it with conditions of their own.
QString TreeNodeFilter(const QTreeWidget *tree, const QString &field);

// pane := prefix + record count of the grid's data set + suffix.
void ShowRecordCount(const QString &prefix, const QString &suffix, QLabel *pane, const DataGrid *grid);

// The colours of a grid cell: selected rows light blue with red text, other
// rows green when their record number (from 1) is odd and near-white when
// it is even or not known (0).
void PaintGridRow(QStyleOptionViewItem &cell, int recordNumber, bool selected);

// Writes the grid's shown columns with their titles and every row of its
// data set to a file the operator chooses in the save dialog; the type
// chosen decides the writer and the extension added when the name lacks it.
// Refused with "请先查询资料！" when the data set is not open. The dialog is
// a QFileDialog shown through ShowModal, so a ModalHandler can fill it.
void ExportGrid(DataGrid *grid, const QString &defaultName);

// Filter-text pieces: a text in single quotes with quotes doubled, and
// "<field> like '<pattern>'".
QString QuotedFilterText(const QString &text);
QString FilterLike(const QString &field, const QString &pattern);
