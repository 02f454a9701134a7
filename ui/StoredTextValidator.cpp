#include "ui/StoredTextValidator.h"

#include "ui/WidgetText.h"

QValidator::State StoredTextValidator::validate(QString& input, int& position) const
{
    if (IsStoredAsShown(input))
        return Acceptable;
    // A character outside the Basic Multilingual Plane takes two places in the field and
    // becomes one "?", so the cursor is counted again over the text before it.
    position = static_cast<int>(AsStored(input.left(position)).size());
    input = AsStored(input);
    return Acceptable;
}
