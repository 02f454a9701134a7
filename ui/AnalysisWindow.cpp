/*
 * Builds a tool window with four tabs and places it next to the main window. The four panels share
 * the same table changes and source pane, and the frequencies panel also gets the cells. Opening
 * computes a position only the first time; after that the window is just shown, raised and
 * activated.
 */
#include "ui/AnalysisWindow.h"

#include "ui/CodePagePanel.h"
#include "ui/CribPanel.h"
#include "ui/FrequencyPanel.h"
#include "ui/GuessPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int Width = 560;
constexpr int Gap = 8;

} // namespace

// Qt::Window makes this a separate top-level window even though it has a parent; the parent still
// owns and destroys it.
AnalysisWindow::AnalysisWindow(TableChanges& changes, TextPane& source, CellGrid& cells,
                               QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_mainWindow(*mainWindow)
{
    setWindowTitle(QStringLiteral("Анализ"));
    m_tabs = new QTabWidget(this);
    m_frequencies = new FrequencyPanel(changes, source, cells, m_tabs);
    m_crib = new CribPanel(changes, source, m_tabs);
    m_guess = new GuessPanel(changes, source, m_tabs);
    m_codePages = new CodePagePanel(changes, source, m_tabs);
    m_tabs->addTab(m_frequencies, QStringLiteral("Частоты"));
    m_tabs->addTab(m_crib, QStringLiteral("Слово"));
    m_tabs->addTab(m_guess, QStringLiteral("Угадать"));
    m_tabs->addTab(m_codePages, QStringLiteral("Кодировка"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);
    resize(Width, m_mainWindow.frameGeometry().height());
}

void AnalysisWindow::open()
{
    // Placing only once keeps the position the user has since moved the window to.
    if (!m_placed) {
        placeBesideMainWindow();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void AnalysisWindow::placeBesideMainWindow()
{
    // To the right of the main window where the screen has room, else to its left, else as
    // far right as the screen allows.
    const QRect main = m_mainWindow.frameGeometry();
    const QScreen* screen =
        m_mainWindow.screen() != nullptr ? m_mainWindow.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    // With a screen from 0 to 1919 and a main window from 100 to 1299, x is 1307 and the right
    // edge 1867, which fits. If the main window ends at 1399, 1407 + 560 is too far; the left side
    // would start at -468, so x becomes 1919 - 560 = 1359, over the main window.
    int x = main.right() + Gap;
    if (x + Width > room.right())
        x = main.left() - Gap - Width >= room.left() ? main.left() - Gap - Width
                                                     : room.right() - Width;
    move(x, main.top());
}
