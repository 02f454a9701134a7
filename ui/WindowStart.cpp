/*
 * Shows a window at once and puts the start-up load off until the window is exposed. A helper
 * object, owned by the window, waits for the expose, queues the load on a zero timer and deletes
 * itself afterwards.
 */
#include "ui/WindowStart.h"

#include "ui/BusyCursor.h"
#include "ui/CommandContext.h"
#include "ui/SourceFileCommands.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Loads once the window is on the screen. Handling an expose paints the window and puts it
// on the screen; the load is queued behind that.
class LoadWhenExposed final : public QObject
{
public:
    LoadWhenExposed(QWidget& window, const CommandContext& context, std::vector<FilePath> arguments)
        : QObject(&window), m_context(context), m_arguments(std::move(arguments))
    {
        // Needs show() to have run, which creates the handle; a window already exposed may send no
        // further expose.
        if (window.windowHandle()->isExposed())
            queueLoad();
        else
            window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // A later expose would otherwise queue a second load.
            watched->removeEventFilter(this);
            queueLoad();
        }
        // Lets the window handle the expose itself, ahead of the queued load.
        return false;
    }

private:
    void queueLoad()
    {
        QTimer::singleShot(0, this, [this] {
            LoadStartupFiles(m_context, m_arguments);
            EndWaitCursor();
            deleteLater();
        });
    }

    // Must outlive the load, which runs after ShowWindowAndLoad has returned; the arguments are
    // copied for that reason.
    const CommandContext& m_context;
    std::vector<FilePath> m_arguments;
};

} // namespace

void ShowWindowAndLoad(QWidget& window, const CommandContext& context,
                       const std::vector<FilePath>& arguments)
{
    ShowWaitCursor();
    window.show();
    window.activateWindow();
    new LoadWhenExposed(window, context, arguments);
}
