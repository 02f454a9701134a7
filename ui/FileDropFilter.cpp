#include "ui/FileDropFilter.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Empty for none. toLocalFile() would turn each byte of a name that is not UTF-8 into U+FFFD;
// the encoded URL still holds the bytes.
QByteArray FirstLocalFile(const QDropEvent& event)
{
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr || !mime->hasUrls() || !(event.possibleActions() & Qt::CopyAction))
        return QByteArray();
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && url.host().isEmpty())
            return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (url.isLocalFile())
            return QFile::encodeName(url.toLocalFile());
    }
    return QByteArray();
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
        const QByteArray path = FirstLocalFile(*drop);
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
