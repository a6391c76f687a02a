/*
 * The grid routines the list windows share, built around a DataGrid and the DataSet it shows.
 * LoadGridColumns turns FieldShow rows into grid columns through ColumnOf and then reads the data
 * set afresh. The search and category filters build condition text with FilterLike and
 * QuotedFilterText and apply it to rows already read. ExportGrid gathers the grid's columns and
 * every record of the data set into an ExportTable through GridExportTable and hands it to
 * WriteExport.
 */
#include "GridLayout.h"
#include "ColorText.h"
#include "DataSet.h"
#include "ExportFileTypes.h"
#include "ExportWriters.h"
#include "Messages.h"
#include "Modal.h"
#include "SortTree.h"
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStyleOptionViewItem>

namespace {

GridColumn ColumnOf(const QSqlRecord &row)
{
    GridColumn c;
    c.field = row.value("Field").toString();
    c.title = row.value("Name").toString();
    c.width = row.value("width").toInt();
    const int dot = row.value("DotSize").toInt();
    // DotSize outside 2 to 4 (0, 1 or 5) gives -1, so the value shows as it reads.
    c.decimals = dot >= 2 && dot <= 4 ? dot : -1;
    // Only exactly 1 switches a flag on; a null value reads as 0.
    c.visible = row.value("Show").toInt() == 1;
    c.showButton = row.value("ShowButton").toInt() == 1;
    c.readOnly = row.value("ReadOnly").toInt() == 1;
    const QString color = row.value("Color").toString();
    if (!color.isEmpty()) {
        const RgbColor rgb = HexToColor(color);
        c.background = QColor(rgb.red, rgb.green, rgb.blue);
    }
    return c;
}

// The titles and fields of a table's shown columns, in ShowID order.
QList<QSqlRecord> ShownColumns(const ScratchQuery &qry, const QString &tableKey)
{
    return qry.select(QStringLiteral("select Field, Name from FieldShow where Show = 1 and TableName = ? order by ShowID"),
                      {tableKey});
}

void InvalidSearch(DataSet *ds)
{
    Messages::information(QStringLiteral("查询请求无效"), QStringLiteral("请先选择需要查询的字段并输入关键字！"));
    if (ds)
        ds->setFiltered(false);
}

bool IsNumberValue(const QVariant &v)
{
    // The QVariant type is compared with QMetaType ids, which have the same values for these
    // types.
    switch (static_cast<int>(v.type())) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A calculated field (a line's amount) has no column type: it is a number
// column when every value it gives is a number.
bool CalculatedNumbers(const DataSet *ds, int field)
{
    // A column whose values are all null gives false, and a single non-number value makes the
    // whole column text.
    bool any = false;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QVariant v = ds->value(r, field);
        if (v.isNull())
            continue;
        if (!IsNumberValue(v))
            return false;
        any = true;
    }
    return any;
}

ExportTable GridExportTable(const DataGrid *grid)
{
    ExportTable table;
    const DataSetModel *model = grid->dataModel();
    const DataSet *ds = grid->dataSet();
    QVector<int> fields;
    for (int v = 0; v < model->columnCount(); ++v) {
        const int f = ds->fieldIndex(model->column(v).field);
        const QVariant::Type type = ds->fieldType(f);
        ExportColumn column;
        column.title = model->headerData(v, Qt::Horizontal).toString();
        // Double and LongLong columns are numeric. A column without a type is numeric only when it
        // names a field and every value it gives is a number.
        column.numeric = type == QVariant::Double || type == QVariant::LongLong
                         || (type == QVariant::Invalid && f >= 0 && CalculatedNumbers(ds, f));
        // The grid column's decimals decide the Excel number format of the column.
        column.decimals = model->column(v).decimals;
        table.columns << column;
        fields << f;
    }
    const int rows = ds->recordCount();
    table.rows.reserve(rows);
    // Each row holds its values in the same order as table.columns.
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        values.reserve(fields.size());
        for (int f : qAsConst(fields))
            values << ds->value(r, f);
        table.rows << values;
    }
    return table;
}

} // namespace

QString QuotedFilterText(const QString &text)
{
    // O'Brien becomes 'O''Brien'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString FilterLike(const QString &field, const QString &pattern)
{
    return field + QStringLiteral(" like ") + QuotedFilterText(pattern);
}

void LoadGridColumns(const ScratchQuery &qry, DataGrid *grid, const QString &tableKey, DataSet *dataSet,
                     bool filterRow)
{
    QVector<GridColumn> columns;
    // Every row of the key is read, shown or not, so hidden columns stay bound to their fields.
    for (const QSqlRecord &row :
         qry.select(QStringLiteral("select * from FieldShow where TableName = ? order by ShowID"), {tableKey}))
        columns << ColumnOf(row);
    grid->setDataSet(dataSet);
    grid->setGridColumns(columns);
    grid->setTitleSort(true);
    grid->setFilterRowVisible(filterRow);
    // Read afresh, so the rows match the columns just laid out.
    dataSet->close();
    dataSet->open();
}

void SetFooterSums(DataGrid *grid, const QString &fields, FooterValue kind, const QColor &footerColor)
{
    grid->setFooterVisible(true);
    grid->setFooterColor(footerColor);
    // Both sides are upper-cased so case does not matter. The entries are not trimmed, so a space
    // after a comma becomes part of the name.
    const QStringList parts = fields.toUpper().split(QLatin1Char(','));
    const QVector<GridColumn> &columns = grid->gridColumns();
    // g counts every grid column, hidden ones included.
    for (int g = 0; g < columns.size(); ++g)
        if (parts.contains(columns[g].field.toUpper()))
            grid->setColumnFooter(g, kind);
}

void SetFooterText(DataGrid *grid, int column, const QString &text)
{
    grid->setColumnFooter(column, FooterValue::Text, text);
}

void LoadSearchFields(QComboBox *box, const ScratchQuery &qry, const QString &tableKey, const QString &defaultText)
{
    box->clear();
    for (const QSqlRecord &row : ShownColumns(qry, tableKey))
        box->addItem(row.value("Name").toString());
    // An editable box takes the text even when no item has it; a non-editable one selects the
    // matching item or none.
    if (box->isEditable())
        box->setEditText(defaultText);
    else
        box->setCurrentIndex(box->findText(defaultText));
}

QString BuildSearchFilter(const QComboBox *box, const ScratchQuery &qry, const QString &tableKey,
                          const QLineEdit *keyword)
{
    QString field;
    // The loop does not stop at a match, so the last matching title wins.
    for (const QSqlRecord &row : ShownColumns(qry, tableKey))
        if (row.value("Name").toString() == box->currentText())
            field = row.value("Field").toString();
    if (field.isEmpty())
        return QString();
    // The keyword goes between % signs; a % or _ inside it also acts as a wildcard of like.
    return FilterLike(field, QLatin1Char('%') + keyword->text() + QLatin1Char('%'));
}

void SearchGrid(const QComboBox *box, DataGrid *grid, const ScratchQuery &qry, const QLineEdit *keyword,
                const QString &tableKey)
{
    DataSet *ds = grid->dataSet();
    if (box->currentText().isEmpty() || keyword->text().isEmpty()) {
        InvalidSearch(ds);
        return;
    }
    // A title typed by hand that names no shown column cannot be searched.
    const QString filter = BuildSearchFilter(box, qry, tableKey, keyword);
    if (filter.isEmpty() || !ds) {
        InvalidSearch(ds);
        return;
    }
    // The rows already read are filtered; reading them again would only
    // cost time and drop a record being edited.
    ds->setFilter(filter);
    ds->setFiltered(true);
    // isEmpty is checked after filtering, so it counts only the rows that match.
    if (ds->isEmpty()) {
        Messages::information(QStringLiteral("没有符合条件的结果"),
                              QStringLiteral("数据库中不包含您要查询的内容！请重新设置查询条件。"));
        ds->setFiltered(false);
    }
}

QString TreeNodeFilter(const QTreeWidget *tree, const QString &field)
{
    if (IsSortRootSelected(tree))
        return QString();
    // By prefix: a category's records and those of its sub-categories.
    return FilterLike(field, GetSortCode(tree) + QLatin1Char('%'));
}

void FilterByTreeNode(const QTreeWidget *tree, DataGrid *grid, const QString &field)
{
    DataSet *ds = grid->dataSet();
    if (!ds)
        return;
    const QString condition = TreeNodeFilter(tree, field);
    if (condition.isEmpty()) {
        ds->setFiltered(false);
        return;
    }
    ds->setFilter(condition);
    ds->setFiltered(true);
}

void ShowRecordCount(const QString &prefix, const QString &suffix, QLabel *pane, const DataGrid *grid)
{
    const DataSet *ds = grid->dataSet();
    pane->setText(prefix + QString::number(ds ? ds->recordCount() : 0) + suffix);
}

void PaintGridRow(QStyleOptionViewItem &cell, int recordNumber, bool selected)
{
    if (selected) {
        const QColor blue(149, 187, 255);
        cell.backgroundBrush = blue;
        cell.palette.setColor(QPalette::Highlight, blue);
        cell.palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
        cell.palette.setColor(QPalette::Text, QColor(255, 0, 0));
        return;
    }
    // Odd record numbers are green; even numbers and 0 are near-white.
    cell.backgroundBrush = recordNumber % 2 == 1 ? QColor(216, 233, 216) : QColor(247, 251, 255);
}

void ExportGrid(DataGrid *grid, const QString &defaultName)
{
    DataSet *ds = grid->dataSet();
    if (!ds || !ds->isActive()) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("请先查询资料！"));
        return;
    }
    // A cell still being edited is committed first, so the file holds its value.
    grid->commitEdit();
    QFileDialog dialog(grid, QStringLiteral("请选择保存数据的位置及文件格式..."), QDir::currentPath());
    dialog.setObjectName("dlgSave");
    // The dialog is non-native and has an object name, so a ModalHandler can find it and fill it
    // through ShowModal.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(ExportFilterList().split(QStringLiteral(";;")));
    dialog.selectFile(defaultName);
    const bool chosen = ShowModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // The row selection is cleared whether the operator saved or cancelled.
    grid->clearRowSelection();
    if (!chosen)
        return;
    const ExportFileType &type = ExportFileTypeOf(dialog.selectedNameFilter());
    const QString chosenPath = dialog.selectedFiles().first();
    const QString path = WithExportExtension(chosenPath, type.extension);
    // The dialog asked about the name it was given; the extension makes another.
    if (path != chosenPath && QFileInfo::exists(path)
        && !Messages::confirm(QStringLiteral("警告"),
                              QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(path)),
                              Messages::Cancel))
        return;
    // WriteExport throws AppError on failure; it is not caught here, so it reaches the caller.
    WriteExport(type.kind, path, GridExportTable(grid));
}
