#pragma once

#include <QWidget>

#include <cstdint>

class CellGrid;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TableChanges;
class TextPane;

// The bytes of the source and how often each occurs: the byte in hex and decimal, its count,
// its share and the entry in force, sortable by any column. Choosing a byte highlights its
// cell and names the bytes that stand most often before and after it. The list follows every
// load and every change of the table while it is shown.
class FrequencyPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrequencyPanel)

public:
    enum Column
    {
        HexColumn,
        CodeColumn,
        CountColumn,
        ShareColumn,
        EntryColumn,
    };

    FrequencyPanel(const TableChanges& changes, const TextPane& source, CellGrid& cells,
                   QWidget* parent);

    QTreeWidget* list() const { return m_list; }
    QLabel* neighbours() const { return m_neighbours; }
    // The row of a byte; nullptr when the byte does not occur.
    QTreeWidgetItem* rowOf(int code) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();
    void choose(QTreeWidgetItem* row);
    void describe(std::uint8_t code);

    const TableChanges& m_changes;
    const TextPane& m_source;
    CellGrid& m_cells;
    QTreeWidget* m_list = nullptr;
    QLabel* m_neighbours = nullptr;
    // Changes seen while the panel was hidden, shown when it is shown.
    bool m_stale = true;
};
