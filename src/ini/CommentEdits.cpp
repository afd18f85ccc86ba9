// The comment operations of TMemIniFile: the comment block above a line or a header, and
// commented-out entries enabled and disabled. Each is a text edit of one stretch (a section's
// body through SetSectionText, or the text before the first section), so each is one undo step
// that changes only its own lines and reads back as the text says.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "ini/SectionLayout.h"

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// One physical line of a text: its bytes and its line end (empty for a last line without one).
struct TTextLine {
    std::string_view Content;
    std::string_view Break;
    bool Comment = false;  // a comment that is no commented-out entry
};

bool IsBlockLine(std::string_view content, bool hashComments) {
    return SplitComment(content, hashComments) && !ReadCommentedEntry(content, hashComments);
}

// The lines of text, split as the reader splits them.
std::vector<TTextLine> SplitText(std::string_view text, bool hashComments) {
    std::vector<TTextLine> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t end = p;
        while (end < text.size() && !IsBreak(text[end]))
            ++end;
        std::size_t next = end;
        if (next < text.size()) {
            const bool crlf =
                text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n';
            next += crlf ? 2 : 1;
        }
        const std::string_view content = text.substr(p, end - p);
        lines.push_back(
            {content, text.substr(end, next - end), IsBlockLine(content, hashComments)});
        p = next;
    }
    return lines;
}

// The lines of a section's body as its layout tells them apart.
std::vector<TTextLine> BodyLines(const TSectionLayout& layout) {
    std::vector<TTextLine> lines;
    lines.reserve(layout.Lines.size());
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        const TLayoutLine& line = layout.Lines[i];
        const std::size_t next =
            i + 1 < layout.Lines.size() ? layout.Lines[i + 1].Begin : layout.Text.size();
        const std::size_t end = line.Begin + line.Size;
        lines.push_back({layout.LineText(i), std::string_view(layout.Text).substr(end, next - end),
                         line.Kind == TLayoutKind::Comment});
    }
    return lines;
}

// The comment block that ends right before line at: [First, at).
std::size_t BlockStart(const std::vector<TTextLine>& lines, std::size_t at) {
    while (at > 0 && lines[at - 1].Comment)
        --at;
    return at;
}

// How the block writes its comments: the first line's indentation and marker, and the fewest
// blanks after the marker of its lines with text (the others are indented further).
struct TBlockStyle {
    std::string Indent;
    char Marker = ';';
    std::string Gap = " ";
};

TBlockStyle StyleOf(const std::vector<TTextLine>& lines, std::size_t first, std::size_t end,
                    bool hashComments) {
    TBlockStyle style;
    if (hashComments) style.Marker = '#';
    if (first == end) return style;
    const TCommentParts head = *SplitComment(lines[first].Content, hashComments);
    style.Indent = head.Indent;
    style.Marker = head.Marker;
    bool text = false;
    for (std::size_t i = first; i < end; ++i) {
        const TCommentParts parts = *SplitComment(lines[i].Content, hashComments);
        if (!parts.Rest.empty() && (!text || parts.Gap.size() < style.Gap.size())) {
            style.Gap = parts.Gap;
            text = true;
        }
    }
    return style;
}

// A comment line without its marker, and without as many blanks after it as the block puts.
std::string_view Stripped(std::string_view content, const TBlockStyle& style, bool hashComments) {
    const TCommentParts parts = *SplitComment(content, hashComments);
    std::string_view gap = parts.Gap;
    gap.remove_prefix(std::min(gap.size(), style.Gap.size()));
    // The gap's rest and Rest stand side by side in the line.
    return std::string_view(gap.data(), gap.size() + parts.Rest.size());
}

std::vector<std::string> StrippedBlock(const std::vector<TTextLine>& lines, std::size_t at,
                                       bool hashComments) {
    const std::size_t first = BlockStart(lines, at);
    const TBlockStyle style = StyleOf(lines, first, at, hashComments);
    std::vector<std::string> block;
    for (std::size_t i = first; i < at; ++i)
        block.emplace_back(Stripped(lines[i].Content, style, hashComments));
    return block;
}

// text with the block above line at (of its lines) rewritten from wanted; lineEnd for new lines.
std::string RewriteBlock(std::string_view text, const std::vector<TTextLine>& lines, std::size_t at,
                         const std::vector<std::string>& wanted, std::string_view lineEnd,
                         bool hashComments) {
    // A line given with line ends in it is several lines.
    std::vector<std::string_view> given;
    for (const std::string& line : wanted) {
        std::string_view rest = line;
        while (true) {
            std::size_t end = 0;
            while (end < rest.size() && !IsBreak(rest[end]))
                ++end;
            given.push_back(rest.substr(0, end));
            if (end == rest.size()) break;
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            end += crlf ? 2 : 1;
            rest.remove_prefix(end);
        }
    }
    const std::size_t first = BlockStart(lines, at);
    const TBlockStyle style = StyleOf(lines, first, at, hashComments);
    const auto offset = [&](std::size_t i) {
        return i < lines.size() ? static_cast<std::size_t>(lines[i].Content.data() - text.data())
                                : text.size();
    };
    std::string out(text.substr(0, offset(first)));
    // Lines go in after a last line that has no line end: it gets one first.
    if (first == at && at == lines.size() && !lines.empty() && lines.back().Break.empty() &&
        !given.empty()) {
        out.append(lineEnd);
    }
    for (std::size_t j = 0; j < given.size(); ++j) {
        const std::size_t old = first + j;
        std::string_view end = old < at ? lines[old].Break : lineEnd;
        if (end.empty() && j + 1 < given.size()) end = lineEnd;
        // An old line stays as it is when it gives the same text; an empty one only when it
        // has nothing after its marker: blanks that the block's style strips now could read
        // back as text once the lines that made that style are gone.
        const bool keep =
            old < at && Stripped(lines[old].Content, style, hashComments) == given[j] &&
            (!given[j].empty() || SplitComment(lines[old].Content, hashComments)->Gap.empty());
        if (keep) {
            out.append(lines[old].Content);
        } else {
            out.append(style.Indent).append(1, style.Marker);
            if (!given[j].empty()) out.append(style.Gap);
            out.append(given[j]);
        }
        out.append(end);
    }
    out.append(text.substr(offset(at)));
    return out;
}

// The body of the section with its commented-out entry at body line bodyLine enabled (and its
// value made *value when given), set; the index of the line among the section's lines, or -1.
int Enable(TMemIniFile& doc, int index, int bodyLine, const std::string_view* value) {
    const TSectionLayout layout = doc.SectionLayout(index);
    if (bodyLine < 0 || static_cast<std::size_t>(bodyLine) >= layout.Lines.size()) {
        throw EStringListError(bodyLine);
    }
    const auto at = static_cast<std::size_t>(bodyLine);
    const std::string_view content = layout.LineText(at);
    const std::optional<TCommentedEntry> entry = ReadCommentedEntry(content, doc.HashComments());
    if (layout.Lines[at].Kind != TLayoutKind::CommentedEntry || !entry) return -1;
    const TCommentParts parts = *SplitComment(content, doc.HashComments());
    const std::string_view text = layout.Text;
    const TLayoutLine& target = layout.Lines[at];
    std::string body(text.substr(layout.BodyBegin, target.Begin - layout.BodyBegin));
    body.append(parts.Indent);
    if (value == nullptr) {
        body.append(parts.Rest);
    } else {
        // An empty value right after "=", where blanks stand before "=", gets the same blanks
        // after it: "key =" becomes "key = v".
        const char* const valueBegin = entry->Value.data();
        const std::string_view before(parts.Rest.data(),
                                      static_cast<std::size_t>(valueBegin - parts.Rest.data()));
        body.append(before);
        if (entry->Value.empty() && !value->empty() && before.ends_with('=')) {
            body.append(before.substr(entry->Key.size(), before.size() - 1 - entry->Key.size()));
        }
        body.append(*value);
        body.append(valueBegin + entry->Value.size(), content.data() + content.size());
    }
    body.append(text.substr(target.Begin + target.Size));
    doc.SetSectionText(index, body);
    int line = 0;
    for (std::size_t i = 0; i < at; ++i) {
        const TLayoutKind kind = layout.Lines[i].Kind;
        if (kind == TLayoutKind::Entry || kind == TLayoutKind::Bare) ++line;
    }
    return line;
}

}  // namespace

std::vector<std::string> TMemIniFile::CommentAbove(int index, int bodyLine) const {
    FSectionNames.CheckIndex(index);
    if (bodyLine < 0) {
        if (SetApart(static_cast<std::size_t>(index))) return {};
        if (index > 0) {
            const TSectionLayout previous = SectionLayout(index - 1);
            const std::vector<TTextLine> lines = BodyLines(previous);
            return StrippedBlock(lines, lines.size(), FHashComments);
        }
        std::string_view prologue = Prologue();
        if (FEncoding == TFileEncoding::Utf8Bom) prologue.remove_prefix(3);
        const std::vector<TTextLine> lines = SplitText(prologue, FHashComments);
        return StrippedBlock(lines, lines.size(), FHashComments);
    }
    const TSectionLayout layout = SectionLayout(index);
    const std::vector<TTextLine> lines = BodyLines(layout);
    if (static_cast<std::size_t>(bodyLine) >= lines.size()) throw EStringListError(bodyLine);
    return StrippedBlock(lines, static_cast<std::size_t>(bodyLine), FHashComments);
}

bool TMemIniFile::SetCommentAbove(int index, int bodyLine, const std::vector<std::string>& lines) {
    FSectionNames.CheckIndex(index);
    if (bodyLine < 0 && SetApart(static_cast<std::size_t>(index))) return false;
    if (bodyLine < 0 && index == 0) {
        const std::string_view prologue = Prologue();
        const std::size_t mark = FEncoding == TFileEncoding::Utf8Bom ? 3 : 0;
        const std::string_view text = prologue.substr(mark);
        const std::vector<TTextLine> split = SplitText(text, FHashComments);
        std::string rewritten =
            std::string(prologue.substr(0, mark)) +
            RewriteBlock(text, split, split.size(), lines, FLineEnd, FHashComments);
        if (rewritten == prologue) return true;
        std::uint32_t other = AddText(std::move(rewritten), 0, false);
        SwapPrologue(other);
        if (FJournal) FJournal->PrologueReplaced(other);
        return true;
    }
    // Above a header: the end of the previous section's body.
    const int section = bodyLine < 0 ? index - 1 : index;
    const TSectionLayout layout = SectionLayout(section);
    const std::vector<TTextLine> split = BodyLines(layout);
    const std::size_t at = bodyLine < 0 ? split.size() : static_cast<std::size_t>(bodyLine);
    if (at >= split.size() && bodyLine >= 0) throw EStringListError(bodyLine);
    const std::string_view body = std::string_view(layout.Text).substr(layout.BodyBegin);
    SetSectionText(section, RewriteBlock(body, split, at, lines, FLineEnd, FHashComments));
    return true;
}

int TMemIniFile::EnableEntry(int index, int bodyLine) {
    return Enable(*this, index, bodyLine, nullptr);
}

int TMemIniFile::EnableEntry(int index, int bodyLine, std::string_view value) {
    return Enable(*this, index, bodyLine, &value);
}

int TMemIniFile::DisableEntry(int index, int line) {
    const TSectionLayout layout = SectionLayout(index);
    Lines(index).CheckIndex(line);
    const int bodyLine = layout.BodyLineOf(line);
    const auto at = static_cast<std::size_t>(bodyLine);
    // The nearest commented-out entry above the line, else below it, gives the style.
    std::string prefix(1, FHashComments ? '#' : ';');
    const auto styleFrom = [&](std::size_t i) {
        if (layout.Lines[i].Kind != TLayoutKind::CommentedEntry) return false;
        const TCommentParts parts = *SplitComment(layout.LineText(i), FHashComments);
        prefix = std::string(1, parts.Marker).append(parts.Gap);
        return true;
    };
    bool found = false;
    for (std::size_t i = at; i-- > 0 && !found;)
        found = styleFrom(i);
    for (std::size_t i = at + 1; i < layout.Lines.size() && !found; ++i)
        found = styleFrom(i);
    const std::string_view content = layout.LineText(at);
    std::size_t indent = 0;
    while (indent < content.size() && IsBlank(content[indent]))
        ++indent;
    const std::string_view text = layout.Text;
    const TLayoutLine& target = layout.Lines[at];
    std::string body(text.substr(layout.BodyBegin, target.Begin - layout.BodyBegin));
    body.append(content.substr(0, indent)).append(prefix).append(content.substr(indent));
    body.append(text.substr(target.Begin + target.Size));
    SetSectionText(index, body);
    return bodyLine;
}

bool TMemIniFile::DeleteCommentedEntry(int index, int bodyLine) {
    const TSectionLayout layout = SectionLayout(index);
    if (bodyLine < 0 || static_cast<std::size_t>(bodyLine) >= layout.Lines.size()) {
        throw EStringListError(bodyLine);
    }
    const auto at = static_cast<std::size_t>(bodyLine);
    if (layout.Lines[at].Kind != TLayoutKind::CommentedEntry) return false;
    // The line goes with its line end; the next line (or the section's end) follows directly.
    const std::string_view text = layout.Text;
    const std::size_t end = at + 1 < layout.Lines.size() ? layout.Lines[at + 1].Begin : text.size();
    std::string body(text.substr(layout.BodyBegin, layout.Lines[at].Begin - layout.BodyBegin));
    body.append(text.substr(end));
    SetSectionText(index, body);
    return true;
}
