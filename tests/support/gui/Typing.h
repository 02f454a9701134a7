#pragma once

#include "ui/CellGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// Types the text into the widget, one key press per character as a keyboard or an input
// method gives it, characters outside the Basic Multilingual Plane included (QTest::keyClicks
// takes Latin-1 only).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F) {
            QTest::keyClick(widget, static_cast<char>(c));
            continue;
        }
        const QString character = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Types the text over the cell's whole text, as the user would; an empty text deletes it.
inline void TypeIntoCell(const CellGrid& cells, int code, const QString& text)
{
    QLineEdit* cell = cells.cell(code);
    cell->setFocus();
    cell->selectAll();
    if (text.isEmpty())
        QTest::keyClick(cell, Qt::Key_Delete);
    TypeText(cell, text);
}

// Presses Control (and the other modifiers) with a letter key as X gives it when the user's
// only layout is Cyrillic: the key comes with its Cyrillic letter, which Qt names in upper
// case, and its X keycode tells which key it is. `latin` names the key by its letter on a
// QWERTY keyboard: 'A', 'F', 'Y' or 'Z'.
inline void PressInCyrillicLayout(QWidget* widget, char latin,
                                  Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    struct Key
    {
        char latin;
        char16_t cyrillic;
        quint32 keycode;
    };
    constexpr Key Keys[] = {{'A', u'Ф', 38}, {'F', u'А', 41}, {'Y', u'Н', 29}, {'Z', u'Я', 52}};
    for (const Key& key : Keys) {
        if (key.latin != latin)
            continue;
        const QString control(QChar(latin - 'A' + 1)); // the text of Control with a letter
        QKeyEvent press(QEvent::KeyPress, key.cyrillic, modifiers, key.keycode, key.cyrillic, 0,
                        control);
        QKeyEvent release(QEvent::KeyRelease, key.cyrillic, modifiers, key.keycode, key.cyrillic, 0,
                          control);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        return;
    }
    QFAIL("no such key in the Cyrillic layout");
}
