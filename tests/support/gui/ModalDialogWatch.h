#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `act` once on the modal dialog of type Dialog as soon as it comes up, from inside the
// dialog's event loop. Checks belong after the dialog has closed: a failed check in here
// would only leave the lambda.
template <typename Dialog> class ModalDialogWatch
{
public:
    explicit ModalDialogWatch(std::function<void(Dialog& dialog)> act) : m_act(std::move(act))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            m_poll.stop();
            m_act(*dialog);
        });
        m_poll.start();
    }

private:
    std::function<void(Dialog&)> m_act;
    QTimer m_poll;
};
