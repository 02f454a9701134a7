#pragma once

#include <QTreeWidgetItem>

// A row of a list whose columns sort by a key of their own (numbers as numbers), set with
// setSortKey, and by their text where none is set.
class SortableItem final : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    static constexpr int SortKeyRole = Qt::UserRole + 1;

    void setSortKey(int column, double key) { setData(column, SortKeyRole, key); }

    bool operator<(const QTreeWidgetItem& other) const override;
};
