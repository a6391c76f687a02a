/*
 * Presents a DataSet's records as a Qt table model and keeps a table view's current row on the
 * data set's current record. The model caches the row count and two maps, one from model column to
 * column definition and one from model column to data set field. Data set signals update them: a
 * reset rebuilds everything, and an insert or removal shifts the count by one inside Qt's
 * begin/end calls. Reads go straight to DataSet::value, while edits first move the data set to the
 * row and then call setValue. DataSetSelectionSync hears the model's currentRowChanged and
 * modelReset on one side and the view's currentChanged on the other, and its m_syncing flag stops
 * each side from echoing the other's move back.
 */
#include "DataSetModel.h"
#include "AppError.h"
#include "DataSet.h"
#include "Messages.h"
#include <QBrush>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QTableView>

// Rebuilds once at the end so the cached count and column maps match the data set as it is now.
// m_allFields starts true, so until setColumns is called every field is a column.
DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataSet)
{
    connect(dataSet, &DataSet::rowsReset, this, [this] {
        // The rebuild sits between beginResetModel and endResetModel so views drop their indexes
        // before the cached counts change under them.
        beginResetModel();
        rebuild();
        endResetModel();
    });
    connect(dataSet, &DataSet::rowInserted, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        // The count changes only inside the begin/end pair, so rowCount reports the old number
        // until the view has been told of the new row.
        ++m_rows;
        endInsertRows();
    });
    connect(dataSet, &DataSet::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        --m_rows;
        endRemoveRows();
    });
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        // A row outside the cached count, or a model with no shown columns, would give invalid
        // indexes, so no signal is sent then.
        if (row >= 0 && row < m_rows && !m_shown.isEmpty())
            emit dataChanged(index(row, 0), index(row, m_shown.size() - 1));
    });
    connect(dataSet, &DataSet::currentChanged, this, &DataSetModel::currentRowChanged);
    rebuild();
}

void DataSetModel::setColumns(const QVector<DataSetColumn> &columns)
{
    // An empty list switches to all-fields mode, in which each rebuild refills m_columns from the
    // data set's field names.
    beginResetModel();
    m_columns = columns;
    m_allFields = columns.isEmpty();
    rebuild();
    endResetModel();
}

void DataSetModel::rebuild()
{
    if (m_allFields) {
        m_columns.clear();
        if (m_ds) {
            for (const QString &name : m_ds->fieldNames()) {
                DataSetColumn c;
                c.field = name;
                m_columns << c;
            }
        }
    }
    m_shown.clear();
    m_fields.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].visible)
            continue;
        m_shown << i;
        m_fields << (m_ds ? m_ds->fieldIndex(m_columns[i].field) : -1);
    }
    m_rows = m_ds ? m_ds->recordCount() : 0;
}

int DataSetModel::fieldIndex(int modelColumn) const
{
    // Any column outside the shown ones, including the -1 of an invalid index, gives -1.
    return modelColumn >= 0 && modelColumn < m_fields.size() ? m_fields[modelColumn] : -1;
}

int DataSetModel::columnOf(const QString &field) const
{
    // Only shown columns are searched, with the field matched without regard to case; the first
    // match wins.
    for (int c = 0; c < m_shown.size(); ++c)
        if (m_columns[m_shown[c]].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataSetModel::currentRow() const
{
    return m_ds ? m_ds->recNo() : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown.size();
}

QString DataSetModel::displayText(const QVariant &value, int decimals)
{
    if (value.isNull())
        return QString();
    switch (static_cast<int>(value.type())) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::ULongLong:
        return decimals >= 0 ? QString::number(value.toDouble(), 'f', decimals) : value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const int field = fieldIndex(index.column());
    if (!m_ds || !index.isValid() || field < 0 || index.row() >= m_rows)
        return QVariant();
    const DataSetColumn &c = column(index.column());
    const QVariant v = m_ds->value(index.row(), field);
    const QVariant::Type type = m_ds->fieldType(field);
    const bool boolean = type == QVariant::Bool || v.type() == QVariant::Bool;
    switch (role) {
    case Qt::DisplayRole:
        return boolean ? QVariant() : QVariant(displayText(v, c.decimals));
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        return boolean ? QVariant(v.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole:
        return c.background.isValid() ? QVariant(QBrush(c.background)) : QVariant();
    // Numeric field types, or numeric values in a non-boolean column, are right-aligned;
    // everything else keeps the view's default alignment.
    case Qt::TextAlignmentRole:
        if (type == QVariant::Double || type == QVariant::LongLong
            || (!boolean && (v.type() == QVariant::Double || v.type() == QVariant::LongLong || v.type() == QVariant::Int)))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_shown.size()) {
        const DataSetColumn &c = column(section);
        return c.title.isEmpty() ? c.field : c.title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    const int field = fieldIndex(index.column());
    if (!m_ds || !index.isValid() || field < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (column(index.column()).readOnly || !m_ds->isFieldWritable(field))
        return f;
    return f | (m_ds->fieldType(field) == QVariant::Bool ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int field = fieldIndex(index.column());
    // The flags check refuses read-only cells here as well, not only in the view.
    if (!m_ds || !index.isValid() || field < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant v = value;
    // A check-box change arrives under Qt::CheckStateRole and becomes true only for Qt::Checked;
    // any role but that and EditRole is refused.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    try {
        // setValue writes to the current record by field name, so the data set must first move to
        // the edited row; that move may store a pending edit and throw an AppError.
        if (index.row() != m_ds->recNo())
            m_ds->moveTo(index.row());
        if (index.row() != m_ds->recNo())
            return false; // storing the record left reloaded the rows
        m_ds->setValue(m_ds->fieldNames().at(field), v);
        return true;
    } catch (const AppError &e) {
        Messages::defaultError(e.message());
        return false;
    }
}

// --- DataSetSelectionSync -------------------------------------------------

DataSetSelectionSync::DataSetSelectionSync(QTableView *view, DataSetModel *model)
    : QObject(view), m_view(view), m_model(model)
{
    // setModel gives the view a new selection model, so it has to run before the selectionModel
    // connection below; it is skipped when the model is already set.
    if (view->model() != model)
        view->setModel(model);
    connect(model, &DataSetModel::currentRowChanged, this, &DataSetSelectionSync::followDataSet);
    // After a reset the widths are applied again, and the view is moved back to the data set's
    // current record.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followDataSet(m_model->currentRow());
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { followView(current); });
    applyColumnWidths();
    followDataSet(model->currentRow());
}

void DataSetSelectionSync::applyColumnWidths()
{
    if (!m_view)
        return;
    // Only widths above 0 are applied; 0 leaves the view's default width for that column.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->column(c).width > 0)
            m_view->setColumnWidth(c, m_model->column(c).width);
}

void DataSetSelectionSync::followDataSet(int row)
{
    // Skipped while a move started by the other side is being carried out.
    if (m_syncing || !m_view || !m_view->selectionModel())
        return;
    QItemSelectionModel *sel = m_view->selectionModel();
    // A record number of -1 or beyond the rows clears the view's current cell. The flag is set so
    // that followView ignores the change.
    if (row < 0 || row >= m_model->rowCount()) {
        m_syncing = true;
        sel->clearCurrentIndex();
        m_syncing = false;
        return;
    }
    // When the view is already on that row, the current column is left as it is.
    if (sel->currentIndex().row() == row)
        return;
    // After the rows are read again the view has no current cell; the
    // column the operator was in stays, so typing goes where they clicked.
    const int column = qMax(0, sel->currentIndex().isValid() ? sel->currentIndex().column() : m_column);
    // The column is clamped to the last shown one: a remembered column 5 with three columns gives
    // column 2.
    const QModelIndex target = m_model->index(row, qMin(column, m_model->columnCount() - 1));
    // The flag keeps the currentChanged this causes from moving the data set back through
    // followView.
    m_syncing = true;
    sel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    m_view->scrollTo(target);
}

void DataSetSelectionSync::followView(const QModelIndex &current)
{
    DataSet *ds = m_model->dataSet();
    // The column is recorded even during a sync, so followDataSet can restore it after the rows
    // are read again.
    if (current.isValid())
        m_column = current.column();
    // Nothing is done while syncing, for an invalid index, or when the data set already sits on
    // the row.
    if (m_syncing || !ds || !current.isValid() || current.row() == ds->recNo())
        return;
    m_syncing = true;
    try {
        ds->moveTo(current.row());
    } catch (const AppError &e) {
        // On refusal the error box is shown, and the check after the try puts the view back on the
        // record the data set kept.
        m_syncing = false;
        Messages::defaultError(e.message());
    }
    m_syncing = false;
    // Moving may have stored a pending edit and read the rows again, which
    // leaves the view without a current cell: back to the one clicked.
    if (ds->recNo() != current.row() || !m_view->selectionModel()->currentIndex().isValid())
        followDataSet(ds->recNo());
}
