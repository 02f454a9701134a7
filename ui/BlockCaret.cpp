#include "ui/BlockCaret.h"

#include "ui/TextPane.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

BlockCaret::BlockCaret(TextPane& pane) : QWidget(pane.viewport()), m_pane(pane)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_pane.SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                         QsciScintillaBase::CARETSTYLE_INVISIBLE);

    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setInterval(BlinkPeriodMs);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] { setVisible(!isVisible()); });

    // The editor reports every change of the caret's place, the text and the scroll position.
    connect(&m_pane, &QsciScintillaBase::SCN_UPDATEUI, this, &BlockCaret::followCaret);
    m_pane.installEventFilter(this);
}

bool BlockCaret::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_pane) {
        if (event->type() == QEvent::FocusIn) {
            setGeometry(caretPlace());
            restartBlink();
        } else if (event->type() == QEvent::FocusOut) {
            m_blinkTimer->stop();
            hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BlockCaret::paintEvent(QPaintEvent*)
{
    // Inverting keeps the character under the caret readable, as white on black in a plain pane.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(rect(), Qt::white);
}

QRect BlockCaret::caretPlace() const
{
    const long position = m_pane.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = m_pane.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const auto x = static_cast<int>(
        m_pane.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const auto y = static_cast<int>(
        m_pane.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const auto height = static_cast<int>(
        m_pane.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    return {x, y, Width, height};
}

void BlockCaret::followCaret()
{
    const QRect place = caretPlace();
    if (place == geometry())
        return;
    setGeometry(place);
    // Like any caret, one that has just moved is shown at once.
    if (m_pane.hasFocus())
        restartBlink();
}

void BlockCaret::restartBlink()
{
    show();
    m_blinkTimer->start();
}
