#pragma once
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// Labelled boxes in rows on a grid, a fixed number of label–box pairs to a
// row: the labels right-aligned and as wide as the widest of their column,
// the boxes sharing the rest. A box may span several pairs; one that does
// not fit into what is left of a row starts the next row.
class FormGrid {
public:
    FormGrid(QWidget *parent, int pairsPerRow);
    QGridLayout *layout() const { return m_grid; }

    QLabel *add(const QString &label, QWidget *box, int pairs = 1);
    // The box takes the whole row.
    QLabel *addRow(const QString &label, QWidget *box);
    // Further boxes start on a new row.
    void endRow();

private:
    QGridLayout *m_grid;
    int m_pairsPerRow;
    int m_row = 0;
    int m_pair = 0;
};
