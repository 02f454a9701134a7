#pragma once

#include "ScriptedPrompts.h"
#include "table/SubstitutionTable.h"
#include "ui/CommandContext.h"
#include "ui/DeferredMessages.h"
#include "ui/MainWindow.h"
#include "ui/SourceFileCommands.h"
#include "ui/TextPane.h"

#include <QApplication>
#include <QTest>

#include <memory>

// A shown, active main window with scripted prompts, made anew for each test.
struct WindowFixture
{
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        window = std::make_unique<MainWindow>(prompts);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
    }

    TextPane& source() const { return *window->sourcePane(); }
    TextPane& output() const { return *window->outputPane(); }
    const CommandContext& context() const { return window->context(); }

    // What the window does once it has handled the events that were waiting: a refresh asked
    // for soon (by a cell's edit or focus, or the slider) goes into the output pane.
    void runPostedRefresh() const
    {
        QCoreApplication::sendPostedEvents(&output(), QEvent::MetaCall);
    }

    // The messages that wait for the event loop (a failed refresh's, a refused paste's) are
    // shown, as they are once the window has handled the events waiting.
    void showPostedMessages() const
    {
        QCoreApplication::sendPostedEvents(&window->messages(), QEvent::MetaCall);
    }

    // Loads the file as a drop or the command line does.
    void loadSourceFile(const FilePath& path) const { LoadSourceText(context(), path); }

    // A text of `lines` numbered lines, CR LF after each.
    static std::string NumberedLines(int lines)
    {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        return text;
    }
};
