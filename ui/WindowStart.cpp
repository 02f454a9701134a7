#include "ui/WindowStart.h"

#include "ui/BusyCursor.h"
#include "ui/MainWindow.h"
#include "ui/SourceFileCommands.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

// Loads once the window is on the screen. Handling an expose paints the window and puts it
// on the screen; the load is queued behind that.
class LoadWhenExposed final : public QObject
{
public:
    LoadWhenExposed(MainWindow& window, QStringList arguments)
        : QObject(&window), m_window(window), m_arguments(std::move(arguments))
    {
        if (window.windowHandle()->isExposed())
            queueLoad();
        else
            window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            queueLoad();
        }
        return false;
    }

private:
    void queueLoad()
    {
        QTimer::singleShot(0, this, [this] {
            LoadStartupFiles(m_window.context(), m_arguments);
            EndWaitCursor();
            deleteLater();
        });
    }

    MainWindow& m_window;
    QStringList m_arguments;
};

} // namespace

void ShowWindowAndLoad(MainWindow& window, const QStringList& arguments)
{
    ShowWaitCursor();
    window.show();
    window.activateWindow();
    new LoadWhenExposed(window, arguments);
}
