#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

// The 【查询】 group of the record lists: the field to search, the keyword,
// "查询 (&F)" and "全部 (&A)". Return in the keyword box searches too; both
// commands run through Messages::RunReported.
struct SearchBar
{
    QGroupBox *group;
    QComboBox *cbbFields;
    QLineEdit *edtKeyWords;
};

SearchBar MakeSearchBar(QWidget *parent, int fieldsMinimumWidth, const std::function<void()> &query,
                        const std::function<void()> &all);
