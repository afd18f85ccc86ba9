/*
 * Converts between grid rows counted from 1, section lines counted from 0 and the lines of the
 * section's layout. Build produces the rows and notes whether commented-out settings are among
 * them; RowOfLine and CommentedBefore rely on that note to skip or count such rows. The lookups
 * reread the rows at each call, since typing changes them. BodyLineOfRow tries MirroredLine first,
 * then LineOfRow, and maps the line found through the cached layout.
 */
#include "editor/GridRows.h"

#include "base/TextRules.h"
#include "editor/DocumentSession.h"
#include "ini/MemIniFile.h"
#include "ini/SectionLayout.h"

TGridRows::TGridRows(const TDocumentSession& session, const TStringList& rows)
    : FSession(session), FRows(rows) {}

// Defined here because the header only declares TSectionLayout, and unique_ptr needs the full type
// to delete it.
TGridRows::~TGridRows() = default;

const TMemIniFile& TGridRows::Doc() const {
    return FSession.Document();
}

void TGridRows::SetSection(const std::string& name) {
    FHasSection = true;
    FSection = name;
}

void TGridRows::Clear() {
    FHasSection = false;
    FHasCommented = false;
}

int TGridRows::SectionIndex() const {
    return FHasSection && FSession.HasDocument() ? Doc().SectionIndex(FSection) : -1;
}

bool TGridRows::ShowsComments(int index, bool commentsInView) const {
    return commentsInView && index >= 0 && Doc().SectionLineCount(index) <= kCommentsMaxLines;
}

const TSectionLayout& TGridRows::Layout(int index) const {
    // A new section or document version replaces the cached layout, so a reference returned
    // earlier must not be kept across such a call.
    if (FLayoutSection != index || FLayoutVersion != FSession.Version() || !FLayout) {
        FLayout = std::make_unique<TSectionLayout>(Doc().SectionLayout(index));
        FLayoutSection = index;
        FLayoutVersion = FSession.Version();
    }
    return *FLayout;
}

TStringList TGridRows::Build(const TStringList& lines, int index, bool commentsInView) {
    // Reset before the early returns, so that rows without commented-out settings are never
    // searched for them.
    FHasCommented = false;
    if (!ShowsComments(index, commentsInView)) return lines;
    const TSectionLayout& layout = Layout(index);
    TStringList rows;
    rows.Reserve(lines.Count());
    int commented = 0;
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        const TLayoutLine& line = layout.Lines[i];
        if (line.Kind == TLayoutKind::CommentedEntry) {
            const std::string_view text = layout.LineText(i);
            const std::size_t first = text.find_first_not_of(" \t");
            rows.Add(text.substr(first == std::string_view::npos ? 0 : first));
            ++commented;
        } else if (line.Line >= 0 && line.Line < lines.Count()) {
            rows.AddFrom(lines, line.Line);
        }
    }
    // Whatever the layout did not place (no line is left out).
    if (rows.Count() - commented != lines.Count()) return lines;
    FHasCommented = commented > 0;
    return rows;
}

bool TGridRows::IsCommentedText(std::string_view row) const {
    return ReadCommentedEntry(row, Doc().HashComments()).has_value();
}

bool TGridRows::IsCommented(int row) const {
    return FHasCommented && row >= 1 && row <= FRows.Count() && IsCommentedText(FRows[row - 1]);
}

int TGridRows::CommentedBefore(int row) const {
    if (!FHasCommented) return 0;
    int count = 0;
    // The row itself is not counted.
    for (int i = 0; i < row - 1 && i < FRows.Count(); ++i) {
        if (IsCommentedText(FRows[i])) ++count;
    }
    return count;
}

int TGridRows::RowOfLine(int line) const {
    if (!FHasCommented) return line + 1;
    int seen = 0;
    for (int i = 0; i < FRows.Count(); ++i) {
        if (IsCommentedText(FRows[i])) continue;
        if (seen++ == line) return i + 1;
    }
    return line + 1;
}

int TGridRows::MirroredLine(int index, int row, std::string_view rowText) const {
    // Commented-out settings shown above the row are no lines of the section.
    const int line = row - 1 - CommentedBefore(row);
    if (line < 0 || line >= Doc().SectionLineCount(index)) return -1;
    // The text comparison catches rows shifted by an insertion, where the arithmetic alone would
    // name a wrong line.
    return Doc().LineAt(index, line) == rowText ? line : -1;
}

int TGridRows::LineOfRow(int row, std::string_view rowText) const {
    const bool bare = !HasNameValueSeparator(rowText);
    const std::string name(bare ? rowText : NameOfLine(rowText));
    const auto same = [bare, &name](std::string_view line) {
        // A line without a separator matches only an identical line; an entry matches by name, so
        // a value just typed over does not matter.
        if (HasNameValueSeparator(line) == bare) return false;
        return bare ? line == name : SameText(NameOfLine(line), name);
    };
    int before = 0;
    int others = 0;
    for (int i = 0; i < FRows.Count(); ++i) {
        if (i == row - 1 || !same(FRows[i])) continue;
        ++others;
        if (i < row - 1) ++before;
    }
    // An entry whose name no other row shares ends here; a bare line goes on even when it is the
    // only one.
    if (!bare && others == 0) return -1;
    TStringList lines;
    Doc().GetSectionLines(FSection, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        if (same(lines[i]) && before-- == 0) return i;
    }
    return -1;
}

int TGridRows::BodyLineOfRow(int row) const {
    const int index = SectionIndex();
    if (index < 0 || row < 1 || row > FRows.Count()) return -1;
    // Must come before the line lookups, as a commented-out setting is no line of the section.
    if (IsCommented(row)) return CommentedBodyLine(row);
    const std::string rowText(FRows[row - 1]);
    int line = MirroredLine(index, row, rowText);
    if (line < 0) line = LineOfRow(row, rowText);
    return line < 0 ? -1 : Layout(index).BodyLineOf(line);
}

int TGridRows::CommentedBodyLine(int row) const {
    const int index = SectionIndex();
    if (index < 0) return -1;
    const TSectionLayout& layout = Layout(index);
    int rank = CommentedBefore(row);
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        if (layout.Lines[i].Kind == TLayoutKind::CommentedEntry && rank-- == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
