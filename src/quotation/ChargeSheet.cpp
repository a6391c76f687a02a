/*
 * Lays out the charge sheet as a grid. Row 0 holds the headers and grid row k holds charge row k.
 * Amount, rate, remark and enclosure editors come from one BoundEditors on the charges record, so
 * SetWritable switches all of them together. The caption and source labels are kept in vectors
 * indexed by row number minus one; ShowCaptions later overwrites them from the formula record.
 */
#include "ChargeSheet.h"
#include "BoundEditors.h"
#include "ChargeRows.h"
#include "DataSet.h"
#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {

// Before the formula record is read the sheet names row 1's source and row 6
// as it always has, which differs a little from what "默认" stores.
QString FirstCaption(const ChargeRow &row)
{
    return row.number == 6 ? QStringLiteral("(6).包装费") : row.defaultCaption;
}

QString FirstSource(const ChargeRow &row)
{
    return row.number == 1 ? QStringLiteral("承继元件合计金额") : row.defaultSource;
}

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

ChargeSheet::ChargeSheet(DataSet *charges, QWidget *parent)
    : QWidget(parent), m_editors(new BoundEditors(charges, this))
{
    setObjectName("pnlChargeSheet");
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->addWidget(header(QStringLiteral("项      目")), 0, 0);
    grid->addWidget(header(QStringLiteral("来      源")), 0, 1);
    grid->addWidget(header(QStringLiteral("金      额")), 0, 2);
    grid->addWidget(header(QStringLiteral("备      注")), 0, 3);

    // Every amount box gets the width of an eight-digit grouped value with two decimals, plus 12
    // pixels, so the column lines up.
    const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("99,999,999.99")) + 12;
    for (const ChargeRow &row : ChargeRows()) {
        auto *caption = new QLabel(FirstCaption(row), this);
        caption->setObjectName("lblXM" + TwoDigits(row.number));
        // Appended in row order, so index number minus one addresses the row's label.
        m_captions << caption;
        grid->addWidget(caption, row.number, 0);
        grid->addWidget(sourceCell(row.number), row.number, 1);
        QDoubleSpinBox *amount = m_editors->numberEdit("edt" + row.amountField, row.amountField, 2, this);
        amount->setFixedWidth(amountWidth);
        grid->addWidget(amount, row.number, 2);
        grid->addWidget(m_editors->lineEdit("edt" + row.remarkField, row.remarkField, this), row.number, 3);
        // The remark field's caption is built from the row's first caption, for example "(6).包装费
        // 备注" on row 6.
        charges->setFieldCaption(row.remarkField, FirstCaption(row) + QStringLiteral(" 备注"));
    }
    // KeTi gets a caption of its own, since it is not one of the remark fields captioned in the
    // loop.
    charges->setFieldCaption(QStringLiteral("KeTi"), QStringLiteral("壳体"));
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    // Grid row 12 takes the spare height, keeping the eleven rows packed at the top.
    grid->setRowStretch(ChargeRows().size() + 1, 1);
}

QWidget *ChargeSheet::header(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f6; padding: 2px; }"));
    return label;
}

QWidget *ChargeSheet::sourceCell(int number)
{
    const ChargeRow &row = ChargeRowAt(number);
    auto *cell = new QWidget(this);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (row.sourceField.isEmpty()) {
        // The enclosure: its description, chosen from the enclosure window.
        m_sources << nullptr;
        m_keTi = m_editors->lineEdit(QStringLiteral("edtKeTi"), QStringLiteral("KeTi"), cell);
        m_keTiButton = m_keTi->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
        m_keTiButton->setObjectName("edtKeTiEditButton");
        m_keTiButton->setToolTip(QStringLiteral("选择壳体"));
        layout->addWidget(m_keTi);
        return cell;
    }
    auto *source = new QLabel(FirstSource(row), cell);
    source->setObjectName("lbl" + row.sourceField);
    m_sources << source;
    layout->addWidget(source, 1);
    if (row.hasRate()) {
        // Three decimals. The width fits "0.0000" plus 16 pixels for the frame.
        QDoubleSpinBox *rate = m_editors->numberEdit("edt" + row.rateField, row.rateField, 3, cell);
        rate->setFixedWidth(rate->fontMetrics().horizontalAdvance(QStringLiteral("0.0000")) + 16);
        layout->addWidget(rate);
    }
    return cell;
}

void ChargeSheet::ShowCaptions(const DataSet &formulas)
{
    // With no active or non-empty formula record, the labels keep whatever they already show.
    if (!formulas.isActive() || formulas.isEmpty())
        return;
    for (const ChargeRow &row : ChargeRows()) {
        // The texts come from the formula record's current row.
        m_captions[row.number - 1]->setText(formulas.text(row.captionField));
        // Row 4 has no source label, so its empty source field is never read.
        if (QLabel *source = m_sources[row.number - 1])
            source->setText(formulas.text(row.sourceField));
    }
}

void ChargeSheet::SetWritable(bool writable)
{
    m_editors->setWritable(writable);
}

bool ChargeSheet::IsWritable() const
{
    return m_editors->isWritable();
}
