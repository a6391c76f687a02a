/*
 * Places label and box pairs on a QGridLayout: pair p takes column 2p for its label and 2p+1 for
 * its box. m_row and m_pair mark the next free slot; add fills it and moves on, and endRow starts
 * a new row.
 */
#include "FormGrid.h"
#include <QGridLayout>
#include <QLabel>

FormGrid::FormGrid(QWidget *parent, int pairsPerRow) : m_grid(new QGridLayout(parent)), m_pairsPerRow(pairsPerRow)
{
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(8);
    for (int pair = 0; pair < pairsPerRow; ++pair) {
        // Label columns do not stretch and box columns do, so the boxes share the spare width.
        m_grid->setColumnStretch(2 * pair, 0);
        m_grid->setColumnStretch(2 * pair + 1, 1);
        // A little air between one box and the next pair's label.
        if (pair > 0)
            m_grid->setColumnMinimumWidth(2 * pair, 72);
    }
}

QLabel *FormGrid::add(const QString &label, QWidget *box, int pairs)
{
    // A count below 1 becomes 1, and one above the row becomes the whole row.
    pairs = qBound(1, pairs, m_pairsPerRow);
    if (m_pair + pairs > m_pairsPerRow)
        endRow();
    auto *caption = new QLabel(label, m_grid->parentWidget());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(box);
    const bool tall = box->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    m_grid->addWidget(caption, m_row, 2 * m_pair, tall ? Qt::AlignRight | Qt::AlignTop : Qt::Alignment());
    // The box spans its own column and both columns of each further pair: 2 pairs from pair 0 take
    // columns 1 to 3.
    m_grid->addWidget(box, m_row, 2 * m_pair + 1, 1, 2 * pairs - 1);
    if (tall)
        m_grid->setRowStretch(m_row, 1);
    m_pair += pairs;
    // A full row ends at once, so the next add starts a new row.
    if (m_pair == m_pairsPerRow)
        endRow();
    return caption;
}

QLabel *FormGrid::addRow(const QString &label, QWidget *box)
{
    endRow();
    return add(label, box, m_pairsPerRow);
}

void FormGrid::endRow()
{
    // An empty row is not ended, so calling endRow twice leaves no blank row.
    if (m_pair == 0)
        return;
    ++m_row;
    m_pair = 0;
}
