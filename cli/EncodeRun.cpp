#include "cli/EncodeRun.h"

#include "cli/ChunkedReading.h"
#include "cli/ErrorMessage.h"
#include "cli/Output.h"
#include "cli/PageBuffer.h"
#include "cli/TableLoading.h"
#include "cli/TextCharset.h"
#include "source/FileBytes.h"
#include "table/DecodedLength.h"
#include "table/Encoding.h"
#include "table/Utf8Reading.h"
#include "table/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The most text one run encodes, all its inputs together: what the window's panes take. All of
// it is held, with its bytes, until the last input has encoded.
constexpr std::size_t MaxEncodedText = MaxTextBytes;

// "line 3, column 7": where the character at `index` of the Windows-1251 text stands. A line
// ends at LF; columns count characters, which are the same in the UTF-8 the user may have
// written.
std::string PositionText(std::string_view text, std::size_t index)
{
    const std::string_view before = text.substr(0, index);
    const std::size_t lineStart = before.rfind('\n') + 1; // npos + 1 is 0
    return "line " + std::to_string(std::ranges::count(before, '\n') + 1) + ", column " +
           std::to_string(index - lineStart + 1);
}

std::string CodePointText(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The Windows-1251 character as the locale shows it, with its code: "'Ж' (0xC6)"; a control
// character, or one the locale's character set lacks, by its code alone.
std::string CharacterText(unsigned char byte)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    const std::string& shown = TextCharset::Locale().characters().entry(byte);
    if (IsUnprintableInWindows1251(byte) || shown.starts_with("\\x"))
        return code;
    return "'" + shown + "' (" + code + ")";
}

// Why no cut passes the character: no entry begins with it, or none that begins with it goes on
// as the text does.
std::string Refusal(const SubstitutionTable& table, char character)
{
    const auto code = static_cast<unsigned char>(character);
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        if (table.entry(c).starts_with(character))
            return "no cut into entries gets past " + CharacterText(code);
    }
    return "no entry gives " + CharacterText(code);
}

Error EncodeError(const std::string& name, const std::string& what)
{
    return Error{ErrorKind::InvalidArgument, 0, "cannot encode " + name + ": " + what};
}

// The UTF-8 text as Windows-1251, or what stops it.
Result<std::string> FromUtf8(std::string_view utf8, const std::string& name)
{
    std::string text;
    text.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<Utf8Character> c = ReadUtf8Character(utf8.substr(pos));
        if (!c)
            return EncodeError(name, PositionText(text, text.size()) + ": not UTF-8");
        const int byte = UnicodeToWindows1251(c->value);
        if (byte < 0)
            return EncodeError(name, PositionText(text, text.size()) + ": " +
                                         CodePointText(c->value) + " is not in Windows-1251");
        text += static_cast<char>(byte);
        pos += c->length;
    }
    return text;
}

// A named file is read whole at its size; standard input as it comes. Either stops short of
// more than `limit` bytes, with TooLarge and EFBIG.
Result<std::string> ReadInput(const std::optional<std::string>& input, std::span<char> buffer,
                              std::size_t limit)
{
    if (input) {
        Result<std::string> file = ReadWholeFile(*input, limit, AcceptedFiles::Any);
        if (!file.ok())
            return Named(file.error(), input, "standard input");
        return file;
    }
    std::string bytes;
    Result<void> read = ReadInChunks(input, buffer, [&](std::string_view chunk) -> Result<void> {
        if (chunk.size() > limit - bytes.size())
            return Error{ErrorKind::TooLarge, EFBIG, QuotedName(input, "standard input")};
        bytes += chunk;
        return {};
    });
    if (!read.ok())
        return read.error();
    return bytes;
}

// The reading stopped at the limit, rather than for want of memory (ENOMEM).
bool IsAboveTheLimit(const Error& error)
{
    return error.kind == ErrorKind::TooLarge && error.systemError == EFBIG;
}

} // namespace

Result<void> RunEncoder(const CommandLine& line)
{
    const Result<SubstitutionTable> loaded = LoadTable(line.codePage, line.charsetPath);
    if (!loaded.ok())
        return loaded.error();
    const TableEncoder encoder(loaded.value());
    Output output;
    if (Result<void> opened = output.Open(line.outputPath); !opened.ok())
        return opened;

    // All of it is held back until every input has encoded, so a failure writes nothing.
    const PageBuffer buffer(line.bufferSize);
    std::string bytes;
    std::size_t room = MaxEncodedText;
    for (const std::optional<std::string>& input : line.inputs) {
        const std::string name = QuotedName(input, "standard input");
        Result<std::string> read = ReadInput(input, buffer.span(), room);
        if (!read.ok() && IsAboveTheLimit(read.error()))
            return EncodeError(name, "more than " + std::to_string(MaxEncodedText >> 20) +
                                         " MiB of text, the most one run encodes");
        if (!read.ok())
            return read.error();
        room -= read.value().size();
        if (line.utf8)
            read = FromUtf8(read.value(), name);
        if (!read.ok())
            return read.error();
        const std::string& text = read.value();
        if (const std::optional<std::size_t> stop = encoder.Encode(text, bytes))
            return EncodeError(name, PositionText(text, *stop) + ": " +
                                         Refusal(loaded.value(), text[*stop]));
    }
    if (Result<void> written = output.Write(bytes); !written.ok())
        return written;
    return output.Commit();
}
