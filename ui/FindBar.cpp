/*
 * Searches one of two text panes for the typed text and selects the match there. The buttons, and
 * Enter in the field, all lead to find(), which starts from the pane's present selection, so a
 * match it selects becomes the starting point of the next search. For a match in the output,
 * find() decodes the source again and compares the whole texts before it traces the match back.
 * The panes, the table and the slider are held by reference, so they must stay alive as long as
 * the bar is used.
 */
#include "ui/FindBar.h"

#include "table/Decoding.h"
#include "table/OutputOrigin.h"
#include "ui/ShownText.h"
#include "ui/StoredTextValidator.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

FindBar::FindBar(TextPane& source, TextPane& output, const SubstitutionTable& table,
                 const QSlider& widthSlider, QWidget* parent)
    : QFrame(parent), m_source(source), m_output(output), m_table(table), m_widthSlider(widthSlider)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Right of the cells and below the slider, where the window has room.
    setGeometry(718, 336, 276, 170);

    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(QStringLiteral("Найти"));
    m_text->setValidator(new StoredTextValidator(m_text));
    m_text->installEventFilter(this);
    m_inSource = new QRadioButton(QStringLiteral("в исходном тексте"), this);
    m_inOutput = new QRadioButton(QStringLiteral("в результате"), this);
    // Radio buttons under one parent exclude each other, so checking one unchecks the other, and
    // pane() needs to look at m_inOutput alone.
    m_inSource->setChecked(true);
    m_matchCase = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    m_previous = new QPushButton(QStringLiteral("Назад"), this);
    m_next = new QPushButton(QStringLiteral("Далее"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_text, 0, 0, 1, 3);
    layout->addWidget(m_inSource, 1, 0, 1, 3);
    layout->addWidget(m_inOutput, 2, 0, 1, 3);
    layout->addWidget(m_matchCase, 3, 0, 1, 3);
    layout->addWidget(m_previous, 4, 0);
    layout->addWidget(m_next, 4, 1);
    layout->addWidget(closeButton, 4, 2);
    layout->addWidget(m_status, 5, 0, 1, 3);

    connect(m_previous, &QPushButton::clicked, this, [this] { find(SearchDirection::Backward); });
    connect(m_next, &QPushButton::clicked, this, [this] { find(SearchDirection::Forward); });
    connect(closeButton, &QPushButton::clicked, this, &FindBar::close);
    // The signal comes from the user's edits, not from setText(); the old result no longer belongs
    // to the changed text.
    connect(m_text, &QLineEdit::textEdited, m_status, &QLabel::clear);
    hide();
}

QRadioButton* FindBar::paneButton(Pane pane) const
{
    return pane == Pane::Source ? m_inSource : m_inOutput;
}

QPushButton* FindBar::findButton(SearchDirection direction) const
{
    return direction == SearchDirection::Forward ? m_next : m_previous;
}

void FindBar::open(std::optional<Pane> pane)
{
    if (pane)
        paneButton(*pane)->setChecked(true);
    m_status->clear();
    show();
    raise();
    m_text->setFocus();
    m_text->selectAll();
}

TextPane& FindBar::pane() const
{
    return m_inOutput->isChecked() ? m_output : m_source;
}

bool FindBar::find(SearchDirection direction)
{
    TextPane& searched = pane();
    const TextRange selection = searched.selectedRange();
    // The search leaves from the edge of the selection that lies in its direction, to get past the
    // match already selected: with 10 to 14 selected, a forward search is given 14 and a backward
    // one 10.
    const std::optional<TextRange> match =
        FindText(searched.bytes(), FromWidgetText(m_text->text()),
                 direction == SearchDirection::Forward ? selection.end : selection.start, direction,
                 m_matchCase->isChecked());
    if (!match) {
        m_status->setText(QStringLiteral("Не найдено"));
        return false;
    }
    searched.selectRange(*match);
    if (&searched == &m_source) {
        m_status->setText(QStringLiteral("Смещение ") + OffsetText(match->start));
    } else {
        // One width serves both the comparison and the tracing back; with two different widths the
        // lines would wrap at different places and the positions would not agree.
        const auto width = static_cast<std::size_t>(m_widthSlider.value());
        // The output holds the source's decoding until the source is edited, or the output
        // itself, or capitalised; only then do its positions say where in the source they are.
        if (m_output.bytes() == DecodeAndWrap(m_source.bytes(), m_table, width)) {
            const TextRange source = SourceRangeOfOutput(m_source.bytes(), m_table, width, *match);
            m_source.selectRange(source);
            m_status->setText(QStringLiteral("В исходном тексте смещение ") +
                              OffsetText(source.start));
        } else {
            m_status->setText(
                QStringLiteral("Результат не обновлён после правки: исходный текст не выделен"));
        }
    }
    return true;
}

// Hides QWidget's own close(), so the button and Escape both come here. Focus goes to the pane
// chosen for the search, ready for work at the match.
void FindBar::close()
{
    hide();
    pane().setFocus();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The result is not needed here, because find() has already written the outcome into
            // the status label. Returning true afterwards keeps the key from the line edit.
            find(key->modifiers() & Qt::ShiftModifier ? SearchDirection::Backward
                                                      : SearchDirection::Forward);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // The bar's fields and buttons leave Escape to it.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QFrame::keyPressEvent(event);
}
