#include "cli/HelpText.h"

std::string HelpText()
{
    return R"(Usage: quillvane-decode [OPTION]... [FILE]...
Decode each FILE through a 256-entry substitution table and write the
concatenated results to standard output. With no FILE, or where FILE is -,
read standard input.

  -c, --charset=TABLE    start from the plain table and apply the lines of the
                         charset file TABLE over it
  -w, --width=WIDTH      cut the decoded text into pieces of WIDTH characters
                         (0 to 80), each followed by CR LF; 0, the default,
                         leaves the text uncut
      --utf8             write UTF-8 instead of Windows-1251
  -o, --output=OUT       write to OUT instead of standard output; OUT is
                         replaced only once the whole run has succeeded
      --stats            instead of the text, print how often each byte value
                         occurs in the input, with its table entry
      --buffer-size=N    read N bytes at a time (1 to 67108864, default 131072)
  -h, --help             show this help and exit
      --version          show the version and exit

The plain table turns every byte into itself, except byte 0, which becomes
"{0}". The width counts Windows-1251 characters after substitution, also with
--utf8, and starts afresh with each FILE.

Exit status: 0 on success, 1 when a file cannot be read or written,
2 for a usage error.
)";
}

std::string VersionText()
{
    return "quillvane-decode " QUILLVANE_VERSION "\n";
}
