#pragma once

#include "table/DecodedLength.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <optional>

class DeferredMessages;

// Tells the user that an output was too long to make: once for each state of the table, the
// width and the source that gives one, from the event loop. Every cell's focus change and
// every slider notice refresh again; the same refusal over again is not told again until a
// refresh has been made or something it depends on has changed.
class OutputLimitNotice
{
public:
    explicit OutputLimitNotice(DeferredMessages& messages) : m_messages(messages) {}

    // The output of these would be `length` bytes, too long to make.
    void tell(const SubstitutionTable& table, std::size_t width, const ByteCounts& counts,
              std::size_t length);
    // An output was made: the next refusal is told whatever it is.
    void forget() { m_told.reset(); }

private:
    struct Refused
    {
        SubstitutionTable table;
        std::size_t width = 0;
        ByteCounts counts{};
    };

    DeferredMessages& m_messages;
    std::optional<Refused> m_told;
};
