#pragma once

#include "MenuCommand.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

// Opening and saving tables through the menu, with the dialog answering the path.

// Chooses the item, whose dialog has its answer scripted.
inline void ChooseAnswered(WindowFixture& f, MenuItem item)
{
    QVERIFY(ChooseMenuCommand(*f.window, item));
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.prompts.unexpected().isEmpty());
}

inline void ChooseAnswering(WindowFixture& f, MenuItem item, ScriptedPrompts::Question question,
                            const QString& path)
{
    f.prompts.answer(question, path);
    ChooseAnswered(f, item);
}

// The path chosen with the save dialog's filter as it first comes up: both kinds of table file.
inline void SaveThroughTheMenu(WindowFixture& f, const QString& path,
                               Prompts::TableFilter filter = Prompts::TableFilter::Both)
{
    f.prompts.answerSavePath(path, filter);
    ChooseAnswered(f, MenuItem::SaveCharset);
}

inline void OpenThroughTheMenu(WindowFixture& f, const QString& path)
{
    ChooseAnswering(f, MenuItem::OpenCharset, ScriptedPrompts::Question::OpenCharsetPath, path);
}

// Each cell shows its entry, cell 0 included.
inline void CompareCellsWithEntries(const MainWindow& window, const SubstitutionTable& table)
{
    for (int code = 0; code < 256; ++code)
        QCOMPARE(window.cells().cell(code)->text(), ToWidgetText(table.entry(code)));
}
