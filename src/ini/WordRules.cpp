/*
 * Judges whether a section name, key or value would come back unchanged after being written and
 * read, and supplies the words for telling the user. CheckStoredWord stops at the first refusal
 * that applies; RefusalReason and WordRoleName turn that refusal and the role into text. Nothing
 * here alters the word or keeps state between calls.
 */
#include "ini/WordRules.h"

#include "base/TextRules.h"

TWordRefusal CheckStoredWord(TWordRole role, std::string_view word, bool hashComments) {
    // A search for each byte: find_first_of searched its set once per byte of word, which
    // made this check a sixth of a Replace All over every value.
    if (word.find('\n') != std::string_view::npos || word.find('\r') != std::string_view::npos)
        return TWordRefusal::LineBreak;
    const std::string_view trimmed = TrimBlanks(word);
    if (role == TWordRole::Key) {
        if (word.find('=') != std::string_view::npos) return TWordRefusal::EqualsInKey;
        if (trimmed.starts_with(';')) return TWordRefusal::KeyComment;
        if (hashComments && trimmed.starts_with('#')) return TWordRefusal::KeyHashComment;
        if (trimmed.starts_with('[')) return TWordRefusal::KeyBracket;
    }
    // TrimBlanks only takes bytes off the ends, so a different size means a blank at an edge. A
    // section name of two blanks (0 against 2) is refused here, which leaves only the zero-length
    // name for the next check.
    if (trimmed.size() != word.size()) return TWordRefusal::EdgeBlanks;
    if (role == TWordRole::Section && word.empty()) return TWordRefusal::EmptySection;
    return TWordRefusal::None;
}

std::string_view WordRoleName(TWordRole role) {
    switch (role) {
        case TWordRole::Section:
            return "section name";
        case TWordRole::Key:
            return "key";
        case TWordRole::Value:
            return "value";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return "word";
}

// The texts are string literals, so the returned view stays valid.
std::string_view RefusalReason(TWordRefusal refusal) {
    switch (refusal) {
        case TWordRefusal::None:
            return "";
        case TWordRefusal::LineBreak:
            return "a line break (CR or LF) would start a new line in the file";
        case TWordRefusal::EqualsInKey:
            return "a key cannot contain '=': the key read back ends at the first '='";
        case TWordRefusal::KeyComment:
            return "a key starting with ';' reads back as a comment and is lost";
        case TWordRefusal::KeyHashComment:
            return "a key starting with '#' reads back as a comment and is lost";
        case TWordRefusal::KeyBracket:
            return "a key starting with '[' can read back as a section header";
        case TWordRefusal::EdgeBlanks:
            return "leading and trailing blanks (bytes up to 0x20) are trimmed when the file is "
                   "read";
        case TWordRefusal::EmptySection:
            return "a section name cannot be empty";
    }
    return "";
}
