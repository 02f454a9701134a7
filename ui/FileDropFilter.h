#pragma once

#include <QObject>

class QWidget;

// Takes drags of local files anywhere in a window as a copy, the panes and cells included,
// which would otherwise take the drop as text, and reports the first local file of a drop.
// Drags of anything else go on to the widget as before.
class FileDropFilter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileDropFilter)

public:
    // Watches the window and every widget in it that takes drops of its own; widgets created
    // after this are not watched.
    explicit FileDropFilter(QWidget& window);

signals:
    // The name as its bytes: the URL's percent-encoded bytes, which need not be UTF-8.
    void fileDropped(const QByteArray& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
