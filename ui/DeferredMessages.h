#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <optional>

class Prompts;

// Messages shown from the event loop once the event in hand has been handled, never from inside
// it: a modal box opened from a focus, activation or paint event raises that event again when
// it closes (the focus comes back, the field is painted again), and with it the same message.
// Messages wait in turn and never stack: one that comes while a box is on show waits until it
// is closed, and one equal to a message on show or waiting is dropped.
class DeferredMessages final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeferredMessages)

public:
    DeferredMessages(Prompts& prompts, QObject* parent);

    void show(const QString& title, const QString& text);

private:
    struct Message
    {
        QString title;
        QString text;
        bool operator==(const Message&) const = default;
    };

    void showWaiting();

    Prompts& m_prompts;
    std::deque<Message> m_waiting;
    // The one on show; its box runs events of its own, which may bring the same message again.
    std::optional<Message> m_showing;
    bool m_posted = false;
};
