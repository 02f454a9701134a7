#include "ui/DisplayPieces.h"

#include "source/LineLengths.h"
#include "ui/WidgetText.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Bytes the editor shows wider than one column: a tab, and the control codes it shows as their
// names in a box.
const std::array<bool, 256>& WideBytes()
{
    static const std::array<bool, 256> wide = [] {
        std::array<bool, 256> bytes{};
        for (int b = 0; b < 0x20; ++b)
            bytes[static_cast<std::size_t>(b)] = true;
        bytes[0x7F] = true;
        bytes[0x98] = true;
        return bytes;
    }();
    return wide;
}

// The columns a byte takes at `column`: a tab reaches the next multiple of 8, a name in a box
// about 4.
std::size_t ColumnsOf(char c, std::size_t column)
{
    if (c == '\t')
        return 8 - column % 8;
    return WideBytes()[static_cast<std::uint8_t>(c)] ? 4 : 1;
}

// The length of each byte's UTF-8.
const std::array<std::uint8_t, 256>& Utf8Lengths()
{
    static const std::array<std::uint8_t, 256> lengths = [] {
        std::array<std::uint8_t, 256> bytes{};
        for (int b = 0; b < 256; ++b)
            bytes[static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(ToUtf8(std::string(1, static_cast<char>(b))).size());
        return bytes;
    }();
    return lengths;
}

// The offsets within `line` (which holds no line end) where its pieces after the first start.
void CutLine(std::string_view line, const DisplayPieces::Shape& shape,
             std::vector<std::size_t>& cuts)
{
    if (line.size() <= shape.columns / 8)
        return; // no character takes more than 8 columns
    bool plain = true;
    for (const char c : line)
        plain &= !WideBytes()[static_cast<std::uint8_t>(c)];
    if (plain) {
        // One column each: a piece ends after its last space that fits, or where it is full.
        for (std::size_t start = 0; line.size() - start > shape.columns;) {
            std::size_t cut = start + shape.columns;
            if (shape.atSpaces) {
                if (const void* space = memrchr(line.data() + start, ' ', shape.columns))
                    cut =
                        static_cast<std::size_t>(static_cast<const char*>(space) - line.data()) + 1;
            }
            cuts.push_back(cut);
            start = cut;
        }
        return;
    }
    std::size_t pieceStart = 0;
    std::size_t column = 0;
    std::size_t afterSpace = 0; // the piece's last start of a word, 0 for none
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::size_t width = ColumnsOf(line[i], column);
        if (column + width > shape.columns && i > pieceStart) {
            const std::size_t cut = shape.atSpaces && afterSpace > pieceStart ? afterSpace : i;
            cuts.push_back(cut);
            pieceStart = cut;
            afterSpace = 0;
            column = 0;
            for (std::size_t j = cut; j < i; ++j)
                column += ColumnsOf(line[j], column);
            width = ColumnsOf(line[i], column);
        }
        column += width;
        if (line[i] == ' ')
            afterSpace = i + 1;
    }
}

} // namespace

DisplayPieces::DisplayPieces(QsciScintillaBase& editor) : QObject(&editor), m_editor(editor)
{
    // The program's own changes of the text go in with these notices off, and set the breaks
    // themselves; these are the user's edits.
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length) {
                follow(position, type, length, text);
            });
}

DisplayPieces::Shape DisplayPieces::ShapeFor(std::size_t bytes, std::size_t columns)
{
    if (bytes < OwnWrappingBytes)
        return {};
    return {std::max<std::size_t>(columns, 8), true};
}

int DisplayPieces::wrapMode() const
{
    return ownWrapping() ? QsciScintillaBase::SC_WRAP_NONE : QsciScintillaBase::SC_WRAP_WORD;
}

void DisplayPieces::reset(Shape shape)
{
    m_shape = shape;
    m_breaks.clear();
    m_deleted.clear();
}

void DisplayPieces::cut(std::string_view cp1251, std::string& utf8, long offset,
                        std::vector<long>& breaks) const
{
    // The text is made UTF-8 whole, at the decoder's speed, and copied out piece by piece.
    std::string whole;
    ToUtf8Into(cp1251, whole);
    const auto start = static_cast<long>(utf8.size());
    utf8.reserve(utf8.size() + whole.size());
    std::vector<std::size_t> cuts;
    std::size_t copied = 0;  // of `whole`
    std::size_t counted = 0; // bytes of the text whose UTF-8 is counted into `utf8At`
    std::size_t utf8At = 0;  // the UTF-8 offset of `counted`
    const std::vector<std::size_t> starts = LineStarts(cp1251);
    for (std::size_t l = 0; l < starts.size(); ++l) {
        const std::size_t lineStart = starts[l];
        std::size_t lineEnd = l + 1 < starts.size() ? starts[l + 1] : cp1251.size();
        while (lineEnd > lineStart && (cp1251[lineEnd - 1] == '\r' || cp1251[lineEnd - 1] == '\n'))
            --lineEnd;
        cuts.clear();
        CutLine(cp1251.substr(lineStart, lineEnd - lineStart), m_shape, cuts);
        for (const std::size_t c : cuts) {
            for (; counted < lineStart + c; ++counted)
                utf8At += Utf8Lengths()[static_cast<std::uint8_t>(cp1251[counted])];
            utf8.append(whole, copied, utf8At - copied);
            copied = utf8At;
            breaks.push_back(offset + static_cast<long>(utf8.size()) - start);
            utf8 += '\n';
        }
    }
    utf8.append(whole, copied);
}

void DisplayPieces::append(std::string_view cp1251, std::string& utf8, long offset)
{
    cut(cp1251, utf8, offset, m_breaks);
}

void DisplayPieces::replaced(long from, long to, long length, const std::vector<long>& breaks)
{
    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), from);
    const auto last = std::lower_bound(first, m_breaks.end(), to);
    const auto kept = m_breaks.erase(first, last);
    for (auto b = kept; b != m_breaks.end(); ++b)
        *b += length - (to - from);
    std::vector<long> placed;
    placed.reserve(breaks.size());
    for (const long b : breaks)
        placed.push_back(from + b);
    m_breaks.insert(std::lower_bound(m_breaks.begin(), m_breaks.end(), from), placed.begin(),
                    placed.end());
    m_deleted.clear();
}

void DisplayPieces::adopt(std::vector<long> breaks)
{
    m_breaks = std::move(breaks);
    m_deleted.clear();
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

long DisplayPieces::textLineOf(long editorLine) const
{
    // Every break before the line's start starts an editor line that is no line of the text.
    const long start = m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                              static_cast<unsigned long>(editorLine));
    return editorLine - static_cast<long>(before(start));
}

long DisplayPieces::firstEditorLineOf(long textLine) const
{
    // textLineOf grows by one or stays from one editor line to the next.
    long low = textLine;
    long high = std::min(textLine + static_cast<long>(m_breaks.size()),
                         m_editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (textLineOf(middle) < textLine)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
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
