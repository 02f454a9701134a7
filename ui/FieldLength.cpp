/*
 * Limits a one-line field through both Qt's maximum length and a validator the field owns.
 */
#include "ui/FieldLength.h"

#include "ui/StoredTextValidator.h"

#include <QLineEdit>

void LimitFieldLength(QLineEdit& field, std::function<void()> refused)
{
    field.setMaxLength(MaxFieldCharacters + 1);
    field.setValidator(new StoredTextValidator(&field, MaxFieldCharacters, std::move(refused)));
}
