// Keep-layout writing: the text read written again with the model's changes worked in
// (EmitLayout), a section's stretch of it (EmitStretch, EmitHeader, EmitBody), and the section
// texts built on them (SectionText, SectionLayout, SetSectionText).
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "base/TextRules.h"
#include "ini/DocumentJournal.h"
#include "ini/LineStyle.h"
#include "ini/MemIniFile.h"
#include "ini/TextScan.h"

using namespace IniText;

bool TMemIniFile::SetApart(std::size_t s) const {
    const TSectionOrigin& origin = FOrigins[s];
    return origin.Start == TSectionOrigin::kMade || (origin.Start == 0 && FTexts[origin.Text].Made);
}

// The header line of section s as it stands, or with the new name of a renamed section between
// its brackets (the blanks and line end around them kept); "[name]" for a section an edit added.
template <typename Put>
void TMemIniFile::EmitHeader(std::size_t s, Put&& put) const {
    const std::string_view name = FSectionNames.FItems[s].View();
    const TSectionOrigin& origin = FOrigins[s];
    if (origin.Start == TSectionOrigin::kMade) {
        put(std::string_view("["));
        put(name);
        put(std::string_view("]"));
        put(FLineEnd);
        return;
    }
    const THeaderSpan header = HeaderOf(origin);
    const auto size = static_cast<std::size_t>(header.ContentEnd - header.Begin);
    const char* const open = static_cast<const char*>(std::memchr(header.Begin, '[', size));
    const char* close = header.ContentEnd;
    while (close > header.Begin && close[-1] != ']')
        --close;
    const bool asRead = !name.empty() && name.data() >= header.Begin &&
                        name.data() + name.size() <= header.ContentEnd;
    if (asRead || open == nullptr || close - 1 <= open ||
        TrimBlanks(std::string_view(open + 1, static_cast<std::size_t>(close - 1 - (open + 1)))) ==
            name) {
        put(Span(header.Begin, header.End));
        return;
    }
    put(Span(header.Begin, open + 1));
    put(name);
    put(Span(close - 1, header.End));
}

// The body of section s, read in or added by an edit, with the model's changes worked in:
// unchanged lines, comments and blank lines as they were; a replaced line with its own spacing
// and line end; new lines after the section's last stored line, spaced like its last entry; a
// deleted line left out. mark(kind, line) comes before each physical line: Blank, Comment, or
// Entry or Bare with the line's index.
template <typename Put, typename Mark>
void TMemIniFile::EmitBody(std::size_t s, Put&& put, Mark&& mark) const {
    const TSectionOrigin& origin = FOrigins[s];
    const std::vector<TListText>& lines = FSectionLines[s].List()->FItems;
    const auto kindOf = [](std::string_view line) {
        return line.find('=') == std::string_view::npos ? TLayoutKind::Bare : TLayoutKind::Entry;
    };
    if (origin.Start == TSectionOrigin::kMade) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            mark(kindOf(lines[i].View()), static_cast<int>(i));
            put(lines[i].View());
            put(FLineEnd);
        }
        return;
    }
    const std::uint32_t kept = origin.KeptCount();
    std::optional<TLineStyle> style;
    const auto putAdded = [&](bool afterBreakless) {
        if (afterBreakless) put(FLineEnd);
        for (std::size_t i = kept; i < lines.size(); ++i) {
            mark(kindOf(lines[i].View()), static_cast<int>(i));
            WriteStyled(put, style ? &*style : nullptr, lines[i].View(), FLineEnd);
        }
    };
    const THeaderSpan header = HeaderOf(origin);
    const char* const end = FTexts[origin.Text].Bytes->Data.get() + origin.End;
    if (kept == 0 && lines.size() > 0) putAdded(header.End == header.ContentEnd);
    TLineBreakFinder breaks(header.End, end);
    std::uint32_t number = 0;  // of the next stored line among the lines read
    std::uint32_t next = 0;    // the next kept line in the model
    for (const char* p = header.End; p < end;) {
        const char* const contentEnd = breaks.Next(p);
        const TRawLine line{p, contentEnd, PastBreak(contentEnd, end)};
        p = line.End;
        const TRawParts parts = SplitRawLine(line);
        if (parts.First == parts.Last || IsCommentStart(*parts.First, FHashComments)) {
            mark(parts.First == parts.Last ? TLayoutKind::Blank : TLayoutKind::Comment, -1);
            put(Span(line.Begin, line.End));
            continue;
        }
        if (next < kept && origin.KeptLine(next) == number) {
            const std::string_view stored = lines[next].View();
            mark(kindOf(stored), static_cast<int>(next));
            const TLineStyle own = parts.Equals ? StyleOf(line, parts) : TLineStyle{};
            if (ReadsAs(parts, stored)) {
                put(Span(line.Begin, line.End));
            } else {
                WriteStyled(put, parts.Equals ? &own : nullptr, stored, line.Break());
            }
            if (parts.Equals) style = own;
            ++next;
            if (next == kept && lines.size() > kept) putAdded(line.End == line.ContentEnd);
        }
        ++number;
    }
}

// The body of section s, not read in, with its edits worked in as EmitBody writes them once it is
// read in: the text between the lines replaced in one piece each, a replaced line with its own
// spacing and line end, and the lines added after the last stored line, spaced like the last of
// the stored lines with "=" (no stored line: right after the header line).
template <typename Put>
void TMemIniFile::EmitEditedBody(std::size_t s, const TSectionEdits& edits, Put&& put) const {
    const std::string_view body = Body(s);
    const char* const begin = body.data();
    const char* const end = begin + body.size();
    const std::vector<TSectionEdits::TLine>& edited = edits.Lines();
    const auto putAdded = [&](const TLineStyle* style) {
        for (const TSectionEdits::TLine& line : edited) {
            if (line.Offset == TSectionEdits::kAdded)
                WriteStyled(put, style, line.Text.View(), FLineEnd);
        }
    };
    // The added lines go after the last stored line, spaced like the last stored line with "=".
    const bool adds = std::any_of(edited.begin(), edited.end(), [](const auto& line) {
        return line.Offset == TSectionEdits::kAdded;
    });
    TAddPlace place;
    if (adds) place = FindAddPlace(begin, end, FHashComments);
    const std::optional<TRawLine>& last = place.Last;
    const std::optional<TLineStyle>& style = place.Style;
    bool addedDone = !adds;
    const auto finishAdded = [&](const char* lastEnd, bool breakless) {
        if (breakless) put(FLineEnd);
        putAdded(style ? &*style : nullptr);
        addedDone = true;
        return lastEnd;
    };
    if (!addedDone && !last) {
        const THeaderSpan header = HeaderOf(FOrigins[s]);
        finishAdded(begin, header.End == header.ContentEnd);
    }
    const char* p = begin;
    TLineBreakFinder breaks(begin, end);
    for (const std::uint32_t i : edits.ReplacedInOrder()) {
        const char* const first = begin + edited[i].Offset;
        const char* lineBegin = first;
        while (lineBegin > begin && IsBlank(lineBegin[-1]) && !IsBreak(lineBegin[-1]))
            --lineBegin;
        const char* const contentEnd = breaks.Next(first);
        const TRawLine line{lineBegin, contentEnd, PastBreak(contentEnd, end)};
        put(Span(p, line.Begin));
        const TRawParts parts = SplitRawLine(line);
        const std::string_view stored = edited[i].Text.View();
        const TLineStyle own = parts.Equals ? StyleOf(line, parts) : TLineStyle{};
        if (ReadsAs(parts, stored)) {
            put(Span(line.Begin, line.End));
        } else {
            WriteStyled(put, parts.Equals ? &own : nullptr, stored, line.Break());
        }
        p = line.End;
        if (!addedDone && line.Begin == last->Begin) finishAdded(p, line.End == line.ContentEnd);
    }
    // Every replaced line stands at or before the last stored line.
    if (!addedDone) {
        put(Span(p, last->End));
        p = finishAdded(last->End, last->End == last->ContentEnd);
    }
    put(Span(p, end));
}

// The stretch of section s: a section from a text that no edit touched (or not even read in) as
// it stands in that text, but for the header of a section renamed; else header and body.
template <typename Put>
void TMemIniFile::EmitStretch(std::size_t s, Put&& put) const {
    const TSectionOrigin& origin = FOrigins[s];
    const auto noMark = [](TLayoutKind, int) {};
    if (origin.Start == TSectionOrigin::kMade) {
        EmitHeader(s, put);
        EmitBody(s, put, noMark);
        return;
    }
    const char* const text = FTexts[origin.Text].Bytes->Data.get();
    const char* const textEnd = text + FTexts[origin.Text].Bytes->Size;
    const char* const begin = text + origin.Start;
    const char* const end = text + origin.End;
    // Whether a section read from a text is still as read: no line deleted or added, and each
    // line the text the reader stored (the only borrowed texts in the document; edits store
    // texts of their own), those in its text in order within the section's stretch. Such a
    // section is written as its stretch of the text, without looking at its lines.
    const auto untouched = [&](const std::vector<TListText>& lines) {
        if (origin.Kept || lines.size() != origin.Read) return false;
        const char* previous = begin;
        for (const TListText& line : lines) {
            const std::string_view view = line.View();
            if (view.empty() || line.Owned()) return false;
            if (view.data() >= text && view.data() < textEnd) {
                if (view.data() < previous || view.data() + view.size() > end) return false;
                previous = view.data() + view.size();
            }
        }
        return true;
    };
    const TSectionLines& slot = FSectionLines[s];
    const THashedStringList* const lines = slot.List();
    if (lines && !untouched(lines->FItems)) {
        EmitHeader(s, put);
        EmitBody(s, put, noMark);
        return;
    }
    if (const TSectionEdits* const edits = slot.Edits(); edits && edits->Changed()) {
        EmitHeader(s, put);
        EmitEditedBody(s, *edits, put);
        return;
    }
    // The name's bytes are the header's own (the quick answer for a section not renamed).
    const std::string_view name = FSectionNames.FItems[s].View();
    if (!name.empty() && name.data() >= begin && name.data() + name.size() <= end) {
        put(Span(begin, end));
        return;
    }
    EmitHeader(s, put);
    put(Span(HeaderOf(origin).End, end));
}

// Writes the text read with the model's changes worked in: the text before the first section,
// then each section's stretch (EmitStretch); an erased section's whole stretch left out; a
// section an edit added set apart from what precedes it by a blank line; a line end put between
// a stretch that ends without one and the next.
void TMemIniFile::EmitLayout(const std::function<void(std::string_view)>& sink) const {
    TWrittenTail tail;
    const auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        tail.Note(piece);
        sink(piece);
    };
    put(Prologue());
    const std::uint64_t markSize = FEncoding == TFileEncoding::Utf8Bom ? kByteOrderMark.size() : 0;
    for (std::size_t s = 0; s < FOrigins.size(); ++s) {
        if (tail.Size() > markSize) {
            if (!tail.EndsWithBreak()) put(FLineEnd);
            if (SetApart(s) && !tail.EndsWithBlankLine()) put(FLineEnd);
        }
        EmitStretch(s, put);
    }
}

std::string TMemIniFile::SectionText(int index) const {
    FSectionNames.CheckIndex(index);
    std::string text;
    EmitStretch(static_cast<std::size_t>(index),
                [&text](std::string_view piece) { text.append(piece); });
    return text;
}

TSectionLayout TMemIniFile::SectionLayout(int index) const {
    Lines(index);
    const auto s = static_cast<std::size_t>(index);
    TSectionLayout layout;
    const auto put = [&layout](std::string_view piece) { layout.Text.append(piece); };
    EmitHeader(s, put);
    layout.BodyBegin = layout.Text.size();
    EmitBody(s, put, [&layout](TLayoutKind kind, int line) {
        layout.Lines.push_back({kind, line, layout.Text.size(), 0});
    });
    const std::string_view text = layout.Text;
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        TLayoutLine& line = layout.Lines[i];
        std::size_t end = i + 1 < layout.Lines.size() ? layout.Lines[i + 1].Begin : text.size();
        if (end - line.Begin >= 2 && text[end - 2] == '\r' && text[end - 1] == '\n') {
            end -= 2;
        } else if (end > line.Begin && IsBreak(text[end - 1])) {
            --end;
        }
        line.Size = end - line.Begin;
        if (line.Kind == TLayoutKind::Comment &&
            ReadCommentedEntry(layout.LineText(i), FHashComments)) {
            line.Kind = TLayoutKind::CommentedEntry;
        }
    }
    return layout;
}

void TMemIniFile::SetSectionText(int index, std::string_view body) {
    FSectionNames.CheckIndex(index);
    const auto s = static_cast<std::size_t>(index);
    std::string bytes;
    EmitHeader(s, [&bytes](std::string_view piece) { bytes.append(piece); });
    if (!body.empty() && (bytes.empty() || !IsBreak(bytes.back()))) bytes.append(FLineEnd);
    const std::uint64_t headerSize = bytes.size();
    bytes.append(body);
    if (bytes == SectionText(index)) return;
    const std::uint32_t t = AddText(std::move(bytes), headerSize, SetApart(s));
    const TFileBytes& text = *FTexts[t].Bytes;
    const char* const base = text.Data.get();
    // Header lines in the body start sections of their own, each up to the next one.
    std::vector<std::pair<std::uint64_t, std::string_view>> headers;
    ScanHeaders(base + headerSize, base + text.Size,
                [&](const char* lineStart, std::string_view name) {
                    headers.emplace_back(static_cast<std::uint64_t>(lineStart - base), name);
                });
    if (!headers.empty()) FSectionNames.AdoptBuffer(FTexts[t].Bytes);
    const auto originAt = [&](std::uint64_t start, std::size_t following) {
        TSectionOrigin origin;
        origin.Start = start;
        origin.End = following < headers.size() ? headers[following].first : text.Size;
        origin.Text = t;
        return origin;
    };
    TListText name;
    std::unique_ptr<THashedStringList> lines;
    TSectionOrigin origin;
    TakeSection(index, name, lines, origin);
    TListText same = name.Clone();
    if (FJournal)
        FJournal->SectionRemoved(index, std::move(name), std::move(lines), std::move(origin));
    InsertSectionAt(index, std::move(same), nullptr, originAt(0, 0));
    if (FJournal) FJournal->SectionAdded(index);
    for (std::size_t k = 0; k < headers.size(); ++k) {
        const int at = index + 1 + static_cast<int>(k);
        const std::string_view typed = headers[k].second;
        InsertSectionAt(at, TListText::Borrow(typed.data(), typed.size()), nullptr,
                        originAt(headers[k].first, k + 1));
        if (FJournal) FJournal->SectionAdded(at);
    }
}
