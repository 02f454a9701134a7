#pragma once

#include "table/SubstitutionTable.h"
#include "ui/FilePath.h"

#include <QMainWindow>

#include <memory>

class CellGrid;
struct CommandContext;
class DeferredMessages;
class OutputLimitNotice;
class Prompts;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class TableChanges;
class TextPane;

// The one window: the two panes, the Scrolly.txt button, the width slider, the substitution
// field and the cell grid, placed at fixed positions in a window that cannot be resized. It
// owns the table and the context the commands work on, and wires the controls' events to the
// handlers.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr const char* StartTitle = "Quillvane 1.3.2f";

    explicit MainWindow(Prompts& prompts);
    ~MainWindow() override;

    const SubstitutionTable& table() const { return m_table; }
    TextPane* sourcePane() const { return m_sourcePane; }
    TextPane* outputPane() const { return m_outputPane; }
    QPushButton* scrollyButton() const { return m_scrollyButton; }
    QSlider* widthSlider() const { return m_widthSlider; }
    QLineEdit* substitutionField() const { return m_substitutionField; }
    CellGrid& cells() const { return *m_cells; }
    Prompts& prompts() const { return m_prompts; }
    // Messages that must wait for the event loop: those of a failure, which may arise inside a
    // focus, activation or paint event.
    DeferredMessages& messages() const { return *m_messages; }
    // What the commands work on: the table, the controls, the prompts and the refresh.
    const CommandContext& context() const { return *m_context; }

protected:
    // Escape, "Выход" and the close button all come here. A table changed since it was last
    // saved or opened is not dropped without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs for every notice of the slider, also when the width stays.
    void onWidthChanged();

    Prompts& m_prompts;
    DeferredMessages* m_messages = nullptr;
    std::unique_ptr<OutputLimitNotice> m_limitNotice;
    SubstitutionTable m_table;
    TextPane* m_sourcePane = nullptr;
    TextPane* m_outputPane = nullptr;
    QPushButton* m_scrollyButton = nullptr;
    QSlider* m_widthSlider = nullptr;
    QLineEdit* m_substitutionField = nullptr;
    CellGrid* m_cells = nullptr;
    QTimer* m_caretTimer = nullptr;
    TableChanges* m_tableChanges = nullptr;
    FilePath m_sourcePath;
    std::unique_ptr<CommandContext> m_context;
};
