/*
 * Searches a copy of the source for a word's pattern in the background, lists the matches, and
 * writes a chosen match's entries into the substitution table. startSearch() fills a Search that
 * the panel and the work share; finish() moves it from m_running to m_listed and builds the rows
 * from it. A row holds just an index into m_listed->matches, so the rows and m_listed have to be
 * replaced or cleared together. Until a new search ends, the rows of the last one stay listed and
 * can still be applied.
 */
#include "ui/CribPanel.h"

#include "ui/BackgroundWork.h"
#include "ui/ShownText.h"
#include "ui/StoredTextValidator.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Characters of decoded text shown on each side of a match.
constexpr std::size_t ContextBytes = 16;
// The row's index into m_listed->matches, kept in PlaceColumn.
constexpr int MatchRole = Qt::UserRole;

std::string Decoded(std::string_view bytes, const SubstitutionTable& table)
{
    std::string decoded;
    // The cast matters where char is signed: byte 0xC0 would otherwise arrive as -64 instead of
    // 192.
    for (const char b : bytes)
        decoded += table.entry(static_cast<std::uint8_t>(b));
    return decoded;
}

} // namespace

// What a search looks at, taken when it starts, and what it found.
struct CribPanel::Search
{
    std::string text;
    std::string word;
    SubstitutionTable table;
    TableChanges::Cells given;
    // The work itself sets `cancel`, to a flag that its BackgroundWork passes in; applyChosen()
    // later reads just equalSteps.
    CribOptions options;
    std::vector<CribMatch> matches;
};

CribPanel::CribPanel(TableChanges& changes, TextPane& source, QWidget* parent)
    : QWidget(parent), m_changes(changes), m_source(source)
{
    m_word = new QLineEdit(this);
    m_word->setPlaceholderText(QStringLiteral("Слово или фраза из текста"));
    m_word->setValidator(new StoredTextValidator(m_word));
    m_steps = new QCheckBox(QStringLiteral("и те же шаги между кодами"), this);
    m_steps->setToolTip(QStringLiteral("Для наборов, где буквы идут в порядке алфавита"));
    m_search = new QPushButton(QStringLiteral("Искать"), this);
    m_stop = new QPushButton(QStringLiteral("Стоп"), this);
    m_stop->setEnabled(false);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Место"), QStringLiteral("hex"),
                             QStringLiteral("Значения"), QStringLiteral("Противоречит"),
                             QStringLiteral("Текст вокруг")});
    m_list->header()->setStretchLastSection(true);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_status = new QLabel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_word, 0, 0);
    layout->addWidget(m_search, 0, 1);
    layout->addWidget(m_stop, 0, 2);
    layout->addWidget(m_steps, 1, 0, 1, 3);
    layout->addWidget(m_list, 2, 0, 1, 3);
    layout->addWidget(m_status, 3, 0);
    layout->addWidget(m_apply, 3, 1, 1, 2);

    connect(m_search, &QPushButton::clicked, this, &CribPanel::search);
    connect(m_stop, &QPushButton::clicked, this, &CribPanel::stop);
    connect(m_word, &QLineEdit::returnPressed, this, &CribPanel::search);
    connect(m_apply, &QPushButton::clicked, this, &CribPanel::applyChosen);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CribPanel::showChosen);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CribPanel::applyChosen);
    // The places listed are places in the text that was searched.
    connect(&source, &TextPane::textReplaced, this, [this] {
        // The search is dropped without ended() being emitted, so the button and the status are
        // put back here and not in finish().
        m_run.reset();
        m_running.reset();
        m_stop->setEnabled(false);
        clear();
        m_status->clear();
    });
}

// Defined here because the header only declares BackgroundWork, and unique_ptr needs the whole
// type to delete it.
CribPanel::~CribPanel() = default;

void CribPanel::search()
{
    startSearch(FromWidgetText(m_word->text()), m_steps->isChecked(), 0);
}

// `chooseAfter` is the row to make current once the matches are listed: 0 for a new search, the
// applied row when applyChosen() repeats one.
void CribPanel::startSearch(std::string word, bool equalSteps, int chooseAfter)
{
    // The text is copied: the pane's may change while the search runs.
    auto running = std::make_shared<Search>();
    running->text = m_source.bytes();
    running->word = std::move(word);
    // The table and the given entries are copies too, so edits made during the search do not reach
    // it.
    running->table = m_changes.table();
    running->given = m_changes.givenEntries();
    running->options.equalSteps = equalSteps;
    m_run.reset();
    m_running = running;
    m_chooseAfter = chooseAfter;
    m_status->setText(QStringLiteral("Ищется…"));
    m_stop->setEnabled(true);
    // The lambda holds its own shared_ptr and not `this`: its Search stays alive even when
    // m_running is replaced, and no widget is touched from the work.
    m_run = std::make_unique<BackgroundWork>(
        [running](const std::atomic<bool>& cancel) {
            // An empty word leaves `matches` empty, and finish() then reports 0 matches as for any
            // other search.
            if (running->word.empty())
                return;
            running->options.cancel = &cancel;
            running->matches = FindCribMatches(running->text, running->word, running->table,
                                               running->given, running->options);
        },
        nullptr);
    connect(m_run.get(), &BackgroundWork::finished, this, &CribPanel::finish);
}

// m_run stays set after this, so isSearching() holds until finish() takes the run and clears the
// list.
void CribPanel::stop()
{
    if (m_run != nullptr)
        m_run->stop();
}

void CribPanel::finish()
{
    // Moved out first, so that isSearching() is already false when ended() is emitted, and a
    // search started from a handler of that signal is not overwritten here.
    const std::unique_ptr<BackgroundWork> run = std::move(m_run);
    m_stop->setEnabled(false);
    if (run->isStopping()) {
        clear();
        m_status->setText(QStringLiteral("Остановлено: поиск прерван."));
    } else {
        // Has to come before listMatches(), which reads everything but the table from m_listed.
        m_listed = std::move(m_running);
        listMatches();
        // The rows are made: the copy of the text is not needed any more.
        std::string().swap(m_listed->text);
    }
    m_running.reset();
    emit ended();
}

void CribPanel::clear()
{
    m_list->clear();
    m_listed.reset();
}

void CribPanel::listMatches()
{
    const std::vector<CribMatch>& matches = m_listed->matches;
    const std::string_view text = m_listed->text;
    const std::size_t wordLength = m_listed->word.size();
    // The table as it is now, not the copy the search used, so the context shows edits made
    // meanwhile.
    const SubstitutionTable& table = m_changes.table();
    m_list->clear();
    for (std::size_t i = 0; i < std::min(matches.size(), MaxListed); ++i) {
        const CribMatch& match = matches[i];
        // Offsets are unsigned, so the subtraction is made only where it cannot wrap: offset 100
        // gives 84, offset 5 gives 0.
        const std::size_t from = match.offset >= ContextBytes ? match.offset - ContextBytes : 0;
        // For a word of 6 at offset 100 this is 122, or 110 in a text of 110 bytes, which leaves 4
        // bytes after the match.
        const std::size_t to = std::min(text.size(), match.offset + wordLength + ContextBytes);
        QStringList entries;
        for (const CribMatch::Entry& entry : match.entries)
            entries << HexByte(entry.byte) + QLatin1Char('=') +
                           ShownEntry(OneCharText(entry.character));
        QStringList contradicted;
        for (const std::uint8_t byte : match.contradicted)
            contradicted << HexByte(byte);

        auto* row = new QTreeWidgetItem(m_list);
        row->setData(PlaceColumn, MatchRole, static_cast<qulonglong>(i));
        row->setText(PlaceColumn, QString::number(match.offset));
        row->setText(HexPlaceColumn, HexOffset(match.offset));
        // The raw bytes are sliced before decoding, since offsets count source bytes: those before
        // the match, the match in brackets, those after it.
        row->setText(ContextColumn,
                     ShownText(Decoded(text.substr(from, match.offset - from), table)) +
                         QStringLiteral(" [") +
                         ShownText(Decoded(text.substr(match.offset, wordLength), table)) +
                         QStringLiteral("] ") +
                         ShownText(Decoded(
                             text.substr(match.offset + wordLength, to - match.offset - wordLength),
                             table)));
        row->setText(EntriesColumn, entries.join(QLatin1Char(' ')));
        row->setText(ContradictionColumn, contradicted.join(QLatin1Char(' ')));
        if (match.contradicts()) {
            for (int column = 0; column < m_list->columnCount(); ++column)
                row->setForeground(column, QColor(170, 0, 0));
        }
    }
    // ContextColumn is last in the enum and stretches, so only the columns before it are fitted to
    // their contents.
    for (int column = PlaceColumn; column < ContextColumn; ++column)
        m_list->resizeColumnToContents(column);
    // The count covers all matches: 2500 of them give 2500 here, with a note that the first 1000
    // are shown.
    QString status = QStringLiteral("Совпадений: %1").arg(matches.size());
    if (matches.size() > MaxListed)
        status += QStringLiteral(", показаны первые %1").arg(MaxListed);
    m_status->setText(status);
    // topLevelItem() gives null for a row past the end: if row 7 was applied and 5 rows are left,
    // the first is chosen. Making a row current also runs showChosen(), which selects its place in
    // the source.
    if (QTreeWidgetItem* row = m_list->topLevelItem(m_chooseAfter))
        m_list->setCurrentItem(row);
    else if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CribPanel::showChosen()
{
    const QTreeWidgetItem* row = m_list->currentItem();
    // There is no current row while the list is being emptied.
    if (row == nullptr || m_listed == nullptr)
        return;
    const CribMatch& match = m_listed->matches[row->data(PlaceColumn, MatchRole).toULongLong()];
    m_source.selectRange({match.offset, match.offset + m_listed->word.size()});
}

void CribPanel::applyChosen()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr || m_listed == nullptr)
        return;
    // Taken before the change, because the repeated search builds new rows.
    const int chosen = m_list->indexOfTopLevelItem(row);
    const CribMatch match = m_listed->matches[row->data(PlaceColumn, MatchRole).toULongLong()];
    m_changes.apply(
        [&match](SubstitutionTable& table) {
            // Collects the bytes whose entries are set below, which the lambda returns to apply().
            TableChanges::Cells written;
            for (const CribMatch::Entry& entry : match.entries) {
                table.setEntry(entry.byte, OneCharText(entry.character));
                written.set(entry.byte);
            }
            return written;
        },
        TableChanges::Output::Refresh, TableChanges::Writer::Crib);
    // What the list showed was decoded through the table as it was, and the entries given
    // have changed: the same search again, and the same row chosen in it.
    startSearch(m_listed->word, m_listed->options.equalSteps, chosen);
}
