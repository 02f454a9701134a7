#pragma once

#include "analysis/TableGuesser.h"

#include <QWidget>

#include <memory>

class CellGrid;
class GuessRun;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TableChanges;
class TextPane;

// "Угадать набор": guesses the table under which the source reads as the chosen language,
// keeping the entries the user set, in the background with a progress bar and "Стоп". A
// finished guess shows the source decoded through it and how sure it is of each byte, least
// sure first, a click on a byte highlighting its cell;
// "Применить" sets its entries in one step. A stopped guess applies nothing, and neither does
// one of a text that another has replaced since; a new text clears the guess shown.
class GuessPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuessPanel)

public:
    enum Column
    {
        ByteColumn,
        EntryColumn,
        ConfidenceColumn,
    };

    // Of the source, this much is shown decoded.
    static constexpr std::size_t PreviewBytes = std::size_t{16} << 10;

    GuessPanel(TableChanges& changes, const TextPane& source, CellGrid& cells, QWidget* parent);
    ~GuessPanel() override;

    QComboBox* languageBox() const { return m_language; }
    QPushButton* guessButton() const { return m_guess; }
    QPushButton* stopButton() const { return m_stop; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* status() const { return m_status; }
    QPlainTextEdit* preview() const { return m_preview; }
    QTreeWidget* confidence() const { return m_confidence; }
    QPushButton* applyButton() const { return m_apply; }
    bool isRunning() const { return m_run != nullptr; }

    // Scales the guess's work (1: as the engine sets it), for a quicker, less sure guess.
    void setEffort(double effort) { m_effort = effort; }

    void start();
    void stop();
    // Sets the finished guess's entries, except the given ones; nothing without a guess.
    void applyGuess();

signals:
    // A guess ended: finished, stopped or failed.
    void ended();

private:
    // Drops the guess shown: its entries, the preview and the list.
    void clearGuess();
    void finish();
    void showGuess(const GuessResult& guess);

    TableChanges& m_changes;
    const TextPane& m_source;
    CellGrid& m_cells;
    QComboBox* m_language = nullptr;
    QPushButton* m_guess = nullptr;
    QPushButton* m_stop = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QTreeWidget* m_confidence = nullptr;
    QPushButton* m_apply = nullptr;
    double m_effort = 1.0;
    std::unique_ptr<GuessRun> m_run;
    // The last finished guess and the entries it kept, until it is applied.
    std::unique_ptr<GuessResult> m_guessed;
    std::bitset<SubstitutionTable::Size> m_kept;
    // The source was replaced since the guess started.
    bool m_textReplaced = false;
};
