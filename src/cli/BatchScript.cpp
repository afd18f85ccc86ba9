/*
 * Reads a tab-separated command script, checks it as a whole and then runs it on a document in
 * memory. Parse splits each line, finds its row in the command table, decodes the words and leaves
 * the result in FCommands; ConvertWords may then rewrite the text words in place, and Run passes
 * each command to its table row's function. SetHashComments has to come before Parse, which reads
 * the flag while checking words. The escape helpers also serve the messages, so control bytes in a
 * quoted word show up as escapes.
 */
#include "cli/BatchScript.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "base/TextEscape.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "cli/DocumentQueries.h"
#include "ini/MemIniFile.h"
#include "ini/NumberText.h"
#include "ini/WordRules.h"

namespace {

// Backslash, TAB, LF and CR by letter; the other control bytes as \xHH; bytes from 0x80 as they
// are, so UTF-8 text stays readable.
constexpr TEscapeStyle kScriptEscapes{
    "\\\\\tt\nn\rr", [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; }};

// Keeps empty words: two TABs in a row enclose one, and a TAB at the end adds one. The result has
// at least one element even for an empty line, so a caller may read words[0] unchecked.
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

// Parses one non-empty line into command; false with the message (without the line number).
bool ParseLine(std::string_view line, bool hashComments, TBatchCommand& command,
               std::string& error) {
    std::vector<std::string_view> words = SplitWords(line);
    const TCliCommand* shape = FindCliCommand(words[0], TCommandUse::BatchLine);
    if (shape == nullptr) {
        error = Format("unknown command '%s'", {EscapeText(words[0])});
        return false;
    }
    // The command word itself is not counted.
    const int found = static_cast<int>(words.size()) - 1;
    const int takes = BatchWordCount(*shape);
    if (found != takes) {
        if (takes == 0) {
            error = Format("'%s' takes no words after it, found %d", {shape->Name, found});
        } else {
            error = Format(
                "'%s' takes %d %s after it (%s), found %d",
                {shape->Name, takes, takes == 1 ? "word" : "words", BatchForm(*shape), found});
        }
        return false;
    }
    command.Command = shape;
    command.Args.clear();
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string decoded;
        std::string reason;
        // Decoding follows the split at TABs, so "a\tb" stays one word that holds a TAB.
        if (!UnescapeWord(words[i], decoded, reason)) {
            // Words are numbered from 1 with the command word included, so the first argument is
            // reported as word 2.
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
        // The flag shares Number with the integer form, so a command's function finds either in
        // one place.
        command.Number = flag == "1" ? 1 : 0;
    }
    // Runs on the decoded words, because those are what would be stored; an empty message means
    // that nothing was refused.
    error = RefuseStoredWords(*shape, command.Args, hashComments);
    return error.empty();
}

}  // namespace

bool UnescapeWord(std::string_view word, std::string& out, std::string& error) {
    out.clear();
    std::size_t at = 0;
    // On a failure, at is the index of the faulty backslash within word.
    switch (DecodeEscapes(word, kScriptEscapes, TBadEscape::Stop, out, at)) {
        case TEscapeRead::Ok:
            return true;
        case TEscapeRead::Unfinished:
            error = "a lone backslash ends the word (write \\\\ for a backslash)";
            break;
        case TEscapeRead::BadHex:
            error = "\\x needs two hexadecimal digits";
            break;
        case TEscapeRead::Unknown:
            // A byte is sure to follow the backslash here, since a backslash at the end is
            // reported as Unfinished. It is escaped again so that a control byte cannot garble the
            // message.
            error = Format("unknown escape '\\%s'", {EscapeText(word.substr(at + 1, 1))});
            break;
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view text) {
    AppendEscapedText(out, text, kScriptEscapes);
}

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string RefuseUnstorableWords(std::string_view section, std::string_view key,
                                  const std::string* value, bool hashComments) {
    // The order decides which refusal is reported when several words are bad. A null value is
    // checked as an empty text.
    const std::pair<TWordRole, std::string_view> words[] = {
        {TWordRole::Section, section},
        {TWordRole::Key, key},
        {TWordRole::Value, value ? std::string_view(*value) : std::string_view()}};
    for (const auto& [role, word] : words) {
        const TWordRefusal refusal = CheckStoredWord(role, word, hashComments);
        if (refusal != TWordRefusal::None) {
            return Format("%s '%s' cannot be stored: %s",
                          {WordRoleName(role), EscapeText(word), RefusalReason(refusal)});
        }
    }
    return std::string();
}

bool TBatchScript::Parse(std::string_view text, std::string& error) {
    // Commands gather here and replace FCommands only after the last line has passed, so a faulty
    // script leaves the earlier commands in place.
    std::vector<TBatchCommand> commands;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // May point one past the end of text, which ends the loop; a line break at the very end
        // therefore adds no empty line.
        start = end + 1;
        ++lineNumber;
        // A CR that ends a line belongs to a CR LF line break, not to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        TBatchCommand command;
        command.Line = lineNumber;
        std::string reason;
        if (!ParseLine(line, FHashComments, command, reason)) {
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
    // Changes the stored words themselves, so a second call would convert words that are already
    // converted.
    for (TBatchCommand& command : FCommands) {
        const std::size_t words = TextWordCount(*command.Command);
        for (std::size_t i = 0; i < words; ++i) {
            std::string reason;
            if (!convert(TextWordRole(i), command.Args[i], reason)) {
                error = Format("line %d: %s", {command.Line, reason});
                return false;
            }
        }
    }
    return true;
}

bool TBatchScript::Run(TMemIniFile& doc, std::ostream& out, const std::function<void()>& save,
                       const TBatchRunOptions& options) const {
    TCommandOutput output(out, options.Shown, true);
    bool changed = false;
    for (const TBatchCommand& command : FCommands) {
        // Tested just before each command, against the document as the earlier commands left it.
        // When it throws, their changes to doc and any saves they made remain.
        if (options.RequireSections && TextWordCount(*command.Command) > 0 &&
            !HasSection(doc, command.Args[0])) {
            throw Exception(Format("line %d: section '%s' not found",
                                   {command.Line, EscapeText(output.Shown(command.Args[0]))}));
        }
        TCommandStep step{doc,  command.Args, command.Number, output, false,
                          save, {},           false,          false,  nullptr};
        switch (command.Command->Run(step)) {
            case TStepResult::Changed:
                changed = true;
                break;
            case TStepResult::Saved:
                // Only changes after the last save count: a change followed by a save returns
                // false, a save followed by a change returns true.
                changed = false;
                break;
            case TStepResult::Unchanged:
            case TStepResult::KeyMissing:
            // A missing key or a difference neither stops the script nor clears a change noted
            // earlier.
            case TStepResult::Differs:
                break;
        }
    }
    return changed;
}
