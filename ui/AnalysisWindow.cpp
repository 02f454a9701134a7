#include "ui/AnalysisWindow.h"

#include "ui/ByteView.h"
#include "ui/CodePagePanel.h"
#include "ui/CribPanel.h"
#include "ui/FrequencyChartPanel.h"
#include "ui/FrequencyPanel.h"
#include "ui/GuessPanel.h"
#include "ui/ShownText.h"
#include "ui/SourceOffsets.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int Width = 560;
// The least outer size the window takes beside the main window before it would rather cover
// it: 1600 pixels of screen width leave 292 on each side of the centred main window.
constexpr QSize LeastSize(260, 240);

} // namespace

AnalysisWindow::AnalysisWindow(TableChanges& changes, TextPane& source, CellGrid& cells,
                               QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_mainWindow(*mainWindow), m_source(source),
      m_changes(changes), m_offsets(std::make_unique<SourceOffsets>(source))
{
    setWindowTitle(QStringLiteral("Анализ"));
    m_tabs = new QTabWidget(this);
    m_frequencies = new FrequencyPanel(changes, source, cells, m_tabs);
    m_crib = new CribPanel(changes, source, m_tabs);
    m_guess = new GuessPanel(changes, source, cells, m_tabs);
    m_codePages = new CodePagePanel(changes, source, m_tabs);
    m_tabs->addTab(m_frequencies, QStringLiteral("Частоты"));
    m_chart = new FrequencyChartPanel(source, changes, cells, m_tabs);
    m_tabs->addTab(m_chart, QStringLiteral("График"));
    m_tabs->addTab(m_crib, QStringLiteral("Слово"));
    m_tabs->addTab(m_guess, QStringLiteral("Угадать"));
    m_tabs->addTab(m_codePages, QStringLiteral("Кодировка"));
    m_byteView = new ByteView(source, changes, m_tabs);
    m_tabs->addTab(m_byteView, QStringLiteral("Байты"));
    m_caretStatus = new QLabel(this);
    m_caretStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);
    layout->addWidget(m_caretStatus);
    resize(Width, m_mainWindow.frameGeometry().height());

    connect(&source, &QsciScintilla::cursorPositionChanged, this, &AnalysisWindow::followCaret);
    connect(&source, &TextPane::textReplaced, this, &AnalysisWindow::followCaret);
    connect(&changes, &TableChanges::changed, this, &AnalysisWindow::followCaret);
    connect(m_byteView, &ByteView::byteClicked, this,
            [this](std::size_t offset) { m_offsets->moveCaretTo(offset); });
}

AnalysisWindow::~AnalysisWindow() = default;

void AnalysisWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followCaret();
}

void AnalysisWindow::followCaret()
{
    // Hidden, the window follows nothing: it looks when it is shown.
    if (!isVisible())
        return;
    const std::size_t offset = m_offsets->caretOffset();
    m_byteView->markOffset(offset);
    // The character is read from the editor: the pane's bytes may be due for a conversion
    // from the editor's text after an edit, which costs as much as the text is long.
    const std::optional<unsigned char> byte = m_source.characterAtSelectionStart();
    m_caretStatus->setText(QStringLiteral("Курсор: ") +
                           (byte ? ByteAtText(offset, *byte, m_changes.table().entry(*byte))
                                 : OffsetText(offset) + QStringLiteral(", конец текста")));
}

void AnalysisWindow::open()
{
    // The first time beside the main window; after that where the user left it.
    if (m_place.isEmpty() || !restoreGeometry(m_place))
        placeBesideMainWindow();
    show();
    raise();
    activateWindow();
}

void AnalysisWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_place = saveGeometry();
}

void AnalysisWindow::placeBesideMainWindow()
{
    const QRect main = m_mainWindow.frameGeometry();
    const QScreen* screen =
        m_mainWindow.screen() != nullptr ? m_mainWindow.screen() : QGuiApplication::primaryScreen();
    // This window's frame is not known before it is shown: the main window's stands for it.
    const QMargins frame(m_mainWindow.geometry().left() - main.left(),
                         m_mainWindow.geometry().top() - main.top(),
                         main.right() - m_mainWindow.geometry().right(),
                         main.bottom() - m_mainWindow.geometry().bottom());
    const QSize least = LeastSize.expandedTo(minimumSizeHint().grownBy(frame));
    const QRect outer =
        PlaceBesideWindow(main, screen->availableGeometry(), QSize(Width, main.height()), least);
    resize(outer.marginsRemoved(frame).size());
    move(outer.topLeft());
}
