// Replace All on any document with any find text and replacement, plain or as a regular
// expression: a refused plan changes nothing, and an applied one is undone by its journal to the
// exact bytes read (layout kept) and redone to the exact bytes replaced.
//
// Input: one byte of options (bit 0 case, 1 whole word, 2 regular expression, 3..5 section
// names, keys, values; none of the three means all), the find text and the replacement, each a
// length byte and that many bytes, then the document's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Errors.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "search/Replace.h"
#include "search/SearchFlags.h"
#include "search/TextPattern.h"

namespace {

class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size)
        : FText(reinterpret_cast<const char*>(data), size) {}
    unsigned Byte() {
        if (FText.empty()) return 0;
        const auto byte = static_cast<unsigned char>(FText.front());
        FText.remove_prefix(1);
        return byte;
    }
    std::string Word() {
        const std::size_t n = std::min<std::size_t>(Byte(), FText.size());
        std::string word(FText.substr(0, n));
        FText.remove_prefix(n);
        return word;
    }
    std::string_view Rest() const { return FText; }

private:
    std::string_view FText;
};

// A backtracking matcher takes exponential time on a repetition of a repetition ("(x+)+",
// "x++") and polynomial time of a high degree on many repetitions in a row: a property of such
// matchers, not of replacing. Those patterns are left out (conservatively: escapes are not told
// apart).
bool SlowToMatch(std::string_view pattern) {
    constexpr std::string_view kRepeats = "*+?{";
    int repeats = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (kRepeats.find(pattern[i]) == std::string_view::npos) continue;
        ++repeats;
        if (i > 0 && std::string_view(")*+?}").find(pattern[i - 1]) != std::string_view::npos)
            return true;
    }
    return repeats > 3;
}

// The bytes a keep-layout save writes; false when the engine refuses to save them (a text that
// would read back as UTF-16 after the edit).
bool Saved(const TMemIniFile& doc, std::string& bytes) {
    try {
        bytes = doc.SaveToText();
        return true;
    } catch (const EUtf16Clash&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TReader in(data, size);
    const unsigned options = in.Byte();
    TSearchFlags flags = InitSearchFlags();
    flags.CaseSensitive = (options & 1) != 0;
    flags.WholeWord = (options & 2) != 0;
    flags.Regex = (options & 4) != 0;
    if ((options & 0x38) != 0) {
        flags.InSection = (options & 8) != 0;
        flags.InKey = (options & 16) != 0;
        flags.InValue = (options & 32) != 0;
    }
    flags.FindText = in.Word();
    flags.ReplaceText = in.Word();
    if (flags.Regex && SlowToMatch(flags.FindText)) return 0;

    TMemIniFile doc("");
    doc.LoadFromText(in.Rest());
    doc.SetKeepLayout(true);
    std::string before;
    if (!Saved(doc, before)) return 0;
    const TTextCharset charset =
        doc.TextsAreUtf8() ? TTextCharset::Utf8 : TTextCharset::Windows1252;
    std::string error;
    flags.Pattern = TTextPattern::Create(flags, charset, error);
    if (!flags.Pattern) {
        Check(!error.empty());
        return 0;
    }

    TDocumentJournal journal;
    doc.SetJournal(&journal);
    TReplacePlan plan;
    try {
        plan = PlanReplaceAll(doc, flags, *flags.Pattern);
    } catch (const Exception&) {
        // A regular expression too complex for a text: nothing was changed.
        doc.SetJournal(nullptr);
        Check(journal.Empty());
        return 0;
    }
    ApplyReplace(doc, plan);
    doc.SetJournal(nullptr);

    std::string after;
    const bool saves = Saved(doc, after);
    if (!plan.Refusal.empty() || plan.Changes.empty()) {
        Check(journal.Empty());
        Check(saves && after == before);
        return 0;
    }
    Check(plan.Occurrences >= plan.Entries && plan.Entries > 0);
    journal.Undo(doc);
    std::string undone;
    Check(Saved(doc, undone) && undone == before);
    journal.Redo(doc);
    std::string redone;
    Check(Saved(doc, redone) == saves);
    if (saves) Check(redone == after);
    return 0;
}
