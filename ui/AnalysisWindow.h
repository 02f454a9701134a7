#pragma once

#include <QByteArray>
#include <QWidget>

class CellGrid;
class CodePagePanel;
class CribPanel;
class FrequencyPanel;
class GuessPanel;
class QTabWidget;
class TableChanges;
class TextPane;

// The tool window "Анализ", beside the main window, which goes on working while it is open:
// the byte frequencies, the known-word search, the guess of the table and the code page
// detection, each on a tab of its own.
class AnalysisWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnalysisWindow)

public:
    AnalysisWindow(TableChanges& changes, TextPane& source, CellGrid& cells, QWidget* mainWindow);

    // Shows the window, the first time beside the main window (WindowPlacement.h) and after
    // that where it was last, or brings it to the front.
    void open();

    QTabWidget* tabs() const { return m_tabs; }
    FrequencyPanel& frequencies() const { return *m_frequencies; }
    CribPanel& crib() const { return *m_crib; }
    GuessPanel& guess() const { return *m_guess; }
    CodePagePanel& codePages() const { return *m_codePages; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void placeBesideMainWindow();

    QWidget& m_mainWindow;
    QTabWidget* m_tabs = nullptr;
    FrequencyPanel* m_frequencies = nullptr;
    CribPanel* m_crib = nullptr;
    GuessPanel* m_guess = nullptr;
    CodePagePanel* m_codePages = nullptr;
    // Where the window was when it was last closed, for the next time it opens.
    QByteArray m_place;
};
