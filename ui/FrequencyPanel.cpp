/*
 * Lists the bytes that occur in the source with their counts and table entries, and names the
 * neighbours of the chosen one. update() rebuilds the list at once while the panel is visible,
 * otherwise when it is next shown. Choosing a row leads to describe(), which uses the pair counts
 * if they are there and otherwise starts countNeighbours(); finishCounting() then takes the result
 * over and describes the byte again. A coming change of the text drops the pair counts, while a
 * change of the table keeps them, since they count bytes and not entries.
 */
#include "ui/FrequencyPanel.h"

#include "analysis/ByteStatistics.h"
#include "ui/BackgroundWork.h"
#include "ui/CellGrid.h"
#include "ui/ShownText.h"
#include "ui/SortableItem.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The byte's number is kept in the row's data, so a row can be identified without parsing its text
// and wherever sorting has put it.
constexpr int CodeRole = Qt::UserRole;
// How many neighbours the panel names on each side.
constexpr std::size_t ShownNeighbours = 5;
// The counting looks at its cancel flag after each piece of this many bytes.
constexpr std::size_t CountingPieceBytes = std::size_t{1} << 20;

QString Neighbours(const std::vector<ByteStatistics::Neighbour>& neighbours,
                   const SubstitutionTable& table)
{
    QStringList named;
    // Takes the first ones in the order given, fewer if there are not enough; each reads like "08
    // «␣» ×12".
    for (std::size_t i = 0; i < std::min(neighbours.size(), ShownNeighbours); ++i) {
        const ByteStatistics::Neighbour& n = neighbours[i];
        named << QStringLiteral("%1 «%2» ×%3")
                     .arg(HexByte(n.byte), ShownEntry(table.entry(n.byte)),
                          QString::number(n.count));
    }
    return named.isEmpty() ? QStringLiteral("—") : named.join(QStringLiteral(", "));
}

QString OriginName(TableChanges::Origin origin)
{
    switch (origin) {
    case TableChanges::Origin::StartUp:
        return QStringLiteral("с запуска");
    case TableChanges::Origin::Hand:
        return QStringLiteral("вручную");
    case TableChanges::Origin::Found:
        return QStringLiteral("подбор");
    case TableChanges::Origin::Command:
        return QStringLiteral("команда");
    }
    return {};
}

// A byte and its entry: "08 «␣»".
QString Named(std::uint8_t code, const SubstitutionTable& table)
{
    return QStringLiteral("%1 «%2»").arg(HexByte(code), ShownEntry(table.entry(code)));
}

} // namespace

// The text whose neighbours are counted, copied when the counting starts, and the counts.
struct FrequencyPanel::Counting
{
    std::string text;
    // Shared so that the panel can keep the counts after this object and its copy of the text are
    // gone.
    std::shared_ptr<ByteStatistics> pairs = std::make_shared<ByteStatistics>();
};

FrequencyPanel::FrequencyPanel(const TableChanges& changes, const TextPane& source, CellGrid& cells,
                               QWidget* parent)
    : QWidget(parent), m_changes(changes), m_source(source), m_cells(cells)
{
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Байт"), QStringLiteral("Код"), QStringLiteral("Число"),
                             QStringLiteral("%"), QStringLiteral("Значение"),
                             QStringLiteral("Откуда")});
    m_list->headerItem()->setToolTip(
        EntryColumn, QStringLiteral("∅ — пустое значение, ␣ — пробел, \\t — табуляция, \\r и "
                                    "\\n — концы строк, \\xHH — другие управляющие коды"));
    m_list->headerItem()->setToolTip(
        OriginColumn,
        QStringLiteral("вручную — набрано в ячейке; подбор — из угаданного набора или слова; "
                       "команда — из предустановки, кодировки или файла набора; с запуска — "
                       "как было при запуске"));
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(CountColumn, Qt::DescendingOrder);
    m_list->header()->setStretchLastSection(true);
    m_neighbours = new QLabel(this);
    m_neighbours->setWordWrap(true);
    m_neighbours->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_stopCounting = new QPushButton(QStringLiteral("Стоп"), this);
    m_stopCounting->setToolTip(QStringLiteral("Не считать соседей"));
    m_stopCounting->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* below = new QHBoxLayout;
    below->addWidget(m_neighbours, 1);
    below->addWidget(m_stopCounting, 0, Qt::AlignTop);
    layout->addLayout(below);

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { choose(row); });
    const auto changed = [this] {
        m_stale = true;
        if (isVisible())
            update();
    };
    connect(m_stopCounting, &QPushButton::clicked, this, [this] {
        if (m_counting != nullptr)
            m_counting->stop();
    });
    // Typing into the pane changes the pairs too.
    connect(&source, &TextPane::textAboutToChange, this, &FrequencyPanel::dropNeighbours);
    connect(&source, &TextPane::textReplaced, this, changed);
    connect(&changes, &TableChanges::changed, this, changed);
}

// Defined here, where Counting and BackgroundWork are complete types, which the smart pointers to
// them may need for their destruction.
FrequencyPanel::~FrequencyPanel() = default;

// Gives null when the byte does not occur in the text and so has no row.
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
    QWidget::showEvent(event);
    if (m_stale)
        update();
}

// Hides QWidget::update(): calling it on the panel rebuilds the rows instead of asking for a
// repaint.
void FrequencyPanel::update()
{
    m_stale = false;
    const QTreeWidgetItem* current = m_list->currentItem();
    // Read before clear() deletes the rows. No choice is -1, because 0 is itself a byte that can
    // be chosen.
    const int chosen = current != nullptr ? current->data(HexColumn, CodeRole).toInt() : -1;
    const ByteCounts& counts = m_source.byteCounts();
    const std::size_t total = m_source.bytes().size();
    const SubstitutionTable& table = m_changes.table();

    // Sorting waits until the list is whole: each row added would sort it again.
    m_list->setSortingEnabled(false);
    m_list->clear();
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        // Skipping absent bytes also keeps the division below sound: a byte that was counted means
        // the text is not empty. A byte found 50 times in 400 gets a share of 12.50.
        if (counts[code] == 0)
            continue;
        auto* row = new SortableItem(m_list);
        const double share = 100.0 * static_cast<double>(counts[code]) / static_cast<double>(total);
        row->setData(HexColumn, CodeRole, code);
        row->setText(HexColumn, HexByte(code));
        // Sort keys are numbers so that the columns order by value; compared as text, "10" would
        // come before "9".
        row->setSortKey(HexColumn, code);
        row->setText(CodeColumn, QString::number(code));
        row->setSortKey(CodeColumn, code);
        row->setText(CountColumn, QString::number(counts[code]));
        row->setSortKey(CountColumn, static_cast<double>(counts[code]));
        row->setText(ShareColumn, QString::number(share, 'f', 2));
        row->setSortKey(ShareColumn, share);
        row->setText(EntryColumn, ShownEntry(table.entry(static_cast<std::uint8_t>(code))));
        row->setText(OriginColumn, OriginName(m_changes.origin(code)));
        for (int column : {CodeColumn, CountColumn, ShareColumn})
            row->setTextAlignment(column, Qt::AlignRight);
    }
    m_list->setSortingEnabled(true);
    // The origin column is left out: it is the last section, which stretches over the remaining
    // width.
    for (int column = HexColumn; column <= EntryColumn; ++column)
        m_list->resizeColumnToContents(column);
    // Choosing the row again would highlight its cell, which only the user's choice does.
    const QSignalBlocker quiet(m_list);
    if (QTreeWidgetItem* row = chosen >= 0 ? rowOf(chosen) : nullptr) {
        m_list->setCurrentItem(row);
        // Called directly, since the blocked signal does not reach choose(). It renews the text
        // with the present table and starts a count if the pairs were dropped.
        describe(static_cast<std::uint8_t>(chosen));
    } else {
        // Tells finishCounting() that no byte is waiting for its neighbours.
        m_described = -1;
        m_neighbours->clear();
    }
}

void FrequencyPanel::choose(QTreeWidgetItem* row)
{
    // The signal also comes without a row, as when the list is cleared.
    if (row == nullptr)
        return;
    const auto code = static_cast<std::uint8_t>(row->data(HexColumn, CodeRole).toInt());
    m_cells.highlight(code);
    describe(code);
}

void FrequencyPanel::describe(std::uint8_t code)
{
    // Set before anything else because a count may still be running: if the user goes from one
    // byte to another meanwhile, finishCounting() fills in the one chosen last.
    m_described = code;
    const SubstitutionTable& table = m_changes.table();
    const QString named = Named(code, table);
    if (m_pairs != nullptr) {
        m_neighbours->setText(QStringLiteral("%1\nперед ним: %2\nпосле него: %3")
                                  .arg(named, Neighbours(m_pairs->Before(code), table),
                                       Neighbours(m_pairs->After(code), table)));
        return;
    }
    m_neighbours->setText(named + QStringLiteral("\nсоседи считаются…"));
    countNeighbours();
}

void FrequencyPanel::countNeighbours()
{
    // One run serves every byte, as it counts the pairs of the whole text, so a second choice just
    // waits for it.
    if (m_counting != nullptr)
        return;
    // The text is copied: the pane's may change while the counting runs.
    m_counted = std::make_shared<Counting>();
    m_counted->text = m_source.bytes();
    m_stopCounting->show();
    m_counting = std::make_unique<BackgroundWork>(
        [counted = m_counted](const std::atomic<bool>& cancel) {
            const std::string_view text = counted->text;
            // A text of 2.5 MiB is added in pieces starting at 0, 1 and 2 MiB; substr() cuts the
            // last one to the half that is left.
            for (std::size_t at = 0; at < text.size() && !cancel; at += CountingPieceBytes)
                counted->pairs->Add(text.substr(at, CountingPieceBytes));
        },
        nullptr);
    connect(m_counting.get(), &BackgroundWork::finished, this, &FrequencyPanel::finishCounting);
}

void FrequencyPanel::finishCounting()
{
    // Moved into locals so that the members are already empty when neighboursCounted is emitted
    // and a new count can start; the work itself lives until the end of this method, since
    // isStopping() is still asked.
    const std::unique_ptr<BackgroundWork> counting = std::move(m_counting);
    const std::shared_ptr<Counting> counted = std::move(m_counted);
    m_stopCounting->hide();
    // A stopped run has seen only part of the text, so its counts are not taken.
    if (!counting->isStopping())
        m_pairs = counted->pairs;
    // describe() finds the pairs here and writes them at once. After a stop it must not be called,
    // for without pairs it would start the count again; choosing a row later does just that.
    if (m_pairs != nullptr && m_described >= 0)
        describe(static_cast<std::uint8_t>(m_described));
    else if (m_described >= 0)
        m_neighbours->setText(Named(static_cast<std::uint8_t>(m_described), m_changes.table()) +
                              QStringLiteral("\nсоседи не сосчитаны: остановлено."));
    emit neighboursCounted();
}

// The counts and the run in progress go together, as both belong to the text before the change.
// With m_pairs and m_counting empty, the next describe() starts a fresh count.
void FrequencyPanel::dropNeighbours()
{
    m_counting.reset();
    m_counted.reset();
    m_pairs.reset();
    m_stopCounting->hide();
}
