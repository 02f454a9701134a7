/*
 * Compares two rows by their numeric keys in the sorted column, or as QTreeWidgetItem does unless
 * both have one.
 */
#include "ui/SortableItem.h"

bool SortableItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, SortKeyRole);
    const QVariant theirs = other.data(column, SortKeyRole);
    if (mine.isValid() && theirs.isValid())
        return mine.toDouble() < theirs.toDouble();
    return QTreeWidgetItem::operator<(other);
}
