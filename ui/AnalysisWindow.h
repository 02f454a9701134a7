#pragma once

#include <QByteArray>
#include <QWidget>

#include <memory>

class ByteView;
class CellGrid;
class CodePagePanel;
class CribPanel;
class FrequencyChartPanel;
class FrequencyPanel;
class GuessPanel;
class QLabel;
class QTabWidget;
class SourceOffsets;
class TableChanges;
class TextPane;

// The tool window "Анализ", beside the main window, which goes on working while it is open:
// the byte frequencies as a list and as a chart, the known-word search, the guess of the table, the
// code page detection and the source's bytes, each on a tab of its own. Its status line names the
// byte after the source pane's caret.
class AnalysisWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnalysisWindow)

public:
    AnalysisWindow(TableChanges& changes, TextPane& source, CellGrid& cells, QWidget* mainWindow);
    ~AnalysisWindow() override;

    // Shows the window, the first time beside the main window (WindowPlacement.h) and after
    // that where it was last, or brings it to the front.
    void open();

    QTabWidget* tabs() const { return m_tabs; }
    FrequencyPanel& frequencies() const { return *m_frequencies; }
    FrequencyChartPanel& chart() const { return *m_chart; }
    CribPanel& crib() const { return *m_crib; }
    GuessPanel& guess() const { return *m_guess; }
    CodePagePanel& codePages() const { return *m_codePages; }
    ByteView& byteView() const { return *m_byteView; }
    QLabel* caretStatus() const { return m_caretStatus; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeBesideMainWindow();
    // Marks the byte after the source's caret in the byte view and names it in the status line.
    void followCaret();

    QWidget& m_mainWindow;
    QTabWidget* m_tabs = nullptr;
    FrequencyPanel* m_frequencies = nullptr;
    FrequencyChartPanel* m_chart = nullptr;
    CribPanel* m_crib = nullptr;
    GuessPanel* m_guess = nullptr;
    CodePagePanel* m_codePages = nullptr;
    ByteView* m_byteView = nullptr;
    QLabel* m_caretStatus = nullptr;
    const TextPane& m_source;
    const TableChanges& m_changes;
    std::unique_ptr<SourceOffsets> m_offsets;
    // Where the window was when it was last closed, for the next time it opens.
    QByteArray m_place;
};
