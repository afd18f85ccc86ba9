#pragma once
// Which words the file keeps. WriteString stores a section name, key and value exactly as given,
// but reading the file back trims every line, ends lines at CR and LF, skips comments and takes
// "[...]" lines for headers. A word "stores as itself" when reading the saved file gives the same
// word back; the command-line tool refuses every other word, the grid the ones that would vanish.

#include <string_view>

enum class TWordRole { Section, Key, Value };

// Why a word would not come back as it was stored; None when it would.
enum class TWordRefusal {
    None,
    LineBreak,       // CR or LF: the text after it becomes a line of its own
    EqualsInKey,     // "=" in a key: the key read back ends at the first "="
    KeyComment,      // a key starting with ";": the line reads back as a comment and is lost
    KeyHashComment,  // with "#" comments on, a key starting with "#": read back as a comment
    KeyBracket,      // a key starting with "[": the line can read back as a section header
    EdgeBlanks,      // a leading or trailing byte of 0x20 or less: reading trims it away
    EmptySection,    // a section name that is empty: "[]" reads back, but no script means it
};

// The first reason, in the order of the enumeration, why word in role would not read back as
// itself. Leading blanks do not hide a ";" or "[" behind them: " ;k" is KeyComment.
// hashComments: the file is read with lines starting with "#" as comments.
TWordRefusal CheckStoredWord(TWordRole role, std::string_view word, bool hashComments = false);

inline bool StoresAsItself(TWordRole role, std::string_view word, bool hashComments = false) {
    return CheckStoredWord(role, word, hashComments) == TWordRefusal::None;
}

// "section name", "key", "value".
std::string_view WordRoleName(TWordRole role);

// One line saying what goes wrong, for messages ("a key starting with ';' reads back as a
// comment"); the empty text for None.
std::string_view RefusalReason(TWordRefusal refusal);
