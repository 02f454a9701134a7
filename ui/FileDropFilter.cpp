#include "ui/FileDropFilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

QString FirstLocalFile(const QDropEvent& event)
{
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr || !mime->hasUrls() || !(event.possibleActions() & Qt::CopyAction))
        return QString();
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

FileDropFilter::FileDropFilter(QWidget& window) : QObject(&window)
{
    window.installEventFilter(this);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // QDragEnterEvent and QDragMoveEvent are QDropEvents as well.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = FirstLocalFile(*drop);
        if (!path.isEmpty()) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (type == QEvent::Drop)
                emit fileDropped(path);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
