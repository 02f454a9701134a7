/*
 * Checks that the frequency chart of the tool window agrees with the texts and the table behind
 * it, and that its bars answer clicks, hovering and scrolling. Each test fills the source pane of
 * a fresh window, opens the chart through the menu and reads the chart's ranks, labels and bar
 * rectangles. The expected values come from the byte statistics, the language model and the output
 * pane, or are written out. Mouse and tooltip events go to the chart's viewport, at the centre of
 * a rectangle the chart gives, so a bar must be in view before it can be hit.
 */
#include "AnalysisTexts.h"
#include "MenuCommand.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "analysis/ByteStatistics.h"
#include "ui/AnalysisWindow.h"
#include "ui/CellGrid.h"
#include "ui/FrequencyChart.h"
#include "ui/FrequencyChartPanel.h"
#include "ui/ShownText.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>

#include <map>

namespace {

using Profile = FrequencyChart::Profile;

// The chart is returned by reference, so a failed menu command ends the program with qFatal():
// QVERIFY returns without a value and cannot be used in this function.
FrequencyChart& OpenChart(const WindowFixture& f)
{
    AnalysisWindow& analysis = f.context().analysisWindow;
    if (!ChooseMenuCommand(*f.window, MenuItem::AnalysisWindow))
        qFatal("no menu command for the tool window");
    analysis.tabs()->setCurrentWidget(&analysis.chart());
    // The tests go on to hit bars by their place in this window, so it has to be on the screen
    // first. A timeout gives just a warning and the test goes on.
    if (!QTest::qWaitForWindowExposed(&analysis))
        qWarning("the tool window was not shown");
    return analysis.chart().chart();
}

// The characters of a text with their counts, commonest first, ties by code.
std::vector<std::pair<std::uint8_t, std::size_t>> CharacterCounts(std::string_view text)
{
    std::map<std::uint8_t, std::size_t> counts;
    for (const char c : text)
        ++counts[static_cast<std::uint8_t>(c)];
    std::vector<std::pair<std::uint8_t, std::size_t>> sorted(counts.begin(), counts.end());
    // The map is ordered by code and the sort is stable, so equal counts stay in code order:
    // "cabb" gives b, a, c.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

} // namespace

class FrequencyChartTest : public QObject
{
    Q_OBJECT

private slots:
    void theBarsFollowTheCountsAndTheModel_data();
    void theBarsFollowTheCountsAndTheModel();
    void aClickOnAByteSelectsItsCell();
    void hoveringABarTellsItsCountAndShare();
    void allBytesStayReadableByScrolling();
};

// Both rows use the same Russian text, so the chosen language changes what the language profile
// must show and not the source's bars.
void FrequencyChartTest::theBarsFollowTheCountsAndTheModel_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("русский") << Language::Russian;
    QTest::newRow("английский") << Language::English;
}

void FrequencyChartTest::theBarsFollowTheCountsAndTheModel()
{
    QFETCH(Language, language);
    const std::string text = Scrambled(RussianProse(), RandomPermutation(14));
    WindowFixture f;
    f.source().setBytes(text);
    f.context().refreshOutput();
    FrequencyChart& chart = OpenChart(f);
    QComboBox& languages = *f.context().analysisWindow.chart().languageBox();
    // The box's items carry the language as an int. For a language that is not there findData()
    // gives -1, which would leave the box with nothing chosen.
    languages.setCurrentIndex(languages.findData(static_cast<int>(language)));

    // The source's bytes: as the byte statistics order them, labelled with byte and entry.
    ByteStatistics statistics;
    statistics.Add(text);
    const std::vector<std::uint8_t> order = statistics.ByFrequency();
    const std::vector<RankedCode>& source = chart.ranks().source;
    // QCOMPARE leaves the test on a mismatch, so the loop below reads no rank past the end of
    // either list.
    QCOMPARE(source.size(), order.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        QCOMPARE(source[rank].code, order[rank]);
        QCOMPARE(source[rank].count, statistics.count(order[rank]));
        QCOMPARE(chart.label(Profile::Source, rank),
                 QStringLiteral("%1 «%2»").arg(HexByte(order[rank]),
                                               ShownEntry(f.window->table().entry(order[rank]))));
    }
    // The language's characters: every one its model has, commonest first, at its share.
    const LanguageModel& model = *BuiltInModel(language).model;
    const std::vector<RankedCode>& spoken = chart.ranks().language;
    std::size_t known = 0;
    for (int c = 0; c < 256; ++c)
        known += model.frequency(static_cast<std::uint8_t>(c)) > 0;
    QCOMPARE(spoken.size(), known);
    for (std::size_t rank = 0; rank < spoken.size(); ++rank) {
        QCOMPARE(spoken[rank].share, model.frequency(spoken[rank].code));
        if (rank > 0)
            QVERIFY(spoken[rank - 1].share >= spoken[rank].share);
    }
    QCOMPARE(chart.label(Profile::Language, 0),
             QStringLiteral("«%1»").arg(ShownEntry(OneCharText(spoken[0].code))));

    // The output's characters, counted in the output pane, follow a change of the table.
    TypeIntoCell(f.window->cells(), order[0], QStringLiteral("ab"));
    f.runPostedRefresh();
    const auto counted = CharacterCounts(f.output().bytes());
    const std::vector<RankedCode>& output = chart.ranks().output;
    QCOMPARE(output.size(), counted.size());
    for (std::size_t rank = 0; rank < output.size(); ++rank) {
        QCOMPARE(output[rank].code, counted[rank].first);
        QCOMPARE(output[rank].count, counted[rank].second);
    }
    QCOMPARE(chart.label(Profile::Source, 0), QStringLiteral("%1 «ab»").arg(HexByte(order[0])));
    // And a new text.
    f.source().setBytes("zzy");
    // The source's ranks follow setBytes() with no refresh run in between: two z and one y make
    // two ranks, z first.
    QCOMPARE(chart.ranks().source.size(), std::size_t{2});
    QCOMPARE(chart.ranks().source[0].code, std::uint8_t{'z'});
}

void FrequencyChartTest::aClickOnAByteSelectsItsCell()
{
    WindowFixture f;
    f.source().setBytes("aaaabbbccd");
    FrequencyChart& chart = OpenChart(f);
    // The ranks are a, b, c, d with counts 4, 3, 2, 1. Rank 2 selects c, then rank 0 has to move
    // the highlight to a, which the click on the language's bar below must leave alone.
    for (std::size_t rank : {std::size_t{2}, std::size_t{0}}) {
        const QRect bar = chart.barRect(Profile::Source, rank);
        QVERIFY(!bar.isEmpty());
        QTest::mouseClick(chart.viewport(), Qt::LeftButton, Qt::NoModifier, bar.center());
        QCOMPARE(f.window->cells().highlightedCell(), int(chart.ranks().source[rank].code));
    }
    // A character of the language belongs to no cell.
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, Qt::NoModifier,
                      chart.barRect(Profile::Language, 1).center());
    QCOMPARE(f.window->cells().highlightedCell(), int('a'));
}

void FrequencyChartTest::hoveringABarTellsItsCountAndShare()
{
    WindowFixture f;
    // Seven bytes: four a, two b and a space, so 4 / 7 is 57.14 % and 2 / 7 is 28.57 %. With the
    // entry of b emptied the output has five characters, and its one space is 20.00 %.
    f.source().setBytes("aaaab b");
    TypeIntoCell(f.window->cells(), 'b', QString());
    FrequencyChart& chart = OpenChart(f);
    const auto hover = [&chart](Profile profile, std::size_t rank) {
        const QPoint at = chart.barRect(profile, rank).center();
        // Sent straight to the viewport, the event needs no mouse resting there for the tooltip
        // delay.
        QHelpEvent help(QEvent::ToolTip, at, chart.viewport()->mapToGlobal(at));
        QApplication::sendEvent(chart.viewport(), &help);
        return QToolTip::text();
    };
    QCOMPARE(hover(Profile::Source, 0), QStringLiteral("61 «a»: 4 раз, 57.14 %"));
    QCOMPARE(hover(Profile::Source, 1), QStringLiteral("62 «∅»: 2 раз, 28.57 %"));
    // The output: "aaaa " without the b's.
    QCOMPARE(hover(Profile::Output, 1), QStringLiteral("«␣»: 1 раз, 20.00 %"));
    QVERIFY(hover(Profile::Language, 0).endsWith(QStringLiteral(" % в языке")));
}

void FrequencyChartTest::allBytesStayReadableByScrolling()
{
    std::string text;
    // Byte b comes b times, so no two counts are equal and rank r holds byte 255 - r: rank 0 is
    // byte 255, rank 254 is byte 1.
    for (int b = 1; b < 256; ++b)
        text += std::string(static_cast<std::size_t>(b), static_cast<char>(b));
    WindowFixture f;
    f.source().setBytes(text);
    FrequencyChart& chart = OpenChart(f);
    QCOMPARE(chart.ranks().source.size(), std::size_t{255});
    // Every row keeps its height: the last ranks come into view by scrolling.
    QVERIFY(chart.barRect(Profile::Source, 254).isEmpty());
    QVERIFY(chart.verticalScrollBar()->maximum() > 0);
    chart.verticalScrollBar()->setValue(chart.verticalScrollBar()->maximum());
    // Asked for again after the scrolling, since the rectangle follows the view and was empty
    // while the row lay outside it.
    const QRect last = chart.barRect(Profile::Source, 254);
    QVERIFY(!last.isEmpty());
    QVERIFY(last.height() >= chart.fontMetrics().height());
    QCOMPARE(chart.ranks().source[254].code, std::uint8_t{1});
    QCOMPARE(chart.label(Profile::Source, 254), QStringLiteral("01 «\\x01»"));
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    QCOMPARE(f.window->cells().highlightedCell(), 1);
}

QTEST_MAIN(FrequencyChartTest)
#include "FrequencyChartTest.moc"
