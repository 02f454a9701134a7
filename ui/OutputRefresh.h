#pragma once

class Prompts;
class QSlider;
class SubstitutionTable;
class TextPane;

// The refresh of the output pane, from the source pane, the table and the width slider.
class OutputRefresh
{
public:
    OutputRefresh(const SubstitutionTable& table, const TextPane& source, TextPane& output,
                  const QSlider& widthSlider, Prompts& prompts);

    // Replaces the output pane's text with the source decoded through the table and cut to the
    // slider's width, under the wait cursor for a long text, and brings the output pane back
    // to the display line it showed at its top. An output longer than MaxTextBytes is not
    // made: the pane keeps its text and a message says why.
    void operator()() const;

private:
    const SubstitutionTable& m_table;
    const TextPane& m_source;
    TextPane& m_output;
    const QSlider& m_widthSlider;
    Prompts& m_prompts;
};
