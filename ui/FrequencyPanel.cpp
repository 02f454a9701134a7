/*
 * Lists the bytes that occur in the source and describes the chosen one by its neighbours. A new
 * source text or a changed table marks the list stale; update() rebuilds it at once when the panel
 * is visible, otherwise showEvent() does so later. Rows are recognised by the code stored in
 * HexColumn, since sorting moves them. A choice by the user goes through choose(), which also
 * highlights the cell, while a rebuild restores the chosen row with signals blocked and calls
 * describe() directly.
 */
#include "ui/FrequencyPanel.h"

#include "analysis/ByteStatistics.h"
#include "ui/CellGrid.h"
#include "ui/ShownText.h"
#include "ui/SortableItem.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The item data role under which HexColumn keeps the byte as a number.
constexpr int CodeRole = Qt::UserRole;
// How many neighbours the panel names on each side.
constexpr std::size_t ShownNeighbours = 5;

// Takes the neighbours from the front in the order given, so the caller has to pass the most
// frequent first.
QString Neighbours(const std::vector<ByteStatistics::Neighbour>& neighbours,
                   const SubstitutionTable& table)
{
    QStringList named;
    for (std::size_t i = 0; i < std::min(neighbours.size(), ShownNeighbours); ++i) {
        const ByteStatistics::Neighbour& n = neighbours[i];
        // One arg() call with three strings replaces all places at once, so an entry that itself
        // contains something like %3 is left as it is.
        named << QStringLiteral("%1 «%2» ×%3")
                     .arg(HexByte(n.byte), ShownText(table.entry(n.byte)),
                          QString::number(n.count));
    }
    return named.isEmpty() ? QStringLiteral("—") : named.join(QStringLiteral(", "));
}

} // namespace

FrequencyPanel::FrequencyPanel(const TableChanges& changes, const TextPane& source, CellGrid& cells,
                               QWidget* parent)
    : QWidget(parent), m_changes(changes), m_source(source), m_cells(cells)
{
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Байт"), QStringLiteral("Код"), QStringLiteral("Число"),
                             QStringLiteral("%"), QStringLiteral("Значение")});
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(CountColumn, Qt::DescendingOrder);
    m_list->header()->setStretchLastSection(true);
    m_neighbours = new QLabel(this);
    m_neighbours->setWordWrap(true);
    m_neighbours->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_neighbours);

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { choose(row); });
    // Setting the flag is all that happens while the panel is hidden, so several changes in a row
    // cost one rebuild when it is shown.
    const auto changed = [this] {
        m_stale = true;
        if (isVisible())
            update();
    };
    connect(&source, &TextPane::textReplaced, this, changed);
    connect(&changes, &TableChanges::changed, this, changed);
}

QTreeWidgetItem* FrequencyPanel::rowOf(int code) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->data(HexColumn, CodeRole).toInt() == code)
            return row;
    }
    return nullptr;
}

void FrequencyPanel::showEvent(QShowEvent* event)
{
    // The base class handles the event first; the list is then rebuilt only if something changed
    // since the last update().
    QWidget::showEvent(event);
    if (m_stale)
        update();
}

// Hides QWidget::update(): a call from this class rebuilds the list instead of asking for a
// repaint.
void FrequencyPanel::update()
{
    m_stale = false;
    const QTreeWidgetItem* current = m_list->currentItem();
    // Read before the list is cleared. -1 stands for no row, because 0 is a valid byte.
    const int chosen = current != nullptr ? current->data(HexColumn, CodeRole).toInt() : -1;
    const ByteCounts& counts = m_source.byteCounts();
    const std::size_t total = m_source.bytes().size();
    const SubstitutionTable& table = m_changes.table();

    // Sorting waits until the list is whole: each row added would sort it again.
    m_list->setSortingEnabled(false);
    // If a row was current, this reports a change to no row, which choose() ignores.
    m_list->clear();
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        // Besides leaving out absent bytes, this keeps an empty source from reaching the division
        // by `total` below.
        if (counts[code] == 0)
            continue;
        auto* row = new SortableItem(m_list);
        // A percentage: 50 of 400 bytes give 12.5, shown as 12.50, while the sort key keeps the
        // unrounded value.
        const double share = 100.0 * static_cast<double>(counts[code]) / static_cast<double>(total);
        row->setData(HexColumn, CodeRole, code);
        row->setText(HexColumn, HexByte(code));
        row->setSortKey(HexColumn, code);
        row->setText(CodeColumn, QString::number(code));
        // The numeric key is there because as text "10" would come before "9".
        row->setSortKey(CodeColumn, code);
        row->setText(CountColumn, QString::number(counts[code]));
        row->setSortKey(CountColumn, static_cast<double>(counts[code]));
        row->setText(ShareColumn, QString::number(share, 'f', 2));
        row->setSortKey(ShareColumn, share);
        row->setText(EntryColumn, ShownText(table.entry(static_cast<std::uint8_t>(code))));
        for (int column : {CodeColumn, CountColumn, ShareColumn})
            row->setTextAlignment(column, Qt::AlignRight);
    }
    // Turning sorting on again sorts the whole list once, by the column and direction the header
    // still shows, so the user's order survives a rebuild.
    m_list->setSortingEnabled(true);
    for (int column = HexColumn; column < EntryColumn; ++column)
        m_list->resizeColumnToContents(column);
    // Choosing the row again would highlight its cell, which only the user's choice does.
    const QSignalBlocker quiet(m_list);
    // The neighbours are described again because the text or the entries may have changed. If the
    // byte no longer occurs, rowOf() finds no row and the description is cleared.
    if (QTreeWidgetItem* row = chosen >= 0 ? rowOf(chosen) : nullptr) {
        m_list->setCurrentItem(row);
        describe(static_cast<std::uint8_t>(chosen));
    } else {
        m_neighbours->clear();
    }
}

void FrequencyPanel::choose(QTreeWidgetItem* row)
{
    // Clearing the list reports a change to no row; the highlight and the description then stay as
    // they are.
    if (row == nullptr)
        return;
    const auto code = static_cast<std::uint8_t>(row->data(HexColumn, CodeRole).toInt());
    m_cells.highlight(code);
    describe(code);
}

void FrequencyPanel::describe(std::uint8_t code)
{
    // Counted anew from the whole source on each call, so there is no second set of counts to keep
    // in step with the text; the cost grows with its length.
    ByteStatistics statistics;
    statistics.Add(m_source.bytes());
    const SubstitutionTable& table = m_changes.table();
    m_neighbours->setText(QStringLiteral("%1 «%2»\nперед ним: %3\nпосле него: %4")
                              .arg(HexByte(code), ShownText(table.entry(code)),
                                   Neighbours(statistics.Before(code), table),
                                   Neighbours(statistics.After(code), table)));
}
