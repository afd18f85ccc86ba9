#include "cli/BatchScript.h"

#include <array>

#include "base/Errors.h"
#include "base/Format.h"
#include "cli/DocumentQueries.h"
#include "ini/MemIniFile.h"
#include "ini/NumberText.h"
#include "ini/WordRules.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What the last word of a command must hold besides text.
enum class TLastWord { Text, Number, Flag };

struct TCommandShape {
    std::string_view Name;
    TBatchOp Op;
    int WordsAfter;         // words after the command word
    std::string_view Form;  // for messages: the words it takes
    TLastWord Last;
};

constexpr std::array<TCommandShape, 13> kCommands{{
    {"get", TBatchOp::Get, 3, "S K D", TLastWord::Text},
    {"number", TBatchOp::Number, 3, "S K D", TLastWord::Number},
    {"flag", TBatchOp::Flag, 3, "S K 0|1", TLastWord::Flag},
    {"set", TBatchOp::Set, 3, "S K V", TLastWord::Text},
    {"setnumber", TBatchOp::SetNumber, 3, "S K N", TLastWord::Number},
    {"setflag", TBatchOp::SetFlag, 3, "S K 0|1", TLastWord::Flag},
    {"del", TBatchOp::Del, 2, "S K", TLastWord::Text},
    {"erase", TBatchOp::Erase, 1, "S", TLastWord::Text},
    {"sections", TBatchOp::Sections, 0, "", TLastWord::Text},
    {"keys", TBatchOp::Keys, 1, "S", TLastWord::Text},
    {"lines", TBatchOp::Lines, 1, "S", TLastWord::Text},
    {"cat", TBatchOp::Cat, 0, "", TLastWord::Text},
    {"save", TBatchOp::Save, 0, "", TLastWord::Text},
}};

const TCommandShape* FindCommand(std::string_view name) {
    for (const TCommandShape& shape : kCommands) {
        if (shape.Name == name) return &shape;
    }
    return nullptr;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            words.push_back(line.substr(start));
            return words;
        }
        words.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// How many of a command's first words are texts of the document: section name, key, value.
std::size_t WordCount(TBatchOp op) {
    switch (op) {
        case TBatchOp::Set:
            return 3;
        case TBatchOp::Get:
        case TBatchOp::Number:
        case TBatchOp::Flag:
        case TBatchOp::SetNumber:
        case TBatchOp::SetFlag:
        case TBatchOp::Del:
            return 2;
        case TBatchOp::Erase:
        case TBatchOp::Keys:
        case TBatchOp::Lines:
            return 1;
        case TBatchOp::Sections:
        case TBatchOp::Cat:
        case TBatchOp::Save:
            return 0;
    }
    return 0;
}

// Parses one non-empty line into command; false with the message (without the line number).
bool ParseLine(std::string_view line, TBatchCommand& command, std::string& error) {
    std::vector<std::string_view> words = SplitWords(line);
    const TCommandShape* shape = FindCommand(words[0]);
    if (shape == nullptr) {
        error = Format("unknown command '%s'", {EscapeText(words[0])});
        return false;
    }
    const int found = static_cast<int>(words.size()) - 1;
    if (found != shape->WordsAfter) {
        if (shape->WordsAfter == 0) {
            error = Format("'%s' takes no words after it, found %d", {shape->Name, found});
        } else {
            error = Format("'%s' takes %d %s after it (%s), found %d",
                           {shape->Name, shape->WordsAfter,
                            shape->WordsAfter == 1 ? "word" : "words", shape->Form, found});
        }
        return false;
    }
    command.Op = shape->Op;
    command.Args.clear();
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string decoded;
        std::string reason;
        if (!UnescapeWord(words[i], decoded, reason)) {
            error = Format("word %d: %s", {static_cast<int>(i) + 1, reason});
            return false;
        }
        command.Args.push_back(std::move(decoded));
    }
    if (shape->Last == TLastWord::Number) {
        if (!TryStrToInt(command.Args.back(), command.Number)) {
            error = Format("'%s' needs a 32-bit integer as its last word, found '%s'",
                           {shape->Name, EscapeText(command.Args.back())});
            return false;
        }
    } else if (shape->Last == TLastWord::Flag) {
        const std::string& flag = command.Args.back();
        if (flag != "0" && flag != "1") {
            error = Format("'%s' needs 0 or 1 as its last word, found '%s'",
                           {shape->Name, EscapeText(flag)});
            return false;
        }
        command.Number = flag == "1" ? 1 : 0;
    }
    if (command.Op == TBatchOp::Set || command.Op == TBatchOp::SetNumber ||
        command.Op == TBatchOp::SetFlag) {
        const std::vector<std::string>& a = command.Args;
        error = RefuseUnstorableWords(a[0], a[1], command.Op == TBatchOp::Set ? &a[2] : nullptr);
        if (!error.empty()) return false;
    }
    return true;
}

// Collects the batch's printed output and hands it to the stream in large pieces.
class TBatchOutput {
public:
    TBatchOutput(std::ostream& out, std::function<std::string(std::string_view)> shown)
        : FOut(out), FShown(std::move(shown)) {}
    ~TBatchOutput() { Flush(); }
    TBatchOutput(const TBatchOutput&) = delete;
    TBatchOutput& operator=(const TBatchOutput&) = delete;

    // A text of the document, escaped, on a line of its own.
    void EscapedLine(std::string_view text) {
        if (FShown) {
            EscapedText(FShown(text));
        } else {
            EscapedText(text);
        }
    }
    // A text as given (not the document's), escaped, on a line of its own.
    void EscapedText(std::string_view text) {
        AppendEscaped(FBuffer, text);
        FBuffer.push_back('\n');
        MaybeFlush();
    }
    std::string Shown(std::string_view text) const {
        return FShown ? FShown(text) : std::string(text);
    }
    void Raw(std::string_view bytes) {
        FBuffer.append(bytes);
        MaybeFlush();
    }
    void List(const TStringList& list) {
        for (int i = 0; i < list.Count(); ++i)
            EscapedLine(list[i]);
    }
    void Flush() {
        FOut.write(FBuffer.data(), static_cast<std::streamsize>(FBuffer.size()));
        FBuffer.clear();
    }

private:
    void MaybeFlush() {
        if (FBuffer.size() >= 1 << 16) Flush();
    }

    std::ostream& FOut;
    std::function<std::string(std::string_view)> FShown;
    std::string FBuffer;
};

}  // namespace

bool UnescapeWord(std::string_view word, std::string& out, std::string& error) {
    out.clear();
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i + 1 >= word.size()) {
            error = "a lone backslash ends the word (write \\\\ for a backslash)";
            return false;
        }
        const char e = word[++i];
        switch (e) {
            case '\\':
                out.push_back('\\');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'x': {
                const int high = i + 1 < word.size() ? HexValue(word[i + 1]) : -1;
                const int low = i + 2 < word.size() ? HexValue(word[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x needs two hexadecimal digits";
                    return false;
                }
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                break;
            }
            default:
                error = Format("unknown escape '\\%s'", {EscapeText(std::string_view(&e, 1))});
                return false;
        }
    }
    return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out.append("\\\\");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out.append("\\x");
                    out.push_back(kHexDigits[byte >> 4]);
                    out.push_back(kHexDigits[byte & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
}

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string RefuseUnstorableWords(std::string_view section, std::string_view key,
                                  const std::string* value) {
    const std::pair<TWordRole, std::string_view> words[] = {
        {TWordRole::Section, section},
        {TWordRole::Key, key},
        {TWordRole::Value, value ? std::string_view(*value) : std::string_view()}};
    for (const auto& [role, word] : words) {
        const TWordRefusal refusal = CheckStoredWord(role, word);
        if (refusal != TWordRefusal::None) {
            return Format("%s '%s' cannot be stored: %s",
                          {WordRoleName(role), EscapeText(word), RefusalReason(refusal)});
        }
    }
    return std::string();
}

bool TBatchScript::Parse(std::string_view text, std::string& error) {
    std::vector<TBatchCommand> commands;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A CR that ends a line belongs to a CR LF line break, not to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        TBatchCommand command;
        command.Line = lineNumber;
        std::string reason;
        if (!ParseLine(line, command, reason)) {
            error = Format("line %d: %s", {lineNumber, reason});
            return false;
        }
        commands.push_back(std::move(command));
    }
    FCommands = std::move(commands);
    return true;
}

bool TBatchScript::ConvertWords(const std::function<bool(std::string_view role, std::string& word,
                                                         std::string& error)>& convert,
                                std::string& error) {
    static constexpr std::string_view kRoles[] = {"section name", "key", "value"};
    for (TBatchCommand& command : FCommands) {
        const std::size_t words = WordCount(command.Op);
        for (std::size_t i = 0; i < words; ++i) {
            std::string reason;
            if (!convert(kRoles[i], command.Args[i], reason)) {
                error = Format("line %d: %s", {command.Line, reason});
                return false;
            }
        }
    }
    return true;
}

bool TBatchScript::Run(TMemIniFile& doc, std::ostream& out, const std::function<void()>& save,
                       const TBatchRunOptions& options) const {
    TBatchOutput output(out, options.Shown);
    bool changed = false;
    for (const TBatchCommand& command : FCommands) {
        const std::vector<std::string>& a = command.Args;
        if (options.RequireSections && WordCount(command.Op) > 0 && !HasSection(doc, a[0])) {
            throw Exception(Format("line %d: section '%s' not found",
                                   {command.Line, EscapeText(output.Shown(a[0]))}));
        }
        switch (command.Op) {
            case TBatchOp::Get: {
                // A missing key prints the default as written: it is no text of the document.
                const std::string value = doc.GetString(a[0], a[1], "");
                if (value.empty() && !HasKey(doc, a[0], a[1])) {
                    output.EscapedText(a[2]);
                } else {
                    output.EscapedLine(value);
                }
                break;
            }
            case TBatchOp::Number:
                output.EscapedLine(IntToStr(doc.GetNumber(a[0], a[1], command.Number)));
                break;
            case TBatchOp::Flag:
                output.EscapedLine(doc.GetFlag(a[0], a[1], command.Number != 0) ? "1" : "0");
                break;
            case TBatchOp::Set:
                doc.WriteString(a[0], a[1], a[2]);
                changed = true;
                break;
            case TBatchOp::SetNumber:
                doc.WriteNumber(a[0], a[1], command.Number);
                changed = true;
                break;
            case TBatchOp::SetFlag:
                doc.WriteFlag(a[0], a[1], command.Number != 0);
                changed = true;
                break;
            case TBatchOp::Del:
                changed = DeleteExistingKey(doc, a[0], a[1]) || changed;
                break;
            case TBatchOp::Erase:
                changed = EraseExistingSection(doc, a[0]) || changed;
                break;
            case TBatchOp::Sections: {
                TStringList list;
                doc.GetSectionNames(list);
                output.List(list);
                break;
            }
            case TBatchOp::Keys: {
                TStringList list;
                doc.GetSectionKeys(a[0], list);
                output.List(list);
                break;
            }
            case TBatchOp::Lines: {
                TStringList list;
                doc.GetSectionLines(a[0], list);
                output.List(list);
                break;
            }
            case TBatchOp::Cat:
                doc.WriteText([&output](std::string_view bytes) { output.Raw(bytes); });
                break;
            case TBatchOp::Save:
                // What was printed so far reaches the output before the file is written.
                output.Flush();
                save();
                changed = false;
                break;
        }
    }
    return changed;
}
