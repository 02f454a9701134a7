/*
 * Implements Prompts with modal dialogs over one parent widget, which is set after construction.
 */
#pragma once

#include "ui/Prompts.h"

class QWidget;

// The prompts as the program's own Qt dialogs.
class QtPrompts final : public Prompts
{
public:
    void setParent(QWidget* parent) { m_parent = parent; }

    ChosenTablePath askSaveCharsetPath() override;
    QString askOpenCharsetPath() override;
    QString askOpenTextPath() override;
    QString askSplitLength() override;
    void showMessage(const QString& title, const QString& text) override;
    SaveAnswer askSaveTable() override;

private:
    // Not owned; while it is null the dialogs open without a parent.
    QWidget* m_parent = nullptr;
};
