#pragma once

#include <QValidator>

// Makes a line edit show what the program stores of its text: a character that Windows-1251
// lacks becomes "?" as soon as it is typed or pasted, as it does in the table.
class StoredTextValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoredTextValidator)

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
