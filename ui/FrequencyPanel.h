#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

class BackgroundWork;
class ByteStatistics;
class CellGrid;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TableChanges;
class TextPane;

// The bytes of the source and how often each occurs: the byte in hex and decimal, its count,
// its share, the entry in force (an empty one and a space marked) and where it comes from,
// sortable by any column. Choosing a byte highlights its
// cell and names the bytes that stand most often before and after it. The list follows every
// load and every change of the table while it is shown. The neighbours are counted in the
// background, once per text, and "Стоп" ends the counting.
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
        // Where the entry comes from: by hand, a guess or a crib, a command, the start.
        OriginColumn,
    };

    FrequencyPanel(const TableChanges& changes, const TextPane& source, CellGrid& cells,
                   QWidget* parent);
    ~FrequencyPanel() override;

    QTreeWidget* list() const { return m_list; }
    QLabel* neighbours() const { return m_neighbours; }
    QPushButton* stopCountingButton() const { return m_stopCounting; }
    bool isCountingNeighbours() const { return m_counting != nullptr; }
    // The row of a byte; nullptr when the byte does not occur.
    QTreeWidgetItem* rowOf(int code) const;

signals:
    // The counting of the neighbours ended: finished or stopped.
    void neighboursCounted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Counting;
    void update();
    void choose(QTreeWidgetItem* row);
    void describe(std::uint8_t code);
    void countNeighbours();
    void finishCounting();
    void dropNeighbours();

    const TableChanges& m_changes;
    const TextPane& m_source;
    CellGrid& m_cells;
    QTreeWidget* m_list = nullptr;
    QLabel* m_neighbours = nullptr;
    QPushButton* m_stopCounting = nullptr;
    // The pairs of neighbouring bytes in the source as it is; none until they are counted.
    std::shared_ptr<const ByteStatistics> m_pairs;
    std::shared_ptr<Counting> m_counted;
    std::unique_ptr<BackgroundWork> m_counting;
    // The byte whose neighbours the label names, -1 for none.
    int m_described = -1;
    // Changes seen while the panel was hidden, shown when it is shown.
    bool m_stale = true;
};
