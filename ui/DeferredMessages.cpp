/*
 * Queues messages and shows them one box at a time from the event loop. show() posts a single
 * showWaiting() call, whose loop also takes what show() adds while a box is open.
 */
#include "ui/DeferredMessages.h"

#include "ui/Prompts.h"

#include <algorithm>

DeferredMessages::DeferredMessages(Prompts& prompts, QObject* parent)
    : QObject(parent), m_prompts(prompts)
{
}

void DeferredMessages::show(const QString& title, const QString& text)
{
    const Message message{title, text};
    if (m_showing == message ||
        std::find(m_waiting.begin(), m_waiting.end(), message) != m_waiting.end())
        return;
    m_waiting.push_back(message);
    // The box on show takes the waiting ones in turn once it is closed.
    if (m_posted || m_showing)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &DeferredMessages::showWaiting, Qt::QueuedConnection);
}

void DeferredMessages::showWaiting()
{
    m_posted = false;
    while (!m_waiting.empty()) {
        m_showing = m_waiting.front();
        // Taken off before the box opens; m_showing keeps the message for show() to compare with.
        m_waiting.pop_front();
        m_prompts.showMessage(m_showing->title, m_showing->text);
        m_showing.reset();
    }
}
