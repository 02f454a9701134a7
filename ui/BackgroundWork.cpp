#include "ui/BackgroundWork.h"

#include <QMetaObject>

BackgroundWork::BackgroundWork(Work work, QObject* parent) : QObject(parent)
{
    m_thread = std::thread([this, work = std::move(work)] {
        work(m_cancel);
        // Delivered on the starting thread; dropped when the object is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

BackgroundWork::~BackgroundWork()
{
    m_cancel = true;
    m_thread.join();
}
