#include "ui/MainWindow.h"

#include "table/Presets.h"
#include "ui/AnalysisWindow.h"
#include "ui/BlockCaret.h"
#include "ui/CaretHighlight.h"
#include "ui/CellGrid.h"
#include "ui/CommandContext.h"
#include "ui/DeferredMessages.h"
#include "ui/FieldLength.h"
#include "ui/FileDropFilter.h"
#include "ui/FindBar.h"
#include "ui/KeyboardCommands.h"
#include "ui/MenuBar.h"
#include "ui/MenuCommands.h"
#include "ui/OutputLimitNotice.h"
#include "ui/PaneCoupling.h"
#include "ui/QuitQuestion.h"
#include "ui/SliderNotices.h"
#include "ui/SourceFileCommands.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"
#include "ui/WrapPacing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int AreaWidth = 1000;
constexpr int AreaHeight = 555;
constexpr int CaretTimerPeriodMs = 500;

QFont PaneFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(8);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

TextPane* CreatePane(QWidget* parent, int x, const QFont& font)
{
    auto* pane = new TextPane(parent);
    pane->setGeometry(x, 0, 500, 300);
    pane->setFont(font);
    pane->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    return pane;
}

} // namespace

MainWindow::MainWindow(Prompts& prompts)
    : m_prompts(prompts), m_messages(new DeferredMessages(prompts, this)),
      m_limitNotice(std::make_unique<OutputLimitNotice>(*m_messages))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(StartTitle));
    // The menu bar takes its height out of this area; the window keeps its outer size.
    setFixedSize(AreaWidth, AreaHeight);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    QGuiApplication::primaryScreen()->availableGeometry()));
    setAcceptDrops(true);

    auto* area = new QWidget(this);
    setCentralWidget(area);

    // Creation order is the Tab order.
    const QFont paneFont = PaneFont();
    m_sourcePane = CreatePane(area, 0, paneFont);
    m_outputPane = CreatePane(area, 500, paneFont);
    new PaneCoupling(*m_sourcePane, *m_outputPane, this);
    new BlockCaret(*m_sourcePane);

    m_scrollyButton = new QPushButton(QStringLiteral("Scrolly.txt"), area);
    m_scrollyButton->setGeometry(0, 300, 60, 20);
    connect(m_scrollyButton, &QPushButton::clicked, this,
            [this] { SaveScrollyFile(*m_outputPane, *m_sourcePane, m_prompts); });

    m_caretTimer = new QTimer(this);
    connect(m_caretTimer, &QTimer::timeout, this,
            [this] { HighlightCaretCell(*m_sourcePane, *m_outputPane, *m_cells); });
    m_caretTimer->start(CaretTimerPeriodMs);

    m_widthSlider = new QSlider(Qt::Horizontal, area);
    m_widthSlider->setGeometry(490, 310, 500, 20);
    m_widthSlider->setRange(0, 80);
    m_widthSlider->setValue(0);
    m_widthSlider->setFocusPolicy(Qt::StrongFocus);
    connect(new SliderNotices(*m_widthSlider), &SliderNotices::notified, this,
            &MainWindow::onWidthChanged);

    m_substitutionField = new QLineEdit(QStringLiteral("podst"), area);
    m_substitutionField->setGeometry(10, 510, 700, 20);
    m_substitutionField->setToolTip(QStringLiteral("Подстановка"));
    LimitFieldLength(*m_substitutionField, [this] {
        m_messages->show(QStringLiteral("Ошибка"),
                         QStringLiteral("Поле подстановки не изменено: в него помещается не "
                                        "больше %1 символов.")
                             .arg(MaxFieldCharacters));
    });

    BuildMenu(*menuBar(), [this](MenuItem item) { RunMenuCommand(*m_context, item); });
    new WrapPacing(this);
    auto* keys = new KeyboardCommands(this);
    qApp->installEventFilter(keys);
    // A cell's typing is a step of the table's, and the substitution field fills the table: in
    // them undo is the table's, while the panes keep the editor's own.
    keys->undoTheTableIn([this](const QWidget* field) {
        return field == m_substitutionField || m_cells->codeOf(field) >= 0;
    });
    // Once the key is handled: the question before quitting must not open in the middle of
    // the key's way through the widgets, which would take it again once the question closes.
    connect(keys, &KeyboardCommands::escapePressed, this, &MainWindow::close, Qt::QueuedConnection);
    connect(keys, &KeyboardCommands::selectAllPressed, this,
            [this] { RunMenuCommand(*m_context, MenuItem::SelectAll); });
    connect(keys, &KeyboardCommands::undoPressed, this,
            [this] { RunMenuCommand(*m_context, MenuItem::Undo); });
    connect(keys, &KeyboardCommands::redoPressed, this,
            [this] { RunMenuCommand(*m_context, MenuItem::Redo); });

    m_cells = new CellGrid(area);
    connect(m_cells, &CellGrid::cellTextRefused, this, [this](int code) {
        m_messages->show(QStringLiteral("Ошибка"),
                         QStringLiteral("Ячейка %1 не изменена: в ячейку помещается не больше %2 "
                                        "символов.")
                             .arg(QString::number(code), QString::number(MaxFieldCharacters)));
    });
    ApplyPreset(m_table, PresetType::Plain);
    m_cells->showEntries(m_table);

    const OutputRefresh refreshOutput(m_table, *m_sourcePane, *m_outputPane, *m_widthSlider,
                                      *m_limitNotice);
    m_tableChanges = new TableChanges(m_table, *m_cells, refreshOutput, this);
    connect(m_cells, &CellGrid::cellEdited, m_tableChanges, &TableChanges::takeCellEdit);
    connect(m_cells, &CellGrid::cellFocusChanged, this, [this] {
        m_tableChanges->endCellEdits();
        m_context->refreshOutput.soon();
    });
    // A refresh still to come is made from the source as it is.
    connect(m_sourcePane, &TextPane::textAboutToChange, m_outputPane, &TextPane::settle);

    // After the cells, so that it comes last in the Tab order.
    auto* findBar = new FindBar(*m_sourcePane, *m_outputPane, m_table, *m_widthSlider, area);
    keys->leaveEscapeTo(findBar);
    connect(keys, &KeyboardCommands::findPressed, this,
            [this] { RunMenuCommand(*m_context, MenuItem::Find); });

    auto* analysis = new AnalysisWindow(*m_tableChanges, *m_sourcePane, *m_cells, this);
    keys->undoAlsoIn(analysis);

    m_context = std::make_unique<CommandContext>(CommandContext{
        .table = m_table,
        .tableChanges = *m_tableChanges,
        .cells = *m_cells,
        .source = *m_sourcePane,
        .output = *m_outputPane,
        .substitutionField = *m_substitutionField,
        .widthSlider = *m_widthSlider,
        .scrollyButton = *m_scrollyButton,
        .prompts = m_prompts,
        .refreshOutput = refreshOutput,
        .sourcePath = m_sourcePath,
        .findBar = *findBar,
        .analysisWindow = *analysis,
        .quit = [this] { close(); },
    });

    // Created once every control exists, so that it watches all of them. The file is loaded
    // after the drop has ended: a message about it must not hold up the program it came from.
    auto* drops = new FileDropFilter(*this);
    connect(
        drops, &FileDropFilter::fileDropped, this,
        [this](const QByteArray& path) {
            LoadSourceText(*m_context, FilePath(path.toStdString()));
        },
        Qt::QueuedConnection);

    // No control has the focus until the user gives it one; the first Tab reaches the source
    // pane. The window itself takes no Tab focus, so it stays out of the Tab order.
    setFocusPolicy(Qt::NoFocus);
    setFocus();
}

MainWindow::~MainWindow()
{
    m_caretTimer->stop();
    // Closing the widgets below moves the focus out of a cell, which must not refresh a window
    // that is half destroyed.
    disconnect(m_cells, nullptr, nullptr, nullptr);
}

void MainWindow::onWidthChanged()
{
    const int width = m_widthSlider->value();
    setWindowTitle(QStringLiteral("Quillvane 1.3.2d, w:") + QString::number(width));
    m_widthSlider->setToolTip(QString::number(width));
    // A drag notifies at every step: the steps that queue meanwhile make one refresh.
    m_context->refreshOutput.soon();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(MayQuit(*m_tableChanges, m_prompts));
}
