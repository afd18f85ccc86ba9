#pragma once
// The lines of a section not read in, with the edits kept beside its text worked in, as reading
// the section in would give them: for the engine's own files (MemIniFile.cpp, MemIniFileRead.cpp,
// TextOutput.cpp).

#include <algorithm>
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

// ForEachEditedLine for a section whose key table is made, given the places of the lines that
// may not stand as the editor's format writes them (odd: TSectionEdits::OddLines): text(line)
// and edit(line) for those lines and the edits, and standing(begin, end) for each stretch of
// whole lines between them, every one of which the reader keeps as it stands, CR LF after it.
template <typename Standing, typename Text, typename Edit>
void ForEachEditedStretch(std::string_view body, bool hashComments, const TSectionEdits& edits,
                          const std::vector<std::uint32_t>& odd, Standing&& standing, Text&& text,
                          Edit&& edit) {
    const std::vector<std::uint32_t> order =
        edits.Changed() ? edits.ReplacedInOrder() : std::vector<std::uint32_t>();
    const char* const base = body.data();
    const char* const end = base + body.size();
    std::size_t next = 0;  // of order
    const char* p = base;
    for (std::size_t o = 0; p < end;) {
        const char* const oddAt = o < odd.size() ? base + odd[o] : end;
        // The odd lines are spread over the text: the one after the next few is fetched ahead.
        if (o + 8 < odd.size()) __builtin_prefetch(base + odd[o + 8]);
        const char* const edited =
            next < order.size() ? base + edits.Lines()[order[next]].Offset : end;
        const char* const stop = std::min(oddAt, edited);
        if (p != stop) standing(p, stop);
        p = stop;
        if (p == end) break;
        // One line of the text, looked at as ForEachStoredLine would.
        TRawText raw{p, LineEndOf(p, end), nullptr, nullptr};
        raw.End = PastBreak(raw.ContentEnd, end);
        const char* const lineEnd = raw.End;
        if (edited < oddAt) {
            // A line that stands, replaced: its first byte is where the edit says.
            edit(edits.Lines()[order[next++]]);
        } else {
            raw.Equals = std::find(p, raw.ContentEnd, '=');
            if (raw.Equals == raw.ContentEnd) raw.Equals = nullptr;
            TStoredLine line{nullptr, nullptr, nullptr};
            if (StoredLineOf(raw, hashComments, line)) {
                if (line.First == edited) {
                    edit(edits.Lines()[order[next++]]);
                } else {
                    text(static_cast<const TStoredLine&>(line));
                }
            }
            ++o;
        }
        p = lineEnd;
    }
    for (const auto& added : edits.Lines()) {
        if (added.Offset == TSectionEdits::kAdded) edit(added);
    }
}

}  // namespace IniText
