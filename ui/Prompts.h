#pragma once

#include <QString>

// Everything the program asks the user or tells them in a dialog. The program uses the Qt
// dialogs; tests answer from a script.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // The filter a table dialog shows: both kinds of table file, or one of them.
    enum class TableFilter
    {
        Both,
        Charset,
        Tbl,
    };
    struct ChosenTablePath
    {
        QString path;                           // empty when the user cancelled
        TableFilter filter = TableFilter::Both; // the filter shown when the name was chosen
    };
    // The name to save a table under, and the filter it was chosen with: a name typed
    // without an extension takes the filter's.
    virtual ChosenTablePath askSaveCharsetPath() = 0;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString askOpenCharsetPath() = 0;
    // A text file to load into the source pane.
    virtual QString askOpenTextPath() = 0;
    // The typed answer, or an empty text when the user cancelled.
    virtual QString askSplitLength() = 0;
    // A modal message with an OK button only and no icon.
    virtual void showMessage(const QString& title, const QString& text) = 0;

    enum class SaveAnswer
    {
        Save,    // "Да"
        Discard, // "Нет"
        Cancel,  // "Отмена", Escape or the dialog closed
    };
    // "Сохранить набор?", asked before the program ends with a table changed since it was
    // last saved or opened.
    virtual SaveAnswer askSaveTable() = 0;
};
