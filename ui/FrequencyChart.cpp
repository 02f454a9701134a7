/*
 * Ranks three sets of frequencies and draws them side by side, one column per profile and one row
 * per rank. A change of the text, the table or the language only marks the counts as stale;
 * recount() does the work when ranks() is next read, and since painting, labels, hit testing and
 * the scroll range all read through ranks(), they agree with each other. columnRect() and
 * barRect() supply the geometry for both drawing and mouse lookup, so a change of layout belongs
 * there. A click on a source bar hands its byte to the cell grid.
 */
#include "ui/FrequencyChart.h"

#include "ui/CellGrid.h"
#include "ui/ShownText.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace {

// columnRect() divides the width by this array's size and places a column by the enumerator's
// value, so every profile must be listed here and the values must run from 0 without gaps.
constexpr std::array<FrequencyChart::Profile, 3> Profiles = {FrequencyChart::Profile::Source,
                                                             FrequencyChart::Profile::Language,
                                                             FrequencyChart::Profile::Output};
// Room for the rank's number, and for the labels: "08 «␣»" and "«о»", in characters.
constexpr int RankCharacters = 4;
constexpr int ByteLabelCharacters = 9;
constexpr int CharacterLabelCharacters = 4;

// Takes the share as a fraction of one: 0.1234 gives "12.34 %".
QString Percent(double share)
{
    return QString::number(100.0 * share, 'f', 2) + QStringLiteral(" %");
}

QColor BarColour(FrequencyChart::Profile profile)
{
    switch (profile) {
    case FrequencyChart::Profile::Source:
        return {70, 110, 190};
    case FrequencyChart::Profile::Language:
        return {110, 160, 90};
    case FrequencyChart::Profile::Output:
        return {210, 130, 50};
    }
    return {};
}

QString Title(FrequencyChart::Profile profile)
{
    switch (profile) {
    case FrequencyChart::Profile::Source:
        return QStringLiteral("Текст: байты");
    case FrequencyChart::Profile::Language:
        return QStringLiteral("Язык");
    case FrequencyChart::Profile::Output:
        return QStringLiteral("Вывод");
    }
    return {};
}

} // namespace

const std::vector<RankedCode>& FrequencyChart::Ranks::of(Profile profile) const
{
    switch (profile) {
    case Profile::Source:
        return source;
    case Profile::Language:
        return language;
    case Profile::Output:
        return output;
    }
    return source;
}

FrequencyChart::FrequencyChart(const TextPane& source, const TableChanges& changes, CellGrid& cells,
                               QWidget* parent)
    : QAbstractScrollArea(parent), m_source(source), m_changes(changes), m_cells(cells)
{
    viewport()->setMouseTracking(true);
    connect(&source, &TextPane::textReplaced, this, &FrequencyChart::changed);
    connect(&source, &QsciScintilla::textChanged, this, &FrequencyChart::changed);
    connect(&changes, &TableChanges::changed, this, &FrequencyChart::changed);
}

void FrequencyChart::setLanguage(Language language)
{
    // The language has a flag of its own so that an edit of the text does not rank the model
    // again. changed() is still needed after it, because recount() returns at once unless m_stale
    // is set.
    m_language = language;
    m_languageStale = true;
    changed();
}

// While the chart is hidden only the flag is set, and showEvent() catches up later. While it is
// visible, updateScrollBar() asks for the row count and so recounts at once, which gives the
// repaint a scroll range that fits the new ranks.
void FrequencyChart::changed()
{
    m_stale = true;
    if (isVisible()) {
        updateScrollBar();
        viewport()->update();
    }
}

// Const because it only refreshes the mutable cache behind ranks(); it costs next to nothing when
// nothing has changed.
void FrequencyChart::recount() const
{
    if (!m_stale)
        return;
    m_stale = false;
    // The model is built on its first use, which a window that never shows the chart spares.
    if (m_languageStale) {
        m_languageStale = false;
        // Without a model the profile is left empty: its column keeps the title but gets no bars.
        const LanguageModelResult& model = BuiltInModel(m_language);
        m_ranks.language =
            model.model != nullptr ? RankModelCharacters(*model.model) : std::vector<RankedCode>();
    }
    const ByteCounts& counts = m_source.byteCounts();
    m_ranks.source = RankCounts(counts);
    // The output's profile comes from the source's byte counts put through the table, so no text
    // has to be decoded for it.
    m_ranks.output = RankCounts(DecodedCounts(counts, m_changes.table()));
}

const FrequencyChart::Ranks& FrequencyChart::ranks() const
{
    recount();
    return m_ranks;
}

// The code of a source rank is a byte, which is looked up in the table; in the other profiles it
// is a character, shown as it is. A rank past the profile's end makes at() throw, so callers first
// make sure that the rank has a bar.
QString FrequencyChart::label(Profile profile, std::size_t rank) const
{
    const RankedCode& ranked = ranks().of(profile).at(rank);
    if (profile == Profile::Source)
        return QStringLiteral("%1 «%2»").arg(HexByte(ranked.code),
                                             ShownEntry(m_changes.table().entry(ranked.code)));
    return QStringLiteral("«%1»").arg(ShownEntry(OneCharText(ranked.code)));
}

QString FrequencyChart::description(Profile profile, std::size_t rank) const
{
    const RankedCode& ranked = ranks().of(profile).at(rank);
    if (profile == Profile::Language)
        return QStringLiteral("%1: %2 в языке").arg(label(profile, rank), Percent(ranked.share));
    // All the values go into one arg() call, which fills the places in a single pass: an entry
    // that itself reads "%2" stays text inside the label.
    return QStringLiteral("%1: %2 раз, %3")
        .arg(label(profile, rank), QString::number(ranked.count), Percent(ranked.share));
}

int FrequencyChart::rowHeight() const
{
    return fontMetrics().height() + 4;
}

// One line is taken off for the titles: a viewport 200 high with rows of 20 shows 9 ranks. The
// lower bound of 1 keeps the page step positive in a very low viewport.
int FrequencyChart::rowsOnView() const
{
    return std::max(1, viewport()->height() / rowHeight() - 1);
}

std::size_t FrequencyChart::rowCount() const
{
    const Ranks& all = ranks();
    return std::max({all.source.size(), all.language.size(), all.output.size()});
}

void FrequencyChart::updateScrollBar()
{
    const auto rows = static_cast<int>(rowCount());
    // The last position still fills the view: 100 rows with 9 on view give a maximum of 91, which
    // shows the ranks counted from 0 as 91 to 99.
    verticalScrollBar()->setRange(0, std::max(0, rows - rowsOnView()));
    verticalScrollBar()->setPageStep(rowsOnView());
}

// With digits 8 wide and a viewport of 332, the numbers take 32 and each column 100, so the middle
// one starts at 132 and is 96 wide; the remaining 4 are the gap before the next.
QRect FrequencyChart::columnRect(Profile profile, int line) const
{
    const int numbers = RankCharacters * fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int width = (viewport()->width() - numbers) / static_cast<int>(Profiles.size());
    return {numbers + static_cast<int>(profile) * width, line * rowHeight(), width - 4,
            rowHeight()};
}

QRect FrequencyChart::barRect(Profile profile, std::size_t rank) const
{
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    if (rank < first || rank >= first + static_cast<std::size_t>(rowsOnView()) ||
        rank >= ranks().of(profile).size())
        return {};
    return columnRect(profile, static_cast<int>(rank - first) + 1);
}

// Reverses barRect(): with rows of 20 and no scrolling, y = 65 gives 65 / 20 - 1 = 2, the third
// rank, while a point on the titles gives -1. The two outputs are written only on a hit.
bool FrequencyChart::hit(QPoint point, Profile& profile, std::size_t& rank) const
{
    const int line = point.y() / rowHeight() - 1;
    if (line < 0)
        return false;
    for (const Profile candidate : Profiles) {
        const std::size_t at =
            static_cast<std::size_t>(verticalScrollBar()->value()) + static_cast<std::size_t>(line);
        if (barRect(candidate, at).contains(point)) {
            profile = candidate;
            rank = at;
            return true;
        }
    }
    return false;
}

void FrequencyChart::paintEvent(QPaintEvent* /*event*/)
{
    const Ranks& all = ranks();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    // The ranks run from the commonest down, so the first share of each profile is its largest,
    // and the greatest of the three sets the common scale.
    double most = 0;
    for (const Profile profile : Profiles) {
        if (!all.of(profile).empty())
            most = std::max(most, all.of(profile).front().share);
    }
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t last = std::min(rowCount(), first + static_cast<std::size_t>(rowsOnView()));
    for (const Profile profile : Profiles) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(columnRect(profile, 0), Qt::AlignLeft | Qt::AlignVCenter, Title(profile));
        const int labelWidth =
            (profile == Profile::Source ? ByteLabelCharacters : CharacterLabelCharacters) * digit;
        for (std::size_t rank = first; rank < last; ++rank) {
            // Empty where this profile has fewer ranks than the longest one.
            const QRect rect = barRect(profile, rank);
            if (rect.isEmpty())
                continue;
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(
                QRect(rect.left(), rect.top(), labelWidth, rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                fontMetrics().elidedText(label(profile, rank), Qt::ElideRight, labelWidth));
            // The commonest rank of all fills the room beside the label: with room for 100 and a
            // top share of 0.20, a share of 0.05 gets 25. Below, the length is raised to at least
            // 1 so that rare codes remain visible.
            const int room = std::max(0, rect.width() - labelWidth);
            const int length =
                most > 0 ? static_cast<int>(room * all.of(profile)[rank].share / most) : 0;
            painter.fillRect(QRect(rect.left() + labelWidth, rect.top() + 2, std::max(1, length),
                                   rect.height() - 4),
                             BarColour(profile));
        }
    }
    // Numbers are shown from 1 and set right in three of the four reserved digits; the fourth
    // keeps them off the first column.
    painter.setPen(palette().color(QPalette::PlaceholderText));
    for (std::size_t rank = first; rank < last; ++rank)
        painter.drawText(QRect(0, static_cast<int>(rank - first + 1) * rowHeight(),
                               (RankCharacters - 1) * digit, rowHeight()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(rank + 1));
}

void FrequencyChart::mousePressEvent(QMouseEvent* event)
{
    Profile profile{};
    std::size_t rank = 0;
    // The profile is tested last because hit() is what fills it in.
    if (event->button() == Qt::LeftButton && hit(event->position().toPoint(), profile, rank) &&
        profile == Profile::Source)
        m_cells.highlight(ranks().source[rank].code);
}

void FrequencyChart::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many rows are on view, and with that the scroll range.
    updateScrollBar();
}

void FrequencyChart::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Changes made while the chart was hidden did not touch the scroll bar; this also sets off the
    // count they left waiting.
    updateScrollBar();
}

bool FrequencyChart::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        Profile profile{};
        std::size_t rank = 0;
        if (hit(help->pos(), profile, rank))
            QToolTip::showText(help->globalPos(), description(profile, rank), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
