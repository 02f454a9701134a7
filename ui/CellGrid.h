#pragma once

#include "table/SubstitutionTable.h"

#include <QObject>

#include <array>
#include <bitset>

class QLineEdit;
class QWidget;

// The 256 one-line cells, cell N showing entry N of the table, in 8 rows of 32.
class CellGrid final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellGrid)

public:
    // Creates the cells on `parent`, row by row, so that they follow each other in the focus chain.
    explicit CellGrid(QWidget* parent);

    QLineEdit* cell(int code) const { return m_cells[code]; }
    // The code of the cell, or -1 when the widget is none of the cells.
    int codeOf(const QWidget* widget) const;

    // Sets the cells' texts; a text set here raises no edit.
    void showEntries(const SubstitutionTable& table, std::bitset<SubstitutionTable::Size> which =
                                                         ~std::bitset<SubstitutionTable::Size>());
    // The cells' current texts, as a table: what a byte of a loaded file turns into.
    SubstitutionTable texts() const;

    // White on blue for one cell, the default colours for the one highlighted before.
    void highlight(int code);
    int highlightedCell() const { return m_highlighted; }

signals:
    // The user changed the text of the cell: typing, deleting, undo, paste or cut.
    void cellEdited(int code);
    // The user's change was refused: the cell would have held more than MaxFieldCharacters.
    void cellTextRefused(int code);
    // The cell gained or lost the keyboard focus.
    void cellFocusChanged(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, SubstitutionTable::Size> m_cells{};
    int m_highlighted = -1;
};
