#pragma once
// The lines of a section not read in, with the edits kept beside its text worked in, as reading
// the section in would give them: for the engine's own files (MemIniFile.cpp, MemIniFileRead.cpp,
// TextOutput.cpp).

#include <cstdint>
#include <string_view>
#include <vector>

#include "ini/SectionEdits.h"
#include "ini/TextScan.h"

namespace IniText {

// Calls text(line) for each line of body that the reader keeps and no edit replaced (a
// TStoredLine), and edit(line) for each line of edits (a TSectionEdits::TLine, mutable when
// edits is), in the section's order: the body's lines, those replaced in their places, then the
// lines added. edits may be null.
template <typename Edits, typename Text, typename Edit>
void ForEachEditedLine(std::string_view body, bool hashComments, Edits* edits, Text&& text,
                       Edit&& edit) {
    const std::vector<std::uint32_t> order =
        edits && edits->Changed() ? edits->ReplacedInOrder() : std::vector<std::uint32_t>();
    std::size_t next = 0;
    ForEachStoredLine(body, hashComments, [&](const TStoredLine& line) {
        if (next < order.size() && edits->Lines()[order[next]].Offset ==
                                       static_cast<std::uint32_t>(line.First - body.data())) {
            edit(edits->Lines()[order[next++]]);
        } else {
            text(line);
        }
    });
    if (!edits) return;
    for (auto& added : edits->Lines()) {
        if (added.Offset == TSectionEdits::kAdded) edit(added);
    }
}

}  // namespace IniText
