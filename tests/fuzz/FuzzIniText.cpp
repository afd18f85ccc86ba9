// Reads any bytes as an INI file and checks the format's promises: no crash, the written text
// has the size the document announces, and reading what was written gives the same document,
// which writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/TextRules.h"
#include "ini/MemIniFile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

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
    return 0;
}
