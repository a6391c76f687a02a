/*
 * Builds the search group: a field combo box, a stretching keyword box and two buttons in one row,
 * all owned by the group, which the caller places and fills. Return in the keyword box and the
 * query button run the same query handler, and the second button runs all. The returned struct
 * hands back the group and the two inputs that the handlers read.
 */
#include "SearchBar.h"
#include "ConnectCommand.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SearchBar MakeSearchBar(QWidget *parent, int fieldsMinimumWidth, const std::function<void()> &query,
                        const std::function<void()> &all)
{
    auto *group = new QGroupBox(QStringLiteral("【查询】"), parent);
    group->setObjectName("grpSearch");
    auto *fields = new QComboBox(group);
    fields->setObjectName("cbbFields");
    fields->setMinimumWidth(fieldsMinimumWidth);
    auto *keyWords = new QLineEdit(group);
    keyWords->setObjectName("edtKeyWords");
    ConnectCommand(keyWords, &QLineEdit::returnPressed, parent, query);
    auto button = [group, parent](const char *name, const QString &text, const std::function<void()> &handler) {
        auto *b = new QPushButton(text, group);
        b->setObjectName(name);
        // Not auto-default, so neither button becomes a dialog's Return button.
        b->setAutoDefault(false);
        ConnectCommand(b, &QPushButton::clicked, parent, handler);
        return b;
    };
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("待查字段"), group));
    layout->addWidget(fields);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("关键字"), group));
    layout->addWidget(keyWords, 1);
    layout->addWidget(button("btnQuery", QStringLiteral("查询 (&F)"), query));
    layout->addWidget(button("btnAll", QStringLiteral("全部 (&A)"), all));
    return {group, fields, keyWords};
}
