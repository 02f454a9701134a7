#include "ui/StoredTextValidator.h"

#include "ui/WidgetText.h"

StoredTextValidator::StoredTextValidator(QObject* parent, qsizetype maxStoredLength,
                                         std::function<void()> refused)
    : QValidator(parent), m_maxStoredLength(maxStoredLength), m_refused(std::move(refused))
{
}

QValidator::State StoredTextValidator::validate(QString& input, int& position) const
{
    // A character outside the Basic Multilingual Plane takes two places in the field and is
    // stored as one "?".
    if (!IsStoredAsShown(input)) {
        position = static_cast<int>(AsStored(input.left(position)).size());
        input = AsStored(input);
    }
    if (m_maxStoredLength >= 0 && input.size() > m_maxStoredLength) {
        if (m_refused)
            m_refused();
        return Invalid;
    }
    return Acceptable;
}
