/*
 * Turns search flags into an immutable pattern that tests texts and replaces in them. Create
 * refuses bad input first, so the matching methods can count on a non-empty find text, a compiled
 * expression and captures that exist. Plain patterns work directly on the document's bytes through
 * NextPlain. Regular expressions widen the bytes to characters, match there, and narrow the result
 * back with the same charset.
 */
#include "search/TextPattern.h"

#include <vector>

#include "base/CodePage.h"
#include "base/Errors.h"
#include "search/SearchFlags.h"
#include "search/WordUtils.h"

namespace {

// A byte that is no valid UTF-8 travels as a lone low surrogate (U+DC80..U+DCFF), which valid
// UTF-8 never decodes to, so it comes back as the same byte.
constexpr wchar_t kByteEscape = 0xDC00;

// Create falls back on this wording when FindPatternFault cannot place the fault. The views point
// at string literals, so they outlive the exception that carried the code.
std::string_view RegexErrorText(std::regex_constants::error_type code) {
    using namespace std::regex_constants;
    switch (code) {
        case error_collate:
            return "invalid collating element";
        case error_ctype:
            return "invalid character class";
        case error_escape:
            return "invalid escape or a trailing backslash";
        case error_backref:
            return "back reference to a group that does not exist";
        case error_brack:
            return "'[' without its ']'";
        case error_paren:
            return "unmatched parenthesis";
        case error_brace:
            return "'{' without its '}'";
        case error_badbrace:
            return "invalid count in '{}'";
        case error_range:
            return "invalid character range";
        case error_space:
            return "too large";
        case error_badrepeat:
            return "'*', '+', '?' or '{' with nothing to repeat";
        case error_complexity:
        case error_stack:
            return "too complex";
        default:
            return "invalid";
    }
}

// The first fault of the pattern's structure that a scan can place: what it is and where
// (counted from 1). The library names the kind of an error, sometimes not the first one, and
// never its place; when the scan finds nothing, its word stands alone.
bool FindPatternFault(std::wstring_view pattern, std::string& what, std::size_t& at) {
    // Positions are stored counted from 1, which leaves 0 in bracket free to mean "not inside a
    // class".
    std::vector<std::size_t> open;  // unclosed "(" positions
    std::size_t bracket = 0;        // position of the "[" of the class we are in
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c == L'\\') {
            if (i + 1 == pattern.size()) {
                what = "a trailing backslash";
                at = i + 1;
                return true;
            }
            // The escaped character is skipped inside a class as well, so in "[\]]" the first "]"
            // does not close it.
            ++i;
        } else if (bracket != 0) {
            // Inside a class, parentheses and repeat signs are ordinary characters, so nothing but
            // the closing bracket counts.
            if (c == L']') bracket = 0;
        } else if (c == L'[') {
            bracket = i + 1;
        } else if (c == L'(') {
            open.push_back(i + 1);
        } else if (c == L')') {
            if (open.empty()) {
                what = "unmatched parenthesis";
                at = i + 1;
                return true;
            }
            open.pop_back();
        } else if ((c == L'*' || c == L'+' || c == L'?') &&
                   (i == 0 || pattern[i - 1] == L'(' || pattern[i - 1] == L'|')) {
            what = "'*', '+' or '?' with nothing to repeat";
            at = i + 1;
            return true;
        }
    }
    // An open class is reported before an open parenthesis because it hides whatever follows: in
    // "([a)" the ")" belongs to the class, and the fault is the "[" at position 2.
    if (bracket != 0) {
        what = "'[' without its ']'";
        at = bracket;
        return true;
    }
    if (!open.empty()) {
        what = "unmatched parenthesis";
        // The innermost parenthesis still open is named: "(a(b" gives 3, while "((a)" gives 1,
        // since the ")" closed the one at 2.
        at = open.back();
        return true;
    }
    return false;
}

// The position (from 1) of a number in pattern too long for the library to read: the digits of
// a back reference ("\\12") or of a count ("{2,5}"). The library reads them into a machine
// integer without a check, which overflows; 0 when there is none.
std::size_t FindOverlongNumber(std::wstring_view pattern) {
    constexpr std::size_t kMostDigits = 6;
    // Length of the run of digits starting at from; 0 when there is none or from is the end of the
    // pattern.
    const auto digits = [pattern](std::size_t from) {
        std::size_t end = from;
        while (end < pattern.size() && pattern[end] >= L'0' && pattern[end] <= L'9')
            ++end;
        return end - from;
    };
    bool count = false;  // within "{...}"
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        std::size_t number = 0;
        if (c == L'\\' && i + 1 < pattern.size()) {
            // The digits themselves are not skipped; the following rounds pass over them as
            // ordinary characters.
            number = digits(i + 1);
            if (number == 0) ++i;  // an escaped character is no brace
        } else if (c == L'{') {
            count = true;
            number = digits(i + 1);
        } else if (c == L',' && count) {
            // A comma starts a number only between braces, so the upper limit of "{2,5}" is
            // checked but a comma in plain text is not.
            number = digits(i + 1);
        } else if (c == L'}') {
            count = false;
        }
        // The number starts at index i + 1, which is position i + 2 counted from 1: for
        // "a{12345678}" the brace has index 1 and the result is 3.
        if (number > kMostDigits) return i + 2;
    }
    return 0;
}

// The replacement of a regular expression with "\1".."\9" as captures and "\\" as a backslash;
// any other backslash stands for itself. False, with error, when it names a capture beyond
// groups.
bool CompileReplacement(std::wstring_view text, unsigned groups,
                        std::vector<TReplacementPiece>& out, std::string& error) {
    // Neighbouring literal characters gather in one piece; a new piece begins only at the start or
    // after a capture. "a\1b" becomes the text "a", capture 1 and the text "b".
    const auto literal = [&out](wchar_t c) {
        if (out.empty() || out.back().Capture != 0) out.push_back({});
        out.back().Text.push_back(c);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\' && i + 1 < text.size()) {
            const wchar_t next = text[i + 1];
            if (next == L'\\') {
                literal(L'\\');
                ++i;
                continue;
            }
            // One digit is read, so "\12" is capture 1 followed by a literal "2". "\0" falls
            // through and keeps its backslash.
            if (next >= L'1' && next <= L'9') {
                const auto number = static_cast<unsigned>(next - L'0');
                // Checked while the pattern is built, so ReplaceRegex can use the numbers without
                // testing them.
                if (number > groups) {
                    error = "The replacement uses \\" + std::to_string(number) +
                            ", but the regular expression has " +
                            (groups == 0
                                 ? std::string("no group")
                                 : std::to_string(groups) + (groups == 1 ? " group" : " groups"));
                    return false;
                }
                out.push_back({{}, static_cast<int>(number)});
                ++i;
                continue;
            }
        }
        literal(c);
    }
    return true;
}

}  // namespace

// Windows-1252 gives one character for each byte. UTF-8 is decoded sequence by sequence, and a
// byte that starts no valid sequence is escaped on its own, so decoding resumes at the very next
// byte. The byte 0xFF becomes U+DCFF, which NarrowText turns back into 0xFF.
std::wstring WidenText(std::string_view bytes, TTextCharset charset) {
    std::wstring wide;
    wide.reserve(bytes.size());
    if (charset == TTextCharset::Windows1252) {
        for (const char c : bytes)
            wide.push_back(static_cast<wchar_t>(Windows1252Char(static_cast<unsigned char>(c))));
        return wide;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            wide.push_back(
                static_cast<wchar_t>(kByteEscape + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            wide.push_back(static_cast<wchar_t>(DecodeUtf8(bytes, i, length)));
            i += length;
        }
    }
    return wide;
}

std::string NarrowText(std::wstring_view text, TTextCharset charset) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t c : text) {
        const auto ch = static_cast<char32_t>(c);
        if (charset == TTextCharset::Windows1252) {
            // A negative result marks a character that has no byte in this code page; it is
            // written as "?".
            const int byte = Windows1252Byte(ch);
            bytes.push_back(static_cast<char>(byte < 0 ? '?' : byte));
        } else if (ch >= kByteEscape + 0x80 && ch <= kByteEscape + 0xFF) {
            // The escape range starts at 0x80 because a lower byte is valid UTF-8 by itself and is
            // never escaped.
            bytes.push_back(static_cast<char>(ch - kByteEscape));
        } else {
            // Four bytes hold the longest UTF-8 sequence.
            char buffer[4];
            bytes.append(buffer, PutUtf8(buffer, ch));
        }
    }
    return bytes;
}

std::shared_ptr<const TTextPattern> TTextPattern::Create(const TSearchFlags& flags,
                                                         TTextCharset charset, std::string& error) {
    if (flags.FindText.empty()) {
        error = "Nothing to find";
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<TTextPattern> pattern(new TTextPattern);
    pattern->FFind = flags.FindText;
    pattern->FReplacement = flags.ReplaceText;
    pattern->FCaseSensitive = flags.CaseSensitive;
    pattern->FWholeWord = flags.WholeWord;
    pattern->FRegex = flags.Regex;
    pattern->FCharset = charset;
    // A plain pattern needs no expression or pieces: ReplacePlain inserts the replacement text as
    // it stands, so "\1" remains two characters.
    if (!flags.Regex) return pattern;

    const std::wstring wide = WidenText(flags.FindText, charset);
    // Whole words: the expression must stand between word boundaries, which are those of
    // MatchText (the "C" locale's word characters are the ASCII letters, digits and "_").
    const std::wstring source = flags.WholeWord ? L"\\b(?:" + wide + L")\\b" : wide;
    auto syntax = std::regex_constants::ECMAScript;
    if (!flags.CaseSensitive) syntax |= std::regex_constants::icase;
    // This must come before the expression is compiled, since the library would already overflow
    // while reading the number. The scan takes wide rather than source, so the position is not
    // shifted by the whole-word prefix.
    if (const std::size_t at = FindOverlongNumber(wide); at != 0) {
        error = "Invalid regular expression '" + NarrowText(wide, TTextCharset::Utf8) +
                "': a number too large at position " + std::to_string(at);
        return nullptr;
    }
    try {
        pattern->FExpression.assign(source, syntax);
    } catch (const std::regex_error& e) {
        error = "Invalid regular expression '" + NarrowText(wide, TTextCharset::Utf8) + "': ";
        std::string what;
        std::size_t at = 0;
        // Here too the user's own text is scanned, for a position that fits what was typed.
        if (FindPatternFault(wide, what, at)) {
            error += what + " at position " + std::to_string(at);
        } else {
            error += RegexErrorText(e.code());
        }
        return nullptr;
    }
    // The group count exists only once the expression is compiled. The group added for whole words
    // is non-capturing, so "\1" still means the first group the user wrote.
    if (!CompileReplacement(WidenText(flags.ReplaceText, charset),
                            static_cast<unsigned>(pattern->FExpression.mark_count()),
                            pattern->FPieces, error)) {
        return nullptr;
    }
    return pattern;
}

std::size_t TTextPattern::NextPlain(std::string_view text, std::size_t from) const {
    // PosFrom counts from 1 and gives 0 for none.
    const auto find = [&](std::size_t start) {
        const std::size_t p = FCaseSensitive ? PosFrom(FFind, text, start + 1)
                                             : PosFromIgnoreCase(FFind, text, start + 1);
        return p == 0 ? std::string_view::npos : p - 1;
    };
    // Without whole words, the first occurrence is the answer.
    if (!FWholeWord) return find(from);
    // As ContainsWord: after a rejected occurrence at p the next try starts at p + length + 1.
    while (from < text.size()) {
        const std::size_t p = find(from);
        if (p == std::string_view::npos) return p;
        // For "cat" in "concat cat", the occurrence at 3 is rejected because "n" stands before it.
        // The search goes on from 3 + 3 + 1 = 7, where the next one has a space before it and the
        // end of the text behind it.
        const std::size_t after = p + FFind.size();
        const bool endOk = after >= text.size() || !IsWordChar(text[after]);
        if (endOk && (p == 0 || !IsWordChar(text[p - 1]))) return p;
        from = after + 1;
    }
    return std::string_view::npos;
}

// The text has no opening of its own, so that callers can put "Cannot search: " or "Cannot
// replace: " before it.
std::string TTextPattern::TooLong(std::string_view text) {
    return "a text of " + std::to_string(text.size()) +
           " bytes is too long for a regular expression (at most " +
           std::to_string(kLongestRegexText) + ")";
}

bool TTextPattern::Matches(std::string_view text) const {
    if (!FRegex) return NextPlain(text, 0) != std::string_view::npos;
    // The length is tested before the library sees the text, because running out of stack is not
    // an error that the catch below could handle.
    if (!Fits(text)) throw Exception("Cannot search: " + TooLong(text));
    try {
        const std::wstring wide = WidenText(text, FCharset);
        // The library can give up during matching too, not just while compiling, hence the handler
        // around the search.
        return std::regex_search(wide, FExpression);
    } catch (const std::regex_error&) {
        throw Exception("The regular expression is too complex for a text of " +
                        std::to_string(text.size()) + " bytes");
    }
}

int TTextPattern::ReplaceIn(std::string_view text, std::string& out) const {
    return FRegex ? ReplaceRegex(text, out) : ReplacePlain(text, out);
}

int TTextPattern::ReplacePlain(std::string_view text, std::string& out) const {
    std::size_t p = NextPlain(text, 0);
    // Returning before out is cleared keeps the promise that a text without a match leaves out
    // alone.
    if (p == std::string_view::npos) return 0;
    // Written straight into out, whose room a caller replacing in many texts keeps. text is
    // the document's, never out's own bytes.
    out.clear();
    int count = 0;
    std::size_t copied = 0;
    while (p != std::string_view::npos) {
        // Replacing "a" by "bb" in "xaya" appends "x" and "bb", then "y" and "bb", giving "xbbybb"
        // and a count of 2.
        out.append(text.substr(copied, p - copied)).append(FReplacement);
        copied = p + FFind.size();
        ++count;
        // The search goes on in the original text behind the match, so inserted text is never
        // searched. The whole text is passed, not its rest, so that the whole-word test still sees
        // the byte before an occurrence. A find text is never empty, so each round moves forward.
        p = NextPlain(text, copied);
    }
    out.append(text.substr(copied));
    return count;
}

int TTextPattern::ReplaceRegex(std::string_view text, std::string& out) const {
    if (!Fits(text)) throw Exception("Cannot replace: " + TooLong(text));
    try {
        // The iterator and its matches refer into this string, so it must stay alive and unchanged
        // throughout the loop.
        const std::wstring wide = WidenText(text, FCharset);
        std::wstring result;
        int count = 0;
        // End of the last match, up to which the text has been handled; what lies between it and
        // the next match is copied as is.
        auto copied = wide.cbegin();
        // The iterator steps past empty matches itself: "x*" in "ab" matches at 0, 1 and 2, so the
        // replacement "-" gives "-a-b-".
        for (std::wsregex_iterator it(wide.begin(), wide.end(), FExpression), end; it != end;
             ++it) {
            const std::wsmatch& match = *it;
            result.append(copied, match[0].first);
            for (const TReplacementPiece& piece : FPieces) {
                if (piece.Capture == 0) {
                    result.append(piece.Text);
                } else {
                    // A group that took no part in the match yields an empty string. With
                    // "(\w+)=(\w+)" and the replacement "\2=\1", "a=b" becomes "b=a".
                    result.append(match.str(static_cast<std::size_t>(piece.Capture)));
                }
            }
            copied = match[0].second;
            ++count;
        }
        if (count == 0) return 0;
        result.append(copied, wide.cend());
        // The result reaches out only after the whole walk has succeeded, so a matcher error on
        // the way leaves out untouched.
        out = NarrowText(result, FCharset);
        return count;
    } catch (const std::regex_error&) {
        throw Exception("The regular expression is too complex for a text of " +
                        std::to_string(text.size()) + " bytes");
    }
}
