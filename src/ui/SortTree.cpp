/*
 * Keeps the category trees of the Sort table in step with tree views. Loading reads one type's
 * rows in code order and hangs each row under the latest node one level shallower, taking depth
 * from code length. The view's selection then drives the commands: node text is split at the first
 * dash, new codes add the next free pair to a parent code, and save and delete write straight to
 * Sort without reloading the view.
 */
#include "SortTree.h"
#include "AppError.h"
#include "FieldRules.h"
#include "Messages.h"
#include "Schema.h"
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <vector>

namespace {

// Deeper rows are skipped; codes of the schema reach ten levels.
constexpr int MaxSortLevels = 1024;

const QString RootCodeText = QStringLiteral("根节点无编号");
const QString RootDetailText = QStringLiteral("请选择明细分类");

// Text before the first dash, or the whole text when there is none: "0103-A-B" gives "0103".
QString codeOf(const QTreeWidgetItem *node)
{
    return node->text(0).section(QLatin1Char('-'), 0, 0);
}

// Text after the first dash, so a name with its own dashes survives: "0103-A-B" gives "A-B". With
// no dash the whole text comes back, as for the root.
QString nameOf(const QTreeWidgetItem *node)
{
    const QString text = node->text(0);
    const int dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? text : text.mid(dash + 1);
}

// Image 0 a closed folder, image 1 an open one, drawn so that every platform
// and style shows the same tree.
QPixmap folderImage(bool open)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(156, 112, 24));
    p.setBrush(QColor(232, 188, 72));
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 2.5);
    back.lineTo(6.0, 2.5);
    back.lineTo(7.5, 4.5);
    back.lineTo(14.5, 4.5);
    back.lineTo(14.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 222, 120));
    if (open)
        p.drawPolygon(QPolygonF({{4.5, 7.5}, {15.5, 7.5}, {13.0, 13.5}, {1.5, 13.5}}));
    else
        p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
    return pixmap;
}

// The closed folder is the normal image; the Selected mode shows the open one only for
// selectedImage 1, and any other value keeps it closed.
QIcon sortNodeIcon(int selectedImage)
{
    const QPixmap closed = folderImage(false);
    QIcon icon(closed);
    icon.addPixmap(selectedImage == 1 ? folderImage(true) : closed, QIcon::Selected);
    return icon;
}

QTreeWidgetItem *newNode(const QString &text, const QIcon &icon)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setIcon(0, icon);
    return node;
}

} // namespace

QTreeWidgetItem *SelectedSortNode(const QTreeWidget *tree)
{
    QTreeWidgetItem *node = tree->currentItem();
    // A current item that is not selected, as after deselection, counts as none.
    return node && node->isSelected() ? node : nullptr;
}

bool IsSortRootSelected(const QTreeWidget *tree)
{
    const QTreeWidgetItem *node = SelectedSortNode(tree);
    return !node || node == tree->topLevelItem(0);
}

// The nodes are made detached, with their images, and handed to the view in
// one insert: the view then lays out once instead of once per category, which
// keeps even a tree of tens of thousands of categories well under a second.
void LoadSortTree(const ScratchQuery &qry, QTreeWidget *tree, const QString &type, const QString &rootText)
{
    const QList<QSqlRecord> rows =
        qry.select(QStringLiteral("select Code,Name from Sort where Type = ? order by Code"), {type});
    const QIcon icon = sortNodeIcon(1);
    QTreeWidgetItem *root = newNode(rootText, icon);
    QList<QTreeWidgetItem *> topLevel{root};
    // Slot n holds the last node placed at depth n, and slot 0 is the root, so first-level codes
    // go under it. Slots are not cleared when a shallower code comes: with 01, 0101, 02, 020101
    // the last code finds slot 2 still holding 0101 and hangs there.
    std::vector<QTreeWidgetItem *> lastAtLevel(MaxSortLevels, nullptr);
    lastAtLevel[0] = root;
    for (const QSqlRecord &row : rows) {
        const QString code = row.value(0).toString();
        // Two characters per level: "010302" is level 3 and looks for its parent in slot 2.
        const int level = code.size() / 2;
        if (level < 1 || level >= MaxSortLevels)
            continue;
        QTreeWidgetItem *node = newNode(code + QLatin1Char('-') + row.value(1).toString(), icon);
        if (QTreeWidgetItem *parent = lastAtLevel[level - 1])
            parent->addChild(node);
        else
            topLevel.append(node);
        lastAtLevel[level] = node;
    }

    const bool updates = tree->updatesEnabled();
    tree->setUpdatesEnabled(false);
    tree->clear();
    tree->addTopLevelItems(topLevel);
    root->setExpanded(true);
    // With nothing selected, commands act on the root until the operator picks a node.
    tree->setCurrentItem(nullptr);
    tree->setUpdatesEnabled(updates);
}

QString GetSortCode(const QTreeWidget *tree)
{
    if (IsSortRootSelected(tree))
        return RootCodeText;
    return codeOf(SelectedSortNode(tree));
}

QString GetSortName(const QTreeWidget *tree)
{
    const QTreeWidgetItem *node = SelectedSortNode(tree);
    return node ? nameOf(node) : QString();
}

QString GetDetailSortName(const QTreeWidget *tree)
{
    return IsSortRootSelected(tree) ? RootDetailText : GetSortName(tree);
}

bool IsSortCode(const QString &code)
{
    if (code.isEmpty() || code.size() % 2 != 0)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString NewChildSortCode(const ScratchQuery &qry, const QString &type, const QString &parentCode)
{
    // The two underscores in the like pattern match exactly two characters, so only direct
    // children count: parent "01" with 0101 and 0107 gives "0107", and 010701 is ignored. Max
    // compares text, which orders equal-length digit codes as numbers.
    const QString highest =
        qry.scalar(QStringLiteral("select max(Code) from Sort where Type = ? and Code like ?"),
                   {type, parentCode + QStringLiteral("__")})
            .toString();
    // No child yet, so max is null: the first child ends in 01.
    if (highest.isEmpty())
        return parentCode + QStringLiteral("01");
    if (!IsSortCode(highest))
        throw AppError(QStringLiteral("类别编号“%1”不是数字编号，无法生成新编号。").arg(highest));
    // The next pair after the highest: "0107" gives 7 and so "0108". Gaps below the highest stay
    // unused.
    const int last = highest.right(2).toInt();
    if (last == 99) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("本节点的下级最高节点已经存在！请检查您的分类表。"));
        return QString();
    }
    return parentCode + QString::number(last + 1).rightJustified(2, QLatin1Char('0'));
}

QString NewSortCode(const QTreeWidget *tree, const ScratchQuery &qry, const QString &rootText,
                    const QString &type)
{
    const QTreeWidgetItem *node = SelectedSortNode(tree);
    // The root test comes first, so node, which is null when nothing is selected, is read only
    // when a node is selected.
    if (IsSortRootSelected(tree) || node->text(0) == rootText)
        return NewChildSortCode(qry, type, QString());
    return NewChildSortCode(qry, type, codeOf(node));
}

bool SaveSortNode(const ScratchQuery &qry, const QString &code, const QString &name, const QString &type)
{
    if (name.trimmed().isEmpty()) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("请填写节点的名称后再保存！"));
        return false;
    }
    // A name too long is refused with the edit kept, not cut to fit.
    CheckTextFits(*FindSchemaField(QStringLiteral("Sort"), QStringLiteral("Name")),
                  [] { return QStringLiteral("名称"); }, name);
    // Surrounding spaces are dropped for the lookup and the write, while the error below quotes
    // the code as typed.
    const QString key = code.trimmed();
    if (!IsSortCode(key))
        throw AppError(QStringLiteral("类别编号“%1”无效：编号由每级两位数字组成，节点未保存。").arg(code));
    const bool exists =
        qry.scalar(QStringLiteral("select 1 from Sort where Type = ? and Code = ?"), {type, key}).isValid();
    if (exists)
        qry.exec(QStringLiteral("update Sort set Name = ? where Type = ? and Code = ?"), {name, type, key});
    else
        qry.exec(QStringLiteral("insert into Sort(Name,Code,Type) values(?,?,?)"), {name, key, type});
    Messages::information(QStringLiteral("提示"),
                          QStringLiteral("保存节点成功！重启程序才能刷新被其他单元引用的树结构显示。"));
    return true;
}

// Two stations may have made the same code at once; of such twins the one
// the operator sees (same name) goes.
bool DeleteSortNode(const ScratchQuery &qry, const QTreeWidget *tree, const QString &type)
{
    if (IsSortRootSelected(tree)) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("根节点不允许删除"));
        return false;
    }
    if (!Messages::confirm(QStringLiteral("警告"), QStringLiteral("此操作不可恢复！您确定要删除所选的节点吗？")))
        return false;
    const QTreeWidgetItem *node = SelectedSortNode(tree);
    // Ordered by ID, so when no twin has the node's name, the row with the lowest ID goes.
    const QList<QSqlRecord> rows = qry.select(
        QStringLiteral("select ID, Name from Sort where Type = ? and Code = ? order by ID"), {type, codeOf(node)});
    if (!rows.isEmpty()) {
        QVariant id = rows.first().value(0);
        for (const QSqlRecord &row : rows) {
            if (row.value(1).toString() == nameOf(node)) {
                id = row.value(0);
                break;
            }
        }
        // At most one row goes, even when several share the code.
        qry.exec(QStringLiteral("delete from Sort where ID = ?"), {id});
    }
    Messages::information(QStringLiteral("提示"),
                          QStringLiteral("删除节点成功！重启程序才能刷新被其他单元引用的树结构显示。"));
    return true;
}

void SetSortImages(QTreeWidget *tree, int selectedImage)
{
    const QIcon icon = sortNodeIcon(selectedImage);
    const bool updates = tree->updatesEnabled();
    tree->setUpdatesEnabled(false);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setIcon(0, icon);
    tree->setUpdatesEnabled(updates);
}
