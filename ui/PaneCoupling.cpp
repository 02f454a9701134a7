#include "ui/PaneCoupling.h"

#include "ui/TextPane.h"

#include <QScrollBar>

namespace {

// The partner stops at its ends, as any pane does.
void AlignPartner(const TextPane& pane, TextPane& partner)
{
    partner.scrollLines(pane.firstVisibleLine() - partner.firstVisibleLine());
}

} // namespace

PaneCoupling::PaneCoupling(TextPane& first, TextPane& second, QObject* parent) : QObject(parent)
{
    watch(first, second);
    watch(second, first);
}

void PaneCoupling::watch(TextPane& pane, TextPane& partner)
{
    // The wheel over the pane reaches its scroll bar too (QAbstractScrollArea hands it on), so
    // one pair of signals covers every way the user scrolls with the bar or the wheel. The bar
    // announces a user action just before it takes the action's value; scrolling by program or
    // keyboard announces none, and the partner's scroll is one of those, so it never couples
    // back.
    QScrollBar* bar = pane.verticalScrollBar();
    // The editor announces a zoom only when the level changes, so the partner's own notice,
    // coming back, finds the level already the same and stops there.
    connect(&pane, &QsciScintillaBase::SCN_ZOOM, this, [&pane, &partner] {
        partner.SendScintilla(QsciScintillaBase::SCI_SETZOOM,
                              pane.SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    });
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, &pane, &partner, bar] {
        if (bar->sliderPosition() == bar->value())
            AlignPartner(pane, partner); // the pane does not move: its line is already final
        else
            m_scrolling = &pane;
    });
    // Connected after the editor's own handler, so the pane has already scrolled here.
    connect(bar, &QAbstractSlider::valueChanged, this, [this, &pane, &partner] {
        if (m_scrolling != &pane)
            return;
        m_scrolling = nullptr;
        AlignPartner(pane, partner);
    });
}
