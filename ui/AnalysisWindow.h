#pragma once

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

    // Shows the window beside the main window, or brings it to the front.
    void open();

    QTabWidget* tabs() const { return m_tabs; }
    FrequencyPanel& frequencies() const { return *m_frequencies; }
    CribPanel& crib() const { return *m_crib; }
    GuessPanel& guess() const { return *m_guess; }
    CodePagePanel& codePages() const { return *m_codePages; }

private:
    void placeBesideMainWindow();

    QWidget& m_mainWindow;
    QTabWidget* m_tabs = nullptr;
    FrequencyPanel* m_frequencies = nullptr;
    CribPanel* m_crib = nullptr;
    GuessPanel* m_guess = nullptr;
    CodePagePanel* m_codePages = nullptr;
    bool m_placed = false;
};
