#pragma once

#include "analysis/BuiltInModels.h"
#include "ui/FrequencyProfile.h"

#include <QAbstractScrollArea>

#include <vector>

class CellGrid;
class TableChanges;
class TextPane;

// The frequencies as bars, rank against rank, one row per rank: the source's bytes commonest
// first, each labelled with the byte in hex and its entry; the chosen language's characters
// commonest first, from its model; and the characters of the decoded text. A good table makes
// the last two alike. A click on a byte's bar highlights its cell; hovering a bar tells its
// count and share. Every bar is drawn on one scale, and the rows scroll. It follows every load
// and change of the table while it is shown; it needs the source's byte counts only, which
// the pane keeps.
class FrequencyChart final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrequencyChart)

public:
    enum class Profile
    {
        Source,
        Language,
        Output,
    };
    struct Ranks
    {
        std::vector<RankedCode> source;
        std::vector<RankedCode> language;
        std::vector<RankedCode> output;

        const std::vector<RankedCode>& of(Profile profile) const;
    };

    FrequencyChart(const TextPane& source, const TableChanges& changes, CellGrid& cells,
                   QWidget* parent);

    // The language whose model gives the middle profile (Russian until set); none when its
    // model fails to load.
    void setLanguage(Language language);

    // As drawn now.
    const Ranks& ranks() const;
    // What a bar says beside it: "08 «␣»" for a byte, "«о»" for a character.
    QString label(Profile profile, std::size_t rank) const;
    // What hovering it tells: the count and the share.
    QString description(Profile profile, std::size_t rank) const;
    // Where the bar with its label is, in the viewport; empty when its row is off the view.
    QRect barRect(Profile profile, std::size_t rank) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void changed();
    void recount() const;
    void updateScrollBar();
    int rowHeight() const;
    int rowsOnView() const;
    std::size_t rowCount() const;
    // A profile's column in the line of the viewport (0 the titles, 1 the first row on view).
    QRect columnRect(Profile profile, int line) const;
    // The rank and the profile under a point of the viewport.
    bool hit(QPoint point, Profile& profile, std::size_t& rank) const;

    const TextPane& m_source;
    const TableChanges& m_changes;
    CellGrid& m_cells;
    mutable Ranks m_ranks;
    // The source or the table changed since the profiles were counted, or the language.
    mutable bool m_stale = true;
    Language m_language = Language::Russian;
    mutable bool m_languageStale = true;
};
