#pragma once

#include "ui/Prompts.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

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
    // The save dialog's answer with the filter it showed; answer() gives it the filter of both
    // kinds of table file, the one the dialog starts with.
    void answerSavePath(const QString& path, TableFilter filter)
    {
        m_script.append({Question::SaveCharsetPath, path, filter});
    }

    // Called as each message is shown, to note what the program was doing at that moment.
    void onMessage(std::function<void()> hook) { m_onMessage = std::move(hook); }

    const QList<QPair<QString, QString>>& messages() const { return m_messages; }
    const QStringList& unexpected() const { return m_unexpected; }
    bool allAnswered() const { return m_script.isEmpty(); }
    void clearMessages() { m_messages.clear(); }

    ChosenTablePath askSaveCharsetPath() override
    {
        const Answer answer = take(Question::SaveCharsetPath, "save path");
        return {answer.reply, answer.filter};
    }
    QString askOpenCharsetPath() override
    {
        return take(Question::OpenCharsetPath, "open path").reply;
    }
    QString askOpenTextPath() override
    {
        return take(Question::OpenTextPath, "open text path").reply;
    }
    QString askSplitLength() override { return take(Question::SplitLength, "split length").reply; }
    void showMessage(const QString& title, const QString& text) override
    {
        m_messages.append({title, text});
        if (m_onMessage)
            m_onMessage();
    }
    // Unscripted, it is answered "Отмена": the program goes on.
    SaveAnswer askSaveTable() override
    {
        const QString reply = take(Question::SaveTable, "save table").reply;
        if (reply == QStringLiteral("Да"))
            return SaveAnswer::Save;
        if (reply == QStringLiteral("Нет"))
            return SaveAnswer::Discard;
        return SaveAnswer::Cancel;
    }

private:
    struct Answer
    {
        Question question = {};
        QString reply; // empty: cancelled
        TableFilter filter = TableFilter::Both;
    };

    Answer take(Question question, const char* what)
    {
        if (m_script.isEmpty() || m_script.constFirst().question != question) {
            m_unexpected.append(QString::fromLatin1(what));
            return {};
        }
        return m_script.takeFirst();
    }

    QList<Answer> m_script;
    QList<QPair<QString, QString>> m_messages;
    std::function<void()> m_onMessage;
    QStringList m_unexpected;
};
