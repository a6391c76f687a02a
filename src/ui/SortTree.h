#pragma once
#include "ScratchQuery.h"
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Category trees. Goods, contacts, enclosures and projects are each classified
// by a tree kept in the table Sort, told apart by Type. A code is two digits
// per level (01, 0103, 010302), so its length gives its depth and a parent's
// code is the prefix of all its descendants'. Codes are compared as strings:
// zero-padded codes of one level sort as numbers do.
//
// A tree view shows one root node that is not stored (its text names the tree)
// and under it every category as "code-name". The code is the text before the
// first "-"; names may contain "-" themselves.

// The node the operator has selected, or nullptr when none is (right after a
// load). Commands treat "none" as the root: nothing can be taken from a node
// that is not there.
QTreeWidgetItem *SelectedSortNode(const QTreeWidget *tree);
// True when the root (the first node of the tree) or no node is selected.
bool IsSortRootSelected(const QTreeWidget *tree);

// Replaces the tree's nodes with the categories of the type under a new root
// node with rootText, in code order. A category whose parent is missing hangs
// under the last category one level up, or beside the root when there is
// none. Nothing is selected afterwards.
void LoadSortTree(const ScratchQuery &qry, QTreeWidget *tree, const QString &type, const QString &rootText);

// The selected node's code; "根节点无编号" for the root.
QString GetSortCode(const QTreeWidget *tree);
// The selected node's name (its whole text for the root, empty for none).
QString GetSortName(const QTreeWidget *tree);
// "请选择明细分类" for the root, else GetSortName.
QString GetDetailSortName(const QTreeWidget *tree);

// The code for a new child of the selected node (of the first level when the
// selected node's text is rootText or nothing is selected). Empty, after the
// error box, when the highest child already ends in 99: gaps are never reused.
QString NewSortCode(const QTreeWidget *tree, const ScratchQuery &qry, const QString &rootText,
                    const QString &type);
// The same for a new child of the category parentCode ("" for the first level).
QString NewChildSortCode(const ScratchQuery &qry, const QString &type, const QString &parentCode);

// Whether code is a category code: pairs of decimal digits, at least one pair.
bool IsSortCode(const QString &code);

// Renames the category of this type with this code, or inserts it when the
// type has none. An empty name is refused with an error box (false). A name
// longer than the column holds, or a code that is no category code (such a
// row could never be placed in a tree), throws AppError.
bool SaveSortNode(const ScratchQuery &qry, const QString &code, const QString &name, const QString &type);

// Deletes the selected category after the operator confirms; false when the
// root is selected or the operator declines. Sub-categories and the records
// carrying the code are left as they are.
bool DeleteSortNode(const ScratchQuery &qry, const QTreeWidget *tree, const QString &type);

// Node images: 0 a closed folder, 1 an open one. Every node shows image 0 and,
// while selected, selectedImage.
void SetSortImages(QTreeWidget *tree, int selectedImage = 1);
