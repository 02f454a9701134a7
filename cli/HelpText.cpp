/*
 * Supplies the two fixed texts that the program prints about itself, the usage summary and the
 * version line. Both are put together at compile time and returned as new strings, with no input,
 * table or locale consulted. Main asks for them before it would start a run, writes them to
 * standard output as they are and exits with 0, so each has to bring its own final line break.
 */
#include "cli/HelpText.h"

// Main's usage errors point here with "(see --help)". The limits and defaults in the text, such as
// 0 to 80 for the width or 131072 for the buffer size, are plain characters, not taken from
// constants: a change to an option's range, default or exit status has to be made here by hand
// too.
std::string HelpText()
{
    // In a raw literal line breaks and backslashes stand for themselves, so \xHH below is printed
    // as it reads. The text starts right after the opening parenthesis to avoid a blank first
    // line, and the first closing parenthesis followed by a double quote ends it, so that pair
    // can't occur inside. Keep it to ASCII: it is written without conversion to the locale's
    // character set.
    return R"(Usage: quillvane-decode [OPTION]... [FILE]...
Decode each FILE through a 256-entry substitution table and write the
concatenated results to standard output. With no FILE, or where FILE is -,
read standard input.

  -c, --charset=TABLE    apply the lines of the table file TABLE over the
                         starting table: a .tbl file when the name ends in
                         .tbl, a charset file otherwise
      --table=NAME       start from the code page NAME instead of the plain
                         table (names as iconv spells them, in any case)
      --list-tables      list the names --table takes and exit
      --write-table=OUT  write the table in force to OUT, as a .tbl file when
                         the name ends in .tbl and a charset file otherwise,
                         and exit
      --encode           the way back: turn each FILE's text into the fewest
                         bytes whose entries give it, the lowest byte first
                         among equal counts (with --utf8 the text is UTF-8)
  -w, --width=WIDTH      cut the decoded text into pieces of WIDTH characters
                         (0 to 80), each followed by CR LF; 0, the default,
                         leaves the text uncut
      --utf8             write UTF-8 instead of Windows-1251, and reports in
                         UTF-8 whatever the locale
  -o, --output=OUT       write to OUT instead of standard output (- is
                         standard output, also for --write-table and
                         --guess-table); OUT is replaced only once the whole
                         run has succeeded
      --stats            instead of the text, print how often each byte value
                         occurs in the input, with its table entry, and the
                         bytes most often just before and after it
      --buffer-size=N    read N bytes at a time (1 to 67108864, default 131072;
                         524288 for each of several threads)
  -j, --jobs=N           decode on N threads (1 to 1024; default: one per
                         processor), in pieces of the buffer size; the
                         output is the same whatever N

Finding the table:
      --guess-table=OUT  guess the table that makes the input read as a
                         language and write it to OUT: a .tbl file when OUT
                         ends in .tbl, a charset file otherwise; entries that
                         -c gives are kept; a summary goes to standard error
      --language=LANG    guess for one language: ru, en, uk, be, bg, sr or mk
                         (default auto: the one that fits)
      --seed=N           the guess's random seed (default 1): the same seed
                         gives the same table
      --confidence=FILE  with --guess-table, write how sure the guess is of
                         each byte: a line "XX p" each (- for standard output)
      --crib=WORD        list where the input may hold WORD: every stretch
                         whose bytes repeat where WORD's letters do, with the
                         entries it implies; with --guess-table, keep the
                         entries of the stretch that fits the guess best
      --crib-steps       with --crib, also require the codes to step as the
                         letters of WORD do
      --detect           name the standard code page each input is in, with
                         its score in bits per character (lower is better)
  -h, --help             show this help and exit
      --version          show the version and exit

Every byte, 0 included, is replaced by its own entry (entry 0 is "{0}" unless
TABLE has a line for it). The width counts Windows-1251 characters after
substitution, also with --utf8, and starts afresh with each FILE. Lines of a
.tbl file that are not understood, and other warnings, go to standard error;
the run goes on.

Decoded text goes to a file or a pipe as the table's bytes, and to a terminal
in the locale's character set, as reports and messages always do (in the C
locale ASCII, with \xHH for the rest).

An option that does nothing in the command chosen (--seed without
--guess-table, -w with --detect) is a usage error.

Exit status: 0 on success, 1 when a file cannot be read or written, a table
cannot be written as asked, or text has no entry to encode it (nothing is
written then), 2 for a usage error.
)";
}

// The program name is spelled out here, in the usage line and in Main's error prefix, so renaming
// it means changing all three.
std::string VersionText()
{
    // QUILLVANE_VERSION has to be a macro that expands to a string literal, since the compiler
    // joins the neighbouring literals: "X" would give "quillvane-decode X" and a line break. The
    // space before the macro is needed, or its name would be read as a literal suffix.
    return "quillvane-decode " QUILLVANE_VERSION "\n";
}
