#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Drags the data onto the widget and drops it there as a file manager does, offering to
// copy, move or link. Qt hands the events on to the nearest widget taking drops, starting
// from `under`; the drop goes where the drag was taken.
inline bool Drop(QWidget& under, QPoint at, QMimeData& mime)
{
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&under, &enter);
    QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&under, &move);
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&under, &drop);
    return enter.isAccepted() && enter.dropAction() == Qt::CopyAction && move.isAccepted() &&
           drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// Drops the files, as local-file URLs.
inline bool DropFiles(QWidget& under, QPoint at, const QStringList& paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    return Drop(under, at, mime);
}
