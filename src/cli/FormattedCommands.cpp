#include "cli/FormattedCommands.h"

#include <functional>
#include <string>

#include "base/Errors.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "cli/StructuredOutput.h"
#include "cli/WordCodec.h"
#include "ini/DocumentDiff.h"
#include "ini/MemIniFile.h"

namespace {

using TShownFn = std::function<std::string(std::string_view)>;

std::string_view KindName(TDifferenceKind kind) {
    switch (kind) {
        case TDifferenceKind::ValueChanged:
            return "changed";
        case TDifferenceKind::KeyAdded:
            return "added";
        case TDifferenceKind::KeyRemoved:
            return "removed";
        case TDifferenceKind::SectionAdded:
            return "section-added";
        case TDifferenceKind::SectionRemoved:
            return "section-removed";
    }
    return "";
}

// A difference with its texts as printed: those of the first document through first, those of
// the second through second.
TDocumentDifference ShownDifference(const TDocumentDifference& d, bool sectionInSecond,
                                    const TShownFn& first, const TShownFn& second) {
    const bool keyInSecond = sectionInSecond || d.Kind == TDifferenceKind::KeyAdded;
    return {d.Kind, (sectionInSecond ? second : first)(d.Section),
            (keyInSecond ? second : first)(d.Key), first(d.OldValue), second(d.NewValue)};
}

std::string DiffLine(const TDocumentDifference& d) {
    const std::string section = "[" + d.Section + "]";
    switch (d.Kind) {
        case TDifferenceKind::ValueChanged:
            return section + " " + d.Key + ": '" + d.OldValue + "' -> '" + d.NewValue + "'";
        case TDifferenceKind::KeyAdded:
            return "+" + section + " " + d.Key + " = " + d.NewValue;
        case TDifferenceKind::KeyRemoved:
            return "-" + section + " " + d.Key;
        case TDifferenceKind::SectionAdded:
            return "+" + section;
        case TDifferenceKind::SectionRemoved:
            return "-" + section;
    }
    return {};
}

void AppendJsonDifference(std::string& out, const TDocumentDifference& d) {
    RequireUtf8("section name", d.Section);
    RequireUtf8("key", d.Key);
    RequireUtf8("value", d.OldValue);
    RequireUtf8("value", d.NewValue);
    out.append("{\"change\": \"").append(KindName(d.Kind)).append("\", \"section\": ");
    AppendJsonString(out, d.Section);
    const bool hasKey =
        d.Kind != TDifferenceKind::SectionAdded && d.Kind != TDifferenceKind::SectionRemoved;
    if (hasKey) {
        out.append(", \"key\": ");
        AppendJsonString(out, d.Key);
    }
    if (d.Kind == TDifferenceKind::ValueChanged || d.Kind == TDifferenceKind::KeyRemoved) {
        out.append(", \"old\": ");
        AppendJsonString(out, d.OldValue);
    }
    if (d.Kind == TDifferenceKind::ValueChanged || d.Kind == TDifferenceKind::KeyAdded) {
        out.append(", \"new\": ");
        AppendJsonString(out, d.NewValue);
    }
    out.push_back('}');
}

}  // namespace

TStepResult RunDiff(TCommandStep& step) {
    const std::string& path = step.Words[0];
    if (path == "-") throw Exception("diff reads standard input only as FILE, not as OTHER");
    const TMemIniFile other(path);
    const std::vector<TDocumentDifference> differences = DiffDocuments(step.Doc, other);

    // Each document's texts are printed in its own character set's conversion.
    const TShownFn first = [&step](std::string_view text) { return step.Out.Shown(text); };
    const TWordCoding otherCoding = ChooseCoding(other, step.Raw);
    const TShownFn second = [otherCoding](std::string_view text) {
        return ToShown(otherCoding, text);
    };
    const bool json = step.Format == "json";
    std::string text = json ? "[" : "";
    bool sectionInSecond = false;  // the sections only in the second document come last
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const TDocumentDifference& d = differences[i];
        sectionInSecond = sectionInSecond || d.Kind == TDifferenceKind::SectionAdded;
        const TDocumentDifference shown = ShownDifference(d, sectionInSecond, first, second);
        if (json) {
            text.append(i == 0 ? "\n  " : ",\n  ");
            AppendJsonDifference(text, shown);
        } else {
            step.Out.Given(DiffLine(shown));
        }
    }
    if (json) {
        text.append(differences.empty() ? "]" : "\n]");
        step.Out.Given(text);
    }
    return differences.empty() ? TStepResult::Unchanged : TStepResult::Differs;
}
