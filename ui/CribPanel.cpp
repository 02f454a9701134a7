/*
 * Finds the places in the raw source where a typed word could stand and turns a chosen one into
 * table entries. search() fills m_matches and builds the rows; each row carries its index into
 * m_matches, by which showChosen() and applyChosen() get back to the match. The rows and m_matches
 * therefore have to be emptied or rebuilt together. Applying goes through TableChanges and then
 * searches again, so that the list agrees with the new table.
 */
#include "ui/CribPanel.h"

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
// The item data role under which a row's first column keeps its index into m_matches.
constexpr int MatchRole = Qt::UserRole;

std::string Decoded(std::string_view bytes, const SubstitutionTable& table)
{
    std::string decoded;
    // char may be signed, so the cast keeps bytes from 0x80 up from turning negative: 0xE0 would
    // be -32 and has to reach the table as 224.
    for (const char b : bytes)
        decoded += table.entry(static_cast<std::uint8_t>(b));
    return decoded;
}

} // namespace

CribPanel::CribPanel(TableChanges& changes, TextPane& source, QWidget* parent)
    : QWidget(parent), m_changes(changes), m_source(source)
{
    m_word = new QLineEdit(this);
    m_word->setPlaceholderText(QStringLiteral("Слово или фраза из текста"));
    m_word->setValidator(new StoredTextValidator(m_word));
    m_steps = new QCheckBox(QStringLiteral("и те же шаги между кодами"), this);
    m_steps->setToolTip(QStringLiteral("Для наборов, где буквы идут в порядке алфавита"));
    m_search = new QPushButton(QStringLiteral("Искать"), this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Место"), QStringLiteral("Значения"),
                             QStringLiteral("Противоречит"), QStringLiteral("Текст вокруг")});
    m_list->header()->setStretchLastSection(true);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_status = new QLabel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_word, 0, 0);
    layout->addWidget(m_search, 0, 1);
    layout->addWidget(m_steps, 1, 0, 1, 2);
    layout->addWidget(m_list, 2, 0, 1, 2);
    layout->addWidget(m_status, 3, 0);
    layout->addWidget(m_apply, 3, 1);

    connect(m_search, &QPushButton::clicked, this, &CribPanel::search);
    connect(m_word, &QLineEdit::returnPressed, this, &CribPanel::search);
    connect(m_apply, &QPushButton::clicked, this, &CribPanel::applyChosen);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CribPanel::showChosen);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CribPanel::applyChosen);
    // The places listed are places in the text that was searched.
    connect(&source, &TextPane::textReplaced, this, [this] {
        // Clearing the list takes away its current row, and showChosen() then runs with none and
        // returns. The rows go before the matches, so no row is left pointing at a match that is
        // gone.
        m_list->clear();
        m_matches.clear();
        m_status->clear();
    });
}

void CribPanel::search()
{
    const std::string word = FromWidgetText(m_word->text());
    const std::string& text = m_source.bytes();
    const SubstitutionTable& table = m_changes.table();
    CribOptions options;
    options.equalSteps = m_steps->isChecked();
    // An empty word is not passed to the search; it gives an empty list and a count of 0.
    m_matches = word.empty()
                    ? std::vector<CribMatch>()
                    : FindCribMatches(text, word, table, m_changes.givenEntries(), options);
    // Kept apart from the field, which may be edited before a row is chosen: the selection in the
    // source has to span the word that was searched for.
    m_wordLength = word.size();

    m_list->clear();
    for (std::size_t i = 0; i < std::min(m_matches.size(), MaxListed); ++i) {
        const CribMatch& match = m_matches[i];
        // The offset is unsigned, so it is compared before subtracting: a match at 40 takes its
        // context from 24, one at 5 from 0.
        const std::size_t from = match.offset >= ContextBytes ? match.offset - ContextBytes : 0;
        // Cut off at the end of the text: with 50 bytes, a word of 6 at 40 would reach 62, so `to`
        // is 50 and 4 bytes follow the match.
        const std::size_t to = std::min(text.size(), match.offset + word.size() + ContextBytes);
        const std::string_view view(text);
        QStringList entries;
        for (const CribMatch::Entry& entry : match.entries)
            entries << HexByte(entry.byte) + QLatin1Char('=') +
                           ShownText(OneCharText(entry.character));
        QStringList contradicted;
        for (const std::uint8_t byte : match.contradicted)
            contradicted << HexByte(byte);

        auto* row = new QTreeWidgetItem(m_list);
        row->setData(PlaceColumn, MatchRole, static_cast<qulonglong>(i));
        row->setText(PlaceColumn, QString::number(match.offset));
        // Three slices are decoded apart so that the brackets enclose exactly the match. In the
        // example of 50 bytes they are 24 to 39, 40 to 45 and 46 to 49. The last length stays
        // non-negative as long as the match lies wholly inside the text.
        row->setText(ContextColumn,
                     ShownText(Decoded(view.substr(from, match.offset - from), table)) +
                         QStringLiteral(" [") +
                         ShownText(Decoded(view.substr(match.offset, word.size()), table)) +
                         QStringLiteral("] ") +
                         ShownText(Decoded(view.substr(match.offset + word.size(),
                                                       to - match.offset - word.size()),
                                           table)));
        row->setText(EntriesColumn, entries.join(QLatin1Char(' ')));
        row->setText(ContradictionColumn, contradicted.join(QLatin1Char(' ')));
        if (match.contradicts()) {
            // An item's colour is set per column, so a contradicting row needs it in each of them.
            for (int column = 0; column < m_list->columnCount(); ++column)
                row->setForeground(column, QColor(170, 0, 0));
        }
    }
    // ContextColumn is left out because it is the last one and stretches over the remaining width.
    for (int column = PlaceColumn; column < ContextColumn; ++column)
        m_list->resizeColumnToContents(column);
    QString status = QStringLiteral("Совпадений: %1").arg(m_matches.size());
    // The count above covers all matches, listed or not: for 1500 it says 1500 and adds that the
    // first 1000 are shown.
    if (m_matches.size() > MaxListed)
        status += QStringLiteral(", показаны первые %1").arg(MaxListed);
    m_status->setText(status);
    // Making the first row current triggers showChosen(), so a search that finds something also
    // selects its first match in the source.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CribPanel::showChosen()
{
    const QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr)
        return;
    const CribMatch& match = m_matches[row->data(PlaceColumn, MatchRole).toULongLong()];
    m_source.selectRange({match.offset, match.offset + m_wordLength});
}

void CribPanel::applyChosen()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr)
        return;
    // The position is remembered because search() below deletes the row itself.
    const int chosen = m_list->indexOfTopLevelItem(row);
    // A copy, so that nothing that replaces m_matches while the table is being changed can leave
    // the lambda with a dangling reference.
    const CribMatch match = m_matches[row->data(PlaceColumn, MatchRole).toULongLong()];
    m_changes.apply(
        [&match](SubstitutionTable& table) {
            // Collects the bytes whose entries were set, including those that already had the same
            // value, as the result handed back to TableChanges.
            TableChanges::Cells written;
            for (const CribMatch::Entry& entry : match.entries) {
                table.setEntry(entry.byte, OneCharText(entry.character));
                written.set(entry.byte);
            }
            return written;
        },
        TableChanges::Output::Refresh, TableChanges::Writer::User);
    // What the list showed was decoded through the table as it was.
    search();
    // search() has made the first row current; this goes back to the former position. The search
    // reads the field and the option anew, so the row there may be another match. If the list has
    // become too short, topLevelItem() gives nullptr and the first row stays current.
    if (QTreeWidgetItem* again = m_list->topLevelItem(chosen))
        m_list->setCurrentItem(again);
}
