#pragma once

#include "ui/Prompts.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Answers the program's questions from a script. A question nobody scripted is recorded as
// unexpected and answered as if the user cancelled; tests check `unexpected()` is empty.
class ScriptedPrompts final : public Prompts
{
public:
    enum class Question
    {
        SaveCharsetPath,
        OpenCharsetPath,
        OpenTextPath,
        SplitLength,
        // Answered "Да", "Нет" or "Отмена".
        SaveTable,
    };

    void answer(Question question, const QString& reply) { m_script.append({question, reply}); }

    const QList<QPair<QString, QString>>& messages() const { return m_messages; }
    const QStringList& unexpected() const { return m_unexpected; }
    bool allAnswered() const { return m_script.isEmpty(); }
    void clearMessages() { m_messages.clear(); }

    QString askSaveCharsetPath() override { return take(Question::SaveCharsetPath, "save path"); }
    QString askOpenCharsetPath() override { return take(Question::OpenCharsetPath, "open path"); }
    QString askOpenTextPath() override { return take(Question::OpenTextPath, "open text path"); }
    QString askSplitLength() override { return take(Question::SplitLength, "split length"); }
    void showMessage(const QString& title, const QString& text) override
    {
        m_messages.append({title, text});
    }
    // Unscripted, it is answered "Отмена": the program goes on.
    SaveAnswer askSaveTable() override
    {
        const QString reply = take(Question::SaveTable, "save table");
        if (reply == QStringLiteral("Да"))
            return SaveAnswer::Save;
        if (reply == QStringLiteral("Нет"))
            return SaveAnswer::Discard;
        return SaveAnswer::Cancel;
    }

private:
    QString take(Question question, const char* what)
    {
        if (m_script.isEmpty() || m_script.constFirst().first != question) {
            m_unexpected.append(QString::fromLatin1(what));
            return QString();
        }
        return m_script.takeFirst().second;
    }

    QList<QPair<Question, QString>> m_script;
    QList<QPair<QString, QString>> m_messages;
    QStringList m_unexpected;
};
