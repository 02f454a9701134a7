#pragma once

#include "table/DecodedLength.h"

#include <cstddef>
#include <optional>

class OutputLimitNotice;
class QSlider;
class SubstitutionTable;
class TextPane;

// The refresh of the output pane, from the source pane, the table and the width slider.
class OutputRefresh
{
public:
    OutputRefresh(const SubstitutionTable& table, const TextPane& source, TextPane& output,
                  const QSlider& widthSlider, OutputLimitNotice& limitNotice);

    // Replaces the output pane's text with the source decoded through the table and cut to the
    // slider's width, under the wait cursor for a long text, and brings the output pane back
    // to the display line it showed at its top. An output longer than MaxTextBytes is not
    // made: the pane keeps its text and a message says why, from the event loop and once for
    // the same refusal (OutputLimitNotice).
    void operator()() const;
    // The same refresh, with the table and the width as they are now, made later: once the
    // events waiting now (keystrokes typed meanwhile among them) have been handled, or as soon
    // as anything reads or shows the output, or before the source changes. Several in a row
    // make one. A too long output is found at once, and told as above.
    void soon() const;
    // The length the output of a source with these byte counts would have, through the table
    // and at the width as they are now.
    std::size_t outputLength(const ByteCounts& counts) const;

private:
    // The length the output would have, or none (and the notice) when it is too long.
    std::optional<std::size_t> checkedLength(std::size_t width) const;

    const SubstitutionTable& m_table;
    const TextPane& m_source;
    TextPane& m_output;
    const QSlider& m_widthSlider;
    OutputLimitNotice& m_limitNotice;
};
