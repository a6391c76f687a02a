/*
 * Shows a DataSet in a table view through a DataSetModel and adds a per-column filter row above
 * the rows, a totals footer below them, an ellipsis button in configured columns, title-click
 * sorting and a find box. Configured grid columns, hidden ones included, are told apart from the
 * shown view columns; viewColumn and gridColumn map between them, and all per-column state
 * (widths, filter conditions, footer kinds) is stored by grid column. Column widths live in the
 * grid rather than the model, so they are put back after every model reset. Filter conditions are
 * joined onto the filter the data set already had and undone when cleared. Operator actions that
 * can fail run through Messages::RunReported.
 */
#include "DataGrid.h"
#include "DataSet.h"
#include "DropDownComboBox.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Money.h"
#include "NumberInput.h"
#include "Schema.h"
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace {

// Width in pixels of the ellipsis button, taken from the right edge of a button column's cell.
const int ButtonWidth = 18;
// First item of every filter drop-down; choosing it at index 0 clears that column's filter.
const QString AllValues = QStringLiteral("(全部)");

// For a cell spanning x 0..99, this gives x 82 with width 18, so it covers pixels 82..99, the
// cell's last 18.
QRect ButtonRect(const QRect &cell)
{
    return QRect(cell.right() - ButtonWidth + 1, cell.top(), ButtonWidth, cell.height());
}

// Only these two kinds count as numbers, both for sorting filter values and for accepting typed
// digits.
bool IsNumberType(QVariant::Type type)
{
    return type == QVariant::Double || type == QVariant::LongLong;
}

// A footer total: the column's decimals, or as many as the sum needs.
QString SumText(double sum, int decimals)
{
    // A decimals value of -1 means no configured precision. A sum of 12.5 with 2 decimals prints
    // "12.50"; with -1 it prints "12.5".
    if (decimals >= 0)
        return QString::number(sum, 'f', decimals);
    return QString::number(sum, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// --- cells -----------------------------------------------------------------

// Row colours, the ellipsis button of button columns, and plain line
// editors: the data set converts typed text to the field's kind.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Cells without a button are painted entirely by the base delegate.
        if (!hasButton(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        // The text is painted in the cell narrowed by the button width so it never runs under the
        // button.
        cell.rect.setRight(option.rect.right() - ButtonWidth);
        QStyledItemDelegate::paint(painter, cell, index);
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = m_grid->palette();
        // The cell's own widget style is used when there is one, so the button matches the view.
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The editor is always a plain line edit; only number columns get input restrictions on
        // top of it.
        acceptNumbersIn(editor, index);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        // Doubles are shown at shortest full precision rather than at the column's decimals, so
        // editing a value does not silently round it.
        const bool number = v.type() == QVariant::Double;
        static_cast<QLineEdit *>(editor)->setText(
            number ? QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest)
                   : DataSetModel::displayText(v, -1));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The raw text is handed over as it is; converting it to the field's kind is left to the
        // model and data set.
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QRect r = option.rect;
        // Same narrowing as in paint, so the editor leaves the button visible and clickable.
        if (hasButton(index))
            r.setRight(r.right() - ButtonWidth);
        editor->setGeometry(r);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Read before initStyleOption clears State_Selected below, since PaintGridRow needs to
        // know it.
        const bool selected = option->state & QStyle::State_Selected;
        // A column's own colour stays on rows that are not selected.
        if (selected || !index.data(Qt::BackgroundRole).isValid())
            PaintGridRow(*option, m_grid->recordNumber(index.row()), selected);
        // The style would shade its own highlight; the row colours are exact.
        option->state &= ~QStyle::State_Selected;
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Every press, release and double click on the button is consumed. This keeps the view
        // from starting an edit or moving the selection, and only a left-button release emits the
        // signal.
        const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                        || event->type() == QEvent::MouseButtonDblClick;
        if (mouse && hasButton(index)
            && ButtonRect(option.rect).contains(static_cast<QMouseEvent *>(event)->pos())) {
            if (event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                m_grid->emitEditButton(index.row(), index.column());
            return true;
        }
        // Returning false here, rather than passing on to the base delegate, keeps the base from
        // toggling check-state cells.
        if (m_grid->isReadOnly())
            return false; // no check box changes in a read-only grid
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    bool hasButton(const QModelIndex &index) const
    {
        // Without configured columns gridColumn returns the view index but m_columns is empty, so
        // no cell has a button.
        const int g = m_grid->gridColumn(index.column());
        return g >= 0 && g < m_grid->m_columns.size() && m_grid->m_columns[g].showButton;
    }

    // A number column's cell takes only a number as it is typed; the schema
    // says whether the field may be negative.
    void acceptNumbersIn(QLineEdit *editor, const QModelIndex &index) const
    {
        const DataSet *ds = m_grid->dataSet();
        const QString field = m_grid->fieldOfView(index.column());
        // With no data set the type is Invalid, and the early return leaves the editor
        // unrestricted.
        const QVariant::Type type = ds ? ds->fieldType(ds->fieldIndex(field)) : QVariant::Invalid;
        if (type != QVariant::Double && type != QVariant::LongLong)
            return;
        const FieldDef *def = FindSchemaField(ds->tableName(), field);
        // A field missing from the schema is allowed to be negative.
        AcceptNumbersOnly(editor, type == QVariant::Double, !def || def->mayBeNegative);
    }

    DataGrid *m_grid;
};

// --- bands under the titles and above the scroll bar ------------------------

// One editable drop-down per shown column, placed under its title.
class GridFilterRow : public QWidget {
public:
    explicit GridFilterRow(DataGrid *grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

    void rebuild()
    {
        // All boxes are recreated, one per column the model shows now, so a changed column set
        // never leaves stale boxes behind.
        qDeleteAll(m_boxes);
        m_boxes.clear();
        DataSetModel *model = m_grid->dataModel();
        const int count = model ? model->columnCount() : 0;
        for (int v = 0; v < count; ++v) {
            // Each box keeps its grid column, so its filter stays on the same configured column
            // even when other columns are hidden.
            const int g = m_grid->gridColumn(v);
            auto *box = new DropDownComboBox(this);
            box->setObjectName(QStringLiteral("cbbFilter%1").arg(v));
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setFocusPolicy(Qt::ClickFocus);
            box->setMaxVisibleItems(20);
            // Items are filled only when the list opens, from the rows as they are at that moment,
            // so the box never lists values from before a filter or edit.
            box->setOnDropDown([this, box, g] {
                box->replaceItems(QStringList(AllValues) + m_grid->filterValues(g));
            });
            QObject::connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, box, g](int i) {
                // Choosing the first item clears the filter only when that item really is the All
                // entry; any other item filters by its text.
                choose(g, i == 0 && box->itemText(0) == AllValues ? QString() : box->itemText(i));
            });
            QObject::connect(box->lineEdit(), &QLineEdit::returnPressed, this,
                             [this, box, g] { choose(g, box->currentText()); });
            // An existing condition's text is shown again after a rebuild; setting the edit text
            // does not emit activated or returnPressed.
            box->setEditText(m_grid->columnFilter(g));
            box->show();
            m_boxes << box;
        }
        relayout();
    }

    int boxCount() const { return m_boxes.size(); }

    void showTexts()
    {
        for (int v = 0; v < m_boxes.size(); ++v) {
            // Blocking signals keeps the displayed text from being taken as a new choice while it
            // is being synchronised.
            const QSignalBlocker block(m_boxes[v]);
            m_boxes[v]->setEditText(m_grid->columnFilter(m_grid->gridColumn(v)));
        }
    }

    void relayout()
    {
        QHeaderView *header = m_grid->horizontalHeader();
        for (int v = 0; v < m_boxes.size(); ++v) {
            // Hidden sections have no place in the header, so their boxes are hidden along with
            // them.
            if (header->isSectionHidden(v)) {
                m_boxes[v]->hide();
                continue;
            }
            // sectionViewportPosition already includes horizontal scrolling, so the boxes move
            // with the titles when layoutBands runs after a scroll.
            m_boxes[v]->setGeometry(header->sectionViewportPosition(v), 0, header->sectionSize(v), height());
            m_boxes[v]->show();
        }
    }

    QSize sizeHint() const override
    {
        // The band's height is taken from a throwaway editable combo box, so it always matches the
        // boxes placed inside it.
        QComboBox probe;
        probe.setEditable(true);
        return QSize(0, probe.sizeHint().height());
    }

private:
    void choose(int g, const QString &text)
    {
        // A failing filter shows the error box here; setColumnFilter has already restored the
        // previous condition before the exception reaches this point.
        Messages::RunReported([&] { m_grid->setColumnFilter(g, text); });
    }

    DataGrid *m_grid;
    QList<DropDownComboBox *> m_boxes;
};

// The footer row: totals and fixed texts, each in its column.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }
    void invalidate()
    {
        // Dropping the cache makes the next paint add each column again from the current rows.
        m_sums.clear();
        update();
    }

    double sum(int g)
    {
        // A sum is computed at most once per grid column between invalidations, even though paint
        // asks for it on every repaint.
        if (!m_sums.contains(g))
            m_sums.insert(g, computeSum(g));
        return m_sums.value(g);
    }

    QSize sizeHint() const override { return QSize(0, fontMetrics().height() + 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // An invalid colour, the default until setColor is called, falls back to the palette's
        // window colour.
        p.fillRect(rect(), m_color.isValid() ? m_color : palette().window().color());
        QHeaderView *header = m_grid->horizontalHeader();
        const QColor line = palette().mid().color();
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        DataSetModel *model = m_grid->dataModel();
        const int count = model ? model->columnCount() : 0;
        for (int v = 0; v < count; ++v) {
            if (header->isSectionHidden(v))
                continue;
            const QRect cell(header->sectionViewportPosition(v), 0, header->sectionSize(v), height());
            p.setPen(line);
            p.drawLine(cell.right(), 0, cell.right(), height());
            const int g = m_grid->gridColumn(v);
            // The footer kind is looked up by grid column, so it follows a configured column
            // wherever that column is shown.
            const FooterValue kind = m_grid->columnFooter(g);
            if (kind == FooterValue::None)
                continue;
            p.setPen(palette().windowText().color());
            const QRect room = cell.adjusted(4, 0, -5, 0);
            const QString text = m_grid->footerText(g);
            if (kind == FooterValue::Sum) {
                // A number never loses digits: its column is widened instead.
                if (fontMetrics().horizontalAdvance(text) > room.width())
                    widen(v, fontMetrics().horizontalAdvance(text) + 9);
                p.drawText(room, Qt::AlignRight | Qt::AlignVCenter, text);
            } else {
                // Fixed texts are cut from the left to fit, so their ending stays readable.
                p.drawText(room, Qt::AlignCenter, fontMetrics().elidedText(text, Qt::ElideLeft, room.width()));
            }
        }
    }

private:
    // Not while painting: the header lays out again, then the footer repaints.
    void widen(int viewColumn, int width)
    {
        // The guarded pointer lets the deferred call skip a grid that was destroyed before it ran.
        QPointer<DataGrid> grid(m_grid);
        QTimer::singleShot(0, m_grid, [grid, viewColumn, width] {
            // The column may be gone or already wider by the time this runs, and then nothing is
            // changed.
            if (grid && viewColumn < grid->horizontalHeader()->count()
                && grid->horizontalHeader()->sectionSize(viewColumn) < width)
                grid->setColumnWidth(viewColumn, width);
        });
    }

    double computeSum(int g) const
    {
        DataSet *ds = m_grid->dataSet();
        // An inactive data set or an unknown column gives 0 rather than an error.
        if (!ds || !ds->isActive() || g < 0)
            return 0;
        // The field is found by name through the grid column, so a hidden configured column can
        // still be summed.
        const int f = ds->fieldIndex(m_grid->fieldOfGrid(g));
        if (f < 0)
            return 0;
        // Added exactly, as the calculation adds the line amounts: the
        // footer of TMoney is the line total to the last digit.
        const int rows = ds->recordCount();
        QVector<double> values;
        values.reserve(rows);
        for (int r = 0; r < rows; ++r)
            values << ds->value(r, f).toDouble();
        return ExactSum(values);
    }

    DataGrid *m_grid;
    QColor m_color;
    QHash<int, double> m_sums; // per configured column, until the rows change
};

// --- find box ----------------------------------------------------------------

class GridFindDialog : public QDialog {
public:
    explicit GridFindDialog(DataGrid *grid) : QDialog(grid), m_grid(grid)
    {
        setObjectName("frmGridFind");
        setWindowTitle(QStringLiteral("查找"));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        edtFindText = new QLineEdit(this);
        edtFindText->setObjectName("edtFindText");
        cbbFindColumn = new QComboBox(this);
        cbbFindColumn->setObjectName("cbbFindColumn");
        auto *next = new QPushButton(QStringLiteral("查找下一个(&N)"), this);
        next->setObjectName("btnFindNext");
        next->setDefault(true);
        auto *prior = new QPushButton(QStringLiteral("查找上一个(&P)"), this);
        prior->setObjectName("btnFindPrior");
        auto *close = new QPushButton(QStringLiteral("关闭"), this);
        close->setObjectName("btnFindClose");

        auto *layout = new QGridLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("查找内容："), this), 0, 0);
        layout->addWidget(edtFindText, 0, 1);
        layout->addWidget(next, 0, 2);
        layout->addWidget(new QLabel(QStringLiteral("查找范围："), this), 1, 0);
        layout->addWidget(cbbFindColumn, 1, 1);
        layout->addWidget(prior, 1, 2);
        layout->addWidget(close, 2, 2);
        connect(next, &QPushButton::clicked, this, [this] { find(true); });
        connect(prior, &QPushButton::clicked, this, [this] { find(false); });
        connect(close, &QPushButton::clicked, this, &QDialog::close);
    }

    void prepare()
    {
        // The previous column choice is remembered by its title, since the list is rebuilt from
        // the model's current headers.
        const QString keep = cbbFindColumn->currentText();
        cbbFindColumn->clear();
        cbbFindColumn->addItem(QStringLiteral("所有列"));
        DataSetModel *model = m_grid->dataModel();
        for (int v = 0; model && v < model->columnCount(); ++v)
            cbbFindColumn->addItem(model->headerData(v, Qt::Horizontal).toString());
        const int i = cbbFindColumn->findText(keep);
        // A found choice other than All columns is kept; anything else starts at All columns,
        // index 0.
        cbbFindColumn->setCurrentIndex(i > 0 ? i : 0);
        const int current = m_grid->currentIndex().column();
        // With no remembered choice, the column the cursor is in is preselected; +1 skips the All
        // columns entry.
        if (i < 0 && current >= 0)
            cbbFindColumn->setCurrentIndex(current + 1);
        edtFindText->selectAll();
        edtFindText->setFocus();
    }

private:
    void find(bool forward)
    {
        const QString text = edtFindText->text();
        if (text.isEmpty())
            return;
        // Index 0, All columns, becomes -1, which findText reads as searching every column.
        if (!m_grid->findText(text, cbbFindColumn->currentIndex() - 1, forward))
            Messages::information(QStringLiteral("提示"), QStringLiteral("找不到“%1”。").arg(text));
    }

    DataGrid *m_grid;
    QLineEdit *edtFindText;
    QComboBox *cbbFindColumn;
};

// --- DataGrid ------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    // First: the view lays itself out as soon as it is configured.
    m_filterRow = new GridFilterRow(this);
    // Both bands start hidden and take space only after setFilterRowVisible or setFooterVisible.
    m_filterRow->hide();
    m_footer = new GridFooter(this);
    m_footer->hide();

    // A single whole-row selection matches a data set that has one current record.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setItemDelegate(new GridDelegate(this));

    // The rows never change height: the view need not measure 200,000 of them.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    QHeaderView *titles = horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSortIndicatorShown(true);
    // Section -1 means no title shows a sort arrow until one is clicked.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // Only widths the operator drags are recorded. Resizes made while m_resetting is set come from
    // the grid itself and are not stored, and any resize moves the bands to the new section edges.
    connect(titles, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int g = gridColumn(section);
        if (!m_resetting && g >= 0 && g < m_widths.size())
            m_widths[g] = size;
        layoutBands();
    });

    auto *find = new QShortcut(QKeySequence::Find, this);
    // The shortcut also fires while a child of the grid, such as a filter box or editor, has
    // focus.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &DataGrid::showFindDialog);
    // Called here so the editing triggers start out matching m_readOnly.
    updateEditTriggers();
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet *dataSet)
{
    // Setting the same data set again is a no-op, but only once a model exists for it.
    if (dataSet == m_dataSet && m_model)
        return;
    // Filters are cleared while the old data set is still attached, so its own filter is put back
    // before the grid lets go of it.
    clearColumnFilters();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    delete m_sync;
    m_sync = nullptr;
    // setModel installs a new selection model and leaves the old one alive, so it is kept here and
    // deleted afterwards.
    QItemSelectionModel *oldSelection = selectionModel();
    DataSetModel *oldModel = m_model;
    m_dataSet = dataSet;
    m_model = dataSet ? new DataSetModel(dataSet, this) : nullptr;
    setModel(m_model);
    delete oldSelection;
    // The old model is deleted only after the view has switched to the new one.
    delete oldModel;
    if (m_model) {
        rebuildModelColumns();
        m_sync = new DataSetSelectionSync(this, m_model);
        // During a reset the header emits resizes that must not overwrite the stored widths.
        connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_resetting = true; });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            applyWidths();
            // A reset clears the header's sort arrow, so the last sort is shown again here.
            horizontalHeader()->setSortIndicator(m_sortSection, m_sortOrder);
            m_resetting = false;
            // Without configured columns the fields are known once the rows are read.
            if (m_filterRow->boxCount() != m_model->columnCount())
                m_filterRow->rebuild();
            layoutBands();
        });
        // Any change to the rows makes the cached footer sums stale.
        const auto rowsMoved = [this] { m_footer->invalidate(); };
        connect(dataSet, &DataSet::rowsReset, this, &DataGrid::dataSetReset);
        connect(dataSet, &DataSet::rowChanged, this, rowsMoved);
        connect(dataSet, &DataSet::rowInserted, this, rowsMoved);
        connect(dataSet, &DataSet::rowRemoved, this, rowsMoved);
    }
    m_footer->invalidate();
    // Rebuilt even when the data set is null, which leaves the filter row with no boxes.
    m_filterRow->rebuild();
    applyWidths();
}

void DataGrid::setGridColumns(const QVector<GridColumn> &columns)
{
    // Conditions are cleared before the columns change, while they still refer to the old columns.
    clearColumnFilters();
    m_columns = columns;
    m_widths.clear();
    for (const GridColumn &c : columns)
        m_widths << c.width;
    // Each per-column vector is resized to the new column count, so indexes by grid column stay
    // within range.
    m_conditions = QVector<QString>(columns.size());
    m_conditionTexts = QVector<QString>(columns.size());
    m_footerKinds = QVector<FooterValue>(columns.size(), FooterValue::None);
    m_footerTexts = QVector<QString>(columns.size());
    m_sortSection = -1;
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The model must have its new columns before widths are fitted and applied to view sections.
    rebuildModelColumns();
    fitWidths();
    m_filterRow->rebuild();
    m_footer->invalidate();
}

// The model gets the columns without widths: the grid keeps them, so the
// operator's own widths survive the model resets of sorting and filtering.
void DataGrid::rebuildModelColumns()
{
    if (!m_model)
        return;
    QVector<DataSetColumn> columns;
    for (const GridColumn &c : qAsConst(m_columns)) {
        DataSetColumn plain = c;
        // Zeroing the width keeps the model from imposing a width; applyWidths sets the stored
        // widths after every reset instead.
        plain.width = 0;
        columns << plain;
    }
    m_resetting = true;
    m_model->setColumns(columns);
    m_resetting = false;
    applyWidths();
}

int DataGrid::viewColumn(int gridColumn) const
{
    // Without configured columns, grid and view columns are the same, limited to the model's
    // columns.
    if (m_columns.isEmpty())
        return m_model && gridColumn >= 0 && gridColumn < m_model->columnCount() ? gridColumn : -1;
    // Hidden or out-of-range grid columns have no view column.
    if (gridColumn < 0 || gridColumn >= m_columns.size() || !m_columns[gridColumn].visible)
        return -1;
    // The view index counts the visible columns before this one. For visibility true, false, true,
    // grid column 2 is view column 1.
    int v = 0;
    for (int g = 0; g < gridColumn; ++g)
        v += m_columns[g].visible ? 1 : 0;
    return v;
}

int DataGrid::gridColumn(int viewColumn) const
{
    if (m_columns.isEmpty())
        return m_model && viewColumn >= 0 && viewColumn < m_model->columnCount() ? viewColumn : -1;
    // Scans the configured columns and counts only visible ones; a view index past the last
    // visible column gives -1.
    for (int g = 0, v = 0; g < m_columns.size(); ++g) {
        if (!m_columns[g].visible)
            continue;
        if (v++ == viewColumn)
            return g;
    }
    return -1;
}

QString DataGrid::fieldOfView(int viewColumn) const
{
    return m_model && viewColumn >= 0 && viewColumn < m_model->columnCount() ? m_model->column(viewColumn).field
                                                                             : QString();
}

QString DataGrid::fieldOfGrid(int gridColumn) const
{
    // Without configured columns a grid column is a view column, so the model supplies the field.
    if (m_columns.isEmpty())
        return fieldOfView(gridColumn);
    return gridColumn >= 0 && gridColumn < m_columns.size() ? m_columns[gridColumn].field : QString();
}

int DataGrid::decimalsOfGrid(int gridColumn) const
{
    // Without configured columns there is no precision, and -1 reaches SumText and displayText as
    // none.
    return gridColumn >= 0 && gridColumn < m_columns.size() ? m_columns[gridColumn].decimals : -1;
}

void DataGrid::applyWidths()
{
    if (!m_model)
        return;
    // The previous flag value is restored rather than cleared, because this also runs inside a
    // model reset that has set the flag.
    const bool was = m_resetting;
    m_resetting = true;
    for (int v = 0; v < m_model->columnCount(); ++v) {
        const int g = gridColumn(v);
        // A width of 0 or less means none stored, and the section keeps the size it already has.
        if (g >= 0 && g < m_widths.size() && m_widths[g] > 0)
            setColumnWidth(v, m_widths[g]);
    }
    m_resetting = was;
}

void DataGrid::setFitColumnsToWidth(bool fit)
{
    m_fit = fit;
    // Fitted columns always fill the viewport, so the horizontal scroll bar is turned off.
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitWidths();
}

void DataGrid::fitWidths()
{
    // Fitting needs configured columns as proportions and a viewport that has already been given a
    // width.
    if (!m_fit || m_columns.isEmpty() || viewport()->width() <= 0)
        return;
    int total = 0;
    for (const GridColumn &c : qAsConst(m_columns))
        total += c.visible ? qMax(c.width, 1) : 0;
    if (total <= 0)
        return;
    const int room = viewport()->width();
    int used = 0, last = -1;
    for (int g = 0; g < m_columns.size(); ++g) {
        if (!m_columns[g].visible)
            continue;
        // Each column gets its proportional share, at least 12 pixels. Widths 100 and 200 in a
        // 600-pixel viewport become 200 and 400.
        m_widths[g] = qMax(12, qMax(m_columns[g].width, 1) * room / total);
        used += m_widths[g];
        last = g;
    }
    if (last >= 0)
        m_widths[last] = qMax(12, m_widths[last] + room - used);
    applyWidths();
}

void DataGrid::setReadOnly(bool readOnly)
{
    // A pending edit is committed first, so an open editor is not left behind when editing gets
    // locked.
    if (readOnly)
        commitEdit();
    m_readOnly = readOnly;
    updateEditTriggers();
}

void DataGrid::updateEditTriggers()
{
    // In read-only mode no edit trigger starts an editor; check boxes are blocked separately in
    // the delegate.
    setEditTriggers(m_readOnly ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

// --- title sort ----------------------------------------------------------------

void DataGrid::setTitleSort(bool on)
{
    m_titleSort = on;
    horizontalHeader()->setSortIndicatorShown(on);
}

void DataGrid::titleClicked(int section)
{
    // Sorting can fail in the data set; the error box is shown here, before the header's signal
    // returns.
    Messages::RunReported([&] { clickTitle(section); });
}

void DataGrid::clickTitle(int viewColumn)
{
    // Columns without a field, and every click while title sorting is off, are ignored.
    if (!m_titleSort || !m_dataSet || fieldOfView(viewColumn).isEmpty())
        return;
    // A second click on the column that is sorted ascending reverses it; every other click sorts
    // ascending.
    const Qt::SortOrder order = viewColumn == m_sortSection && m_sortOrder == Qt::AscendingOrder
        ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The open edit is committed first, because sorting moves rows out from under the editor.
    commitEdit();
    m_dataSet->sortBy(fieldOfView(viewColumn), order);
    // Stored so the sort arrow can be restored after the model reset that sorting causes.
    m_sortSection = viewColumn;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicator(viewColumn, order);
}

// --- filter row ------------------------------------------------------------------

void DataGrid::setFilterRowVisible(bool visible)
{
    m_filterRow->setVisible(visible);
    // The viewport margins are recalculated to give the band room or take it back.
    updateGeometries();
}

bool DataGrid::isFilterRowVisible() const
{
    return !m_filterRow->isHidden();
}

QStringList DataGrid::filterValues(int gridColumn) const
{
    // An inactive data set or an unknown field yields an empty list.
    const int f = m_dataSet && m_dataSet->isActive() ? m_dataSet->fieldIndex(fieldOfGrid(gridColumn)) : -1;
    if (f < 0)
        return {};
    const int decimals = decimalsOfGrid(gridColumn);
    QSet<QString> seen;
    QStringList texts;
    const int rows = m_dataSet->recordCount();
    for (int r = 0; r < rows; ++r) {
        // Values are compared by their displayed text at the column's decimals, so values that
        // look the same appear once.
        const QString text = DataSetModel::displayText(m_dataSet->value(r, f), decimals);
        if (!seen.contains(text)) {
            seen.insert(text);
            texts << text;
        }
    }
    if (IsNumberType(m_dataSet->fieldType(f))) {
        std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
            // Numbers are ordered by value and empty texts come first: "", "10" and "9" become "",
            // "9", "10". stable_sort keeps texts of equal value in their row order.
            return !a.isEmpty() && !b.isEmpty() ? a.toDouble() < b.toDouble() : a.isEmpty() && !b.isEmpty();
        });
        return texts;
    }
    // Other texts are sorted by Chinese collation without regard to case; the sort keys are built
    // once per text rather than once per comparison.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString &t : qAsConst(texts))
        keys.push_back(collator.sortKey(t));
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    QStringList sorted;
    for (int i : order)
        sorted << texts[i];
    return sorted;
}

void DataGrid::setColumnFilter(int gridColumn, const QString &text)
{
    // Without configured columns the column count comes from the model and may have grown, so the
    // vectors are enlarged first.
    if (m_conditions.size() < gridColumnCount()) {
        m_conditions.resize(gridColumnCount());
        m_conditionTexts.resize(gridColumnCount());
    }
    // Out-of-range columns, and the text that is already in effect, change nothing.
    if (gridColumn < 0 || gridColumn >= m_conditions.size() || m_conditionTexts[gridColumn] == text)
        return;
    const QString before = m_conditions[gridColumn], beforeText = m_conditionTexts[gridColumn];
    // The condition is worked out now, from the rows as they are, and does not change later when
    // the rows do.
    m_conditions[gridColumn] = columnCondition(gridColumn, text);
    m_conditionTexts[gridColumn] = text;
    try {
        applyColumnFilters();
    } catch (...) {
        // If the data set rejects the filter, the previous condition and text are restored and the
        // boxes show them again before the error propagates.
        m_conditions[gridColumn] = before;
        m_conditionTexts[gridColumn] = beforeText;
        m_filterRow->showTexts();
        throw;
    }
    m_filterRow->showTexts();
}

QString DataGrid::columnFilter(int gridColumn) const
{
    return gridColumn >= 0 && gridColumn < m_conditionTexts.size() ? m_conditionTexts[gridColumn] : QString();
}

void DataGrid::clearColumnFilters()
{
    // The data set is refiltered only if some condition was actually in force.
    const bool any = std::any_of(m_conditions.begin(), m_conditions.end(), [](const QString &c) { return !c.isEmpty(); });
    m_conditions.fill(QString());
    m_conditionTexts.fill(QString());
    if (any)
        applyColumnFilters();
    m_filterRow->showTexts();
}

int DataGrid::gridColumnCount() const
{
    // Counts configured columns, hidden included, or else the model's columns.
    return m_columns.isEmpty() ? (m_model ? m_model->columnCount() : 0) : m_columns.size();
}

// The condition of a text chosen or typed in a column's filter box, decided
// when it is set: a text some row in view shows is matched exactly (text
// without regard to case, other kinds by the stored value of such a row),
// any other text is looked for inside the field. Empty: no condition.
QString DataGrid::columnCondition(int gridColumn, const QString &text) const
{
    const QString field = fieldOfGrid(gridColumn);
    const int f = m_dataSet ? m_dataSet->fieldIndex(field) : -1;
    // An empty text or a column without a field means no condition.
    if (text.isEmpty() || field.isEmpty())
        return QString();
    const int decimals = decimalsOfGrid(gridColumn);
    const QVariant::Type type = m_dataSet->fieldType(f);
    // The first row whose displayed text equals the typed text decides how the condition is built.
    for (int r = 0; f >= 0 && r < m_dataSet->recordCount(); ++r) {
        const QVariant v = m_dataSet->value(r, f);
        if (DataSetModel::displayText(v, decimals) != text)
            continue;
        if (type == QVariant::String || type == QVariant::Invalid)
            return field + QStringLiteral(" = ") + QuotedFilterText(text);
        // Other kinds use that row's stored value, so a number shown rounded still matches its
        // real value.
        return FilterLike(field, v.toString());
    }
    // No row shows this exact text: typing 12 passes %12% to FilterLike.
    return FilterLike(field, QLatin1Char('%') + text + QLatin1Char('%'));
}

// The grid's conditions joined to the filter the data set had before them.
void DataGrid::applyColumnFilters()
{
    if (!m_dataSet)
        return;
    QStringList parts;
    for (int g = 0; g < m_conditions.size(); ++g)
        if (!m_conditions[g].isEmpty())
            parts << QLatin1Char('(') + m_conditions[g] + QLatin1Char(')');
    // The flag tells dataSetReset that the resets set off below are the grid's own.
    const QScopedValueRollback<bool> applying(m_applying, true);
    if (parts.isEmpty()) {
        // Nothing was applied by the grid, so there is nothing to undo.
        if (m_appliedFilter.isEmpty())
            return;
        const bool ours = m_dataSet->filter() == m_appliedFilter && m_dataSet->filtered();
        m_appliedFilter.clear();
        // If someone else has replaced the filter since, theirs is left in place, and the grid
        // only forgets its own.
        if (!ours)
            return;
        if (m_baseFiltered) {
            // The data set was already filtered before, so restoring its filter text is enough.
            m_dataSet->setFilter(m_baseFilter);
        } else {
            // The data set was not filtered before: filtering is switched off first, then the
            // earlier filter text is put back.
            m_dataSet->setFiltered(false);
            m_dataSet->setFilter(m_baseFilter);
        }
        return;
    }
    if (m_appliedFilter.isEmpty()) {
        // The data set's own filter is captured only when the grid applies its first condition, so
        // later calls never capture the grid's own text as the base.
        m_baseFilter = m_dataSet->filter();
        m_baseFiltered = m_dataSet->filtered();
    }
    QString text = parts.join(QStringLiteral(" and "));
    // The result has the form (base) and (c1) and (c2); a base that was blank or not in effect is
    // left out.
    if (m_baseFiltered && !m_baseFilter.trimmed().isEmpty())
        text = QLatin1Char('(') + m_baseFilter + QStringLiteral(") and ") + text;
    m_dataSet->setFilter(text);
    m_dataSet->setFiltered(true);
    m_appliedFilter = text;
}

// Someone else replaced the data set's filter: theirs wins.
void DataGrid::dataSetReset()
{
    // Sums are invalidated on every row reset, including the grid's own.
    m_footer->invalidate();
    if (m_applying || m_appliedFilter.isEmpty() || !m_dataSet)
        return;
    // The data set still carries the grid's filter, so the conditions remain valid.
    if (m_dataSet->filtered() && m_dataSet->filter() == m_appliedFilter)
        return;
    // The conditions are dropped without refiltering, because the data set already has the other
    // filter in effect.
    m_appliedFilter.clear();
    m_conditions.fill(QString());
    m_conditionTexts.fill(QString());
    m_filterRow->showTexts();
}

// --- footer ------------------------------------------------------------------------

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // Same margin recalculation as for the filter row.
    updateGeometries();
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

void DataGrid::setFooterColor(const QColor &color)
{
    m_footer->setColor(color);
}

void DataGrid::setColumnFooter(int gridColumn, FooterValue kind, const QString &text)
{
    // Enlarged as in setColumnFilter when the columns come from the model.
    if (m_footerKinds.size() < gridColumnCount()) {
        m_footerKinds.resize(gridColumnCount());
        m_footerTexts.resize(gridColumnCount());
    }
    if (gridColumn < 0 || gridColumn >= m_footerKinds.size())
        return;
    m_footerKinds[gridColumn] = kind;
    m_footerTexts[gridColumn] = text;
    // Only a repaint is needed; a sum is computed when it is first painted.
    m_footer->update();
}

FooterValue DataGrid::columnFooter(int gridColumn) const
{
    return gridColumn >= 0 && gridColumn < m_footerKinds.size() ? m_footerKinds[gridColumn] : FooterValue::None;
}

QString DataGrid::footerText(int gridColumn) const
{
    switch (columnFooter(gridColumn)) {
    case FooterValue::Sum:
        return SumText(m_footer->sum(gridColumn), decimalsOfGrid(gridColumn));
    case FooterValue::Text:
        // The earlier size checks guarantee m_footerTexts holds an entry wherever a kind other
        // than None is stored.
        return m_footerTexts[gridColumn];
    case FooterValue::None:
        break;
    }
    return QString();
}

// --- geometry: the filter row under the titles, the footer above the scroll bar

void DataGrid::updateGeometries()
{
    // setViewportMargins below triggers updateGeometries again; the guard stops that recursion.
    if (m_inGeometries)
        return;
    const QScopedValueRollback<bool> guard(m_inGeometries, true);
    // The base call sets the margins for the title row, so m below holds just the title height on
    // top.
    QTableView::updateGeometries();
    const int top = isFilterRowVisible() ? m_filterRow->sizeHint().height() : 0;
    const int bottom = isFooterVisible() ? m_footer->sizeHint().height() : 0;
    if (top == 0 && bottom == 0)
        return;
    const QMargins m = viewportMargins();
    // The viewport is shrunk by the filter row at the top and the footer at the bottom.
    setViewportMargins(m.left(), m.top() + top, m.right(), m.bottom() + bottom);
    const QRect vg = viewport()->geometry();
    if (!horizontalHeader()->isHidden())
        horizontalHeader()->setGeometry(vg.left(), vg.top() - top - m.top(), vg.width(), m.top());
    m_filterRow->setGeometry(vg.left(), vg.top() - top, vg.width(), top);
    // The footer starts on the pixel after the viewport's last row of pixels, above the horizontal
    // scroll bar.
    m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), bottom);
    // The rows now have less room than the view reckoned with.
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(vg.height());
    // Fixed row heights make the header's length the full content height, which sets the scroll
    // range for the smaller viewport.
    bar->setRange(0, qMax(0, verticalHeader()->length() - vg.height()));
    layoutBands();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Fitted widths follow the viewport's new width.
    fitWidths();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves the sections that the bands line up with.
    if (dx != 0)
        layoutBands();
}

void DataGrid::layoutBands()
{
    // Hidden bands are skipped here and laid out when they are shown again.
    if (isFilterRowVisible())
        m_filterRow->relayout();
    if (isFooterVisible())
        m_footer->update();
}

// --- rows --------------------------------------------------------------------------

int DataGrid::recordNumber(int row) const
{
    // The record being inserted has no number yet and is passed to PaintGridRow as 0; every other
    // row's number is its row plus one.
    if (!m_dataSet || (m_dataSet->state() == DataSet::Insert && row == m_dataSet->recNo()))
        return 0; // not known yet
    return row + 1;
}

void DataGrid::emitEditButton(int row, int viewColumn)
{
    if (!m_dataSet)
        return;
    // The current record moves to the clicked row first; if that move fails the error box is shown
    // and no signal is emitted.
    if (!Messages::RunReported([&] {
            if (row != m_dataSet->recNo())
                m_dataSet->moveTo(row);
        }))
        return;
    // The signal carries the field name, not a column index.
    emit editButtonClicked(fieldOfView(viewColumn));
}

void DataGrid::commitEdit()
{
    QWidget *editor = indexWidget(currentIndex());
    // Acts only when an editor is open on the current cell.
    if (state() != QAbstractItemView::EditingState || !editor)
        return;
    commitData(editor);
    // NoHint closes the editor without moving to another cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::discardEdit()
{
    QWidget *editor = indexWidget(currentIndex());
    if (state() != QAbstractItemView::EditingState || !editor)
        return;
    // Unlike commitEdit, no data is written before the editor closes.
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::clearRowSelection()
{
    if (!selectionModel())
        return;
    const QModelIndex current = currentIndex();
    // Whatever else is selected is cleared, and only the current row stays selected.
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
}

// --- find ----------------------------------------------------------------------------

bool DataGrid::findText(const QString &text, int viewColumn, bool forward)
{
    if (!m_model || !m_dataSet || text.isEmpty())
        return false;
    const int rows = m_model->rowCount();
    const int first = viewColumn >= 0 ? viewColumn : 0;
    // A negative column searches every column, left to right within each row.
    const int last = viewColumn >= 0 ? viewColumn : m_model->columnCount() - 1;
    const int step = forward ? 1 : -1;
    // The search starts beside the current record, so a match in the current row is skipped and
    // the next one is found. It stops at the first or last row and does not wrap.
    for (int r = m_dataSet->recNo() + step; r >= 0 && r < rows; r += step) {
        for (int c = first; c <= last; ++c) {
            // Matches on the model's displayed text, without regard to case, anywhere in the cell.
            if (!m_model->data(m_model->index(r, c)).toString().contains(text, Qt::CaseInsensitive))
                continue;
            // The data set's current record moves first, then the view's current cell follows it.
            m_dataSet->moveTo(r);
            setCurrentIndex(m_model->index(r, c));
            return true;
        }
    }
    return false;
}

void DataGrid::showFindDialog()
{
    // One dialog is created on first use and reused after that, so it keeps the last search text
    // and column.
    if (!m_findDialog)
        m_findDialog = new GridFindDialog(this);
    // Refreshing the column list each time picks up columns that have changed since the dialog was
    // last shown.
    m_findDialog->prepare();
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}
