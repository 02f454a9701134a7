#include "ui/DisplayPieces.h"

#include "source/LineLengths.h"
#include "ui/WidgetText.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace {

// The Windows-1251 line ends, as the panes count them.
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

DisplayPieces::DisplayPieces(QsciScintillaBase& editor) : QObject(&editor), m_editor(editor)
{
    // The program's own changes of the text go in with these notices off, and set the breaks
    // anew; these are the user's edits.
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length) {
                follow(position, type, length, text);
            });
}

bool DisplayPieces::Needed(std::string_view cp1251)
{
    return HasLineOfAtLeast(cp1251, PieceBytes + 1);
}

void DisplayPieces::clear()
{
    m_breaks.clear();
    m_deleted.clear();
}

void DisplayPieces::toUtf8Into(std::string_view cp1251, std::string& utf8)
{
    clear();
    if (!Needed(cp1251)) {
        ToUtf8Into(cp1251, utf8);
        return;
    }
    // Each piece ends at a line end or after PieceBytes characters, counted from the line's
    // start or the break before.
    utf8.clear();
    std::string piece;
    std::size_t at = 0;
    while (at < cp1251.size()) {
        std::size_t end = std::min(cp1251.size(), at + PieceBytes);
        const auto lineEnd =
            std::find_if(cp1251.begin() + static_cast<std::ptrdiff_t>(at),
                         cp1251.begin() + static_cast<std::ptrdiff_t>(end), IsLineEnd);
        const bool cut = lineEnd == cp1251.begin() + static_cast<std::ptrdiff_t>(end) &&
                         end < cp1251.size() && !IsLineEnd(cp1251[end]);
        if (!cut) {
            // The rest of the line, and its line end, go in as they are.
            end = lineEnd == cp1251.begin() + static_cast<std::ptrdiff_t>(end)
                      ? end
                      : static_cast<std::size_t>(lineEnd - cp1251.begin()) + 1;
            if (end < cp1251.size() && cp1251[end - 1] == '\r' && cp1251[end] == '\n')
                ++end;
        }
        ToUtf8Into(cp1251.substr(at, end - at), piece);
        utf8 += piece;
        if (cut) {
            m_breaks.push_back(static_cast<long>(utf8.size()));
            utf8 += '\n';
        }
        at = end;
    }
}

std::string DisplayPieces::withoutBreaks(std::string_view utf8, long from) const
{
    std::string text;
    text.reserve(utf8.size());
    long at = from;
    for (auto b = std::lower_bound(m_breaks.begin(), m_breaks.end(), from);
         b != m_breaks.end() && *b < from + static_cast<long>(utf8.size()); ++b) {
        text.append(
            utf8.substr(static_cast<std::size_t>(at - from), static_cast<std::size_t>(*b - at)));
        at = *b + 1;
    }
    text.append(utf8.substr(std::min(utf8.size(), static_cast<std::size_t>(at - from))));
    return text;
}

std::size_t DisplayPieces::before(long position) const
{
    return static_cast<std::size_t>(std::lower_bound(m_breaks.begin(), m_breaks.end(), position) -
                                    m_breaks.begin());
}

bool DisplayPieces::isBreak(long position) const
{
    return std::binary_search(m_breaks.begin(), m_breaks.end(), position);
}

void DisplayPieces::follow(int position, int type, int length, const char* text)
{
    if (m_breaks.empty() && m_deleted.empty())
        return;
    const long p = position;
    const long n = length;
    if (type & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        const auto from = std::lower_bound(m_breaks.begin(), m_breaks.end(), p);
        for (auto b = from; b != m_breaks.end(); ++b)
            *b += n;
        // An undo puts back the text a deletion took, at the same place: its breaks with it.
        if ((type & QsciScintillaBase::SC_PERFORMED_UNDO) && !m_deleted.empty() &&
            m_deleted.back().position == p && m_deleted.back().length == n &&
            std::all_of(m_deleted.back().breaks.begin(), m_deleted.back().breaks.end(),
                        [text](long offset) { return text != nullptr && text[offset] == '\n'; })) {
            std::vector<long> restored;
            for (const long offset : m_deleted.back().breaks)
                restored.push_back(p + offset);
            m_deleted.pop_back();
            m_breaks.insert(std::lower_bound(m_breaks.begin(), m_breaks.end(), p), restored.begin(),
                            restored.end());
        }
    } else if (type & QsciScintillaBase::SC_MOD_DELETETEXT) {
        const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), p);
        const auto last = std::lower_bound(first, m_breaks.end(), p + n);
        if (first != last) {
            Deleted deleted{p, n, {}};
            for (auto b = first; b != last; ++b)
                deleted.breaks.push_back(*b - p);
            m_deleted.push_back(std::move(deleted));
        }
        const auto kept = m_breaks.erase(first, last);
        for (auto b = kept; b != m_breaks.end(); ++b)
            *b -= n;
    }
}
