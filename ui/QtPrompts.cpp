/*
 * Puts the program's questions to the user in modal Qt dialogs and turns what was clicked or typed
 * into plain values. Each prompt returns only after its dialog has closed, though Qt goes on
 * handling other events meanwhile. A cancelled path or length comes back as an empty text, a
 * cancelled save question as SaveAnswer::Cancel. The two table prompts share AskCharsetPath and
 * differ in mode, title and whether the filter is passed on.
 */
#include "ui/QtPrompts.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace {

// Pairs a filter with the text the dialog shows for it. The text is also the key for finding the
// filter again afterwards, so no two texts may be equal.
struct TableFilterText
{
    Prompts::TableFilter filter;
    QString text;
};

// Both kinds of table file, then each alone.
const std::array<TableFilterText, 3> TableFilters = {{
    {Prompts::TableFilter::Both, QStringLiteral("Наборы (*.charset *.tbl)")},
    {Prompts::TableFilter::Charset, QStringLiteral("Charset (*.charset)")},
    {Prompts::TableFilter::Tbl, QStringLiteral("Tbl (*.tbl)")},
}};

// Both table dialogs open in the folder the program was started in, ask nothing before an
// existing file is replaced and add no extension of their own.
Prompts::ChosenTablePath AskCharsetPath(QWidget* parent, QFileDialog::AcceptMode mode,
                                        const QString& title)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    // The dialog opens with the first filter selected, so the order of TableFilters makes both
    // kinds the default.
    QStringList filters;
    for (const TableFilterText& filter : TableFilters)
        filters.append(filter.text);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(mode);
    // This holds for opening too, so the caller may get the path of a missing file.
    dialog.setFileMode(QFileDialog::AnyFile); // the chosen file need not exist
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // With ReadOnly off, the user can also create folders and rename or delete files in the
    // dialog.
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Only the path is given here; the filter starts as Both and stays so if no text matches
    // below. Choosing "Tbl (*.tbl)" makes it Tbl.
    Prompts::ChosenTablePath answer{dialog.selectedFiles().constFirst()};
    for (const TableFilterText& filter : TableFilters) {
        if (filter.text == dialog.selectedNameFilter())
            answer.filter = filter.filter;
    }
    return answer;
}

} // namespace

Prompts::ChosenTablePath QtPrompts::askSaveCharsetPath()
{
    return AskCharsetPath(m_parent, QFileDialog::AcceptSave, QStringLiteral("Сохранить файл как"));
}

QString QtPrompts::askOpenCharsetPath()
{
    return AskCharsetPath(m_parent, QFileDialog::AcceptOpen, QStringLiteral("Открыть файл")).path;
}

QString QtPrompts::askOpenTextPath()
{
    QFileDialog dialog(m_parent, QStringLiteral("Открыть текст"), QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike in the table dialogs, a name that does not exist is not accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
}

QString QtPrompts::askSplitLength()
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(m_parent, QStringLiteral("Введите длину текста"),
                                                 QStringLiteral("длина строки"), QLineEdit::Normal,
                                                 QStringLiteral("0032"), &accepted);
    // The flag is needed to drop text typed before Cancel. The caller cannot tell a cancelled
    // prompt from an emptied field that was confirmed.
    return accepted ? answer : QString();
}

void QtPrompts::showMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}

Prompts::SaveAnswer QtPrompts::askSaveTable()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillvane"),
                    QStringLiteral("Сохранить набор?"), QMessageBox::NoButton, m_parent);
    // Labelled here, so that they read the same whatever translation Qt has.
    QPushButton* save = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* discard = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // Enter answers "Да"; Escape or closing the window counts as a click on "Отмена".
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons are compared by pointer, since exec() gives no standard button value for buttons
    // added with a text of their own. The box owns them, so the pointers hold until the return.
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}
