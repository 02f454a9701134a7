#pragma once

#include <QValidator>

#include <functional>

// Makes a line edit show what the program stores of its text: a character that Windows-1251
// lacks becomes "?" as soon as it is typed or pasted, as it does in the table. With a limit, a
// text longer than that once stored is refused whole (the field keeps what it held) and
// `refused` is called.
class StoredTextValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoredTextValidator)

public:
    explicit StoredTextValidator(QObject* parent) : QValidator(parent) {}
    StoredTextValidator(QObject* parent, qsizetype maxStoredLength, std::function<void()> refused);

    State validate(QString& input, int& position) const override;

private:
    qsizetype m_maxStoredLength = -1; // none
    std::function<void()> m_refused;
};
