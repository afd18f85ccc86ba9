// Reads any bytes as an INI file and checks the format's promises: no crash, the written text
// has the size the document announces, and reading what was written gives the same document,
// which writes the same bytes again. A section's lines are read in at its first use: reading
// them in changes nothing that a document shows or writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "base/TextRules.h"
#include "ini/MemIniFile.h"

namespace {

// Every stored line and name as the reader leaves them: trimmed, no breaks, no empty lines.
void CheckReadModel(const TMemIniFile& ini) {
    TStringList names;
    ini.GetSectionNames(names);
    Check(names.Count() == ini.SectionCount());
    for (int i = 0; i < names.Count(); ++i) {
        const std::string_view name = names[i];
        Check(TrimBlanks(name) == name);
        Check(name.find_first_of("\r\n") == std::string_view::npos);
    }
    if (names.Empty()) return;
    // The last section of each name is reachable by its name.
    TStringList lines;
    ini.GetSectionLines(names[names.Count() - 1], lines);
    for (int j = 0; j < lines.Count(); ++j) {
        const std::string_view line = lines[j];
        Check(!line.empty());
        Check(TrimBlanks(line) == line);
        Check(line.find_first_of("\r\n") == std::string_view::npos);
        Check(line[0] != ';');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TMemIniFile first("");
    first.LoadFromText(input);
    CheckReadModel(first);
    const std::string written = first.SaveToText();
    Check(written.size() == first.TextSize());
    Check(first.SectionCount() > 0 || written.empty());

    TMemIniFile second("");
    second.LoadFromText(written);
    Check(second.SectionCount() == first.SectionCount());
    Check(second.HasByteOrderMark() == (first.HasByteOrderMark() && first.SectionCount() > 0));
    Check(second.SaveToText() == written);

    first.SetKeepLayout(true);
    const std::string kept = first.SaveToText();
    first.SetKeepLayout(false);
    const bool utf8 = first.TextsAreUtf8();
    std::vector<std::string> handedOut;
    for (int i = 0; i < first.SectionCount(); ++i) {
        TStringList lines;
        TStringList keys;
        first.GetSectionLines(first.SectionName(i), lines);
        first.GetSectionKeys(first.SectionName(i), keys);
        handedOut.push_back(lines.Text() + "|" + keys.Text());
    }
    for (int i = 0; i < first.SectionCount(); ++i)
        first.GetString(first.SectionName(i), "", "");
    Check(first.SaveToText() == written);
    Check(first.TextsAreUtf8() == utf8);
    for (int i = 0; i < first.SectionCount(); ++i) {
        TStringList lines;
        TStringList keys;
        first.GetSectionLines(first.SectionName(i), lines);
        first.GetSectionKeys(first.SectionName(i), keys);
        Check(handedOut[static_cast<std::size_t>(i)] == lines.Text() + "|" + keys.Text());
    }
    first.SetKeepLayout(true);
    Check(first.SaveToText() == kept);
    return 0;
}
