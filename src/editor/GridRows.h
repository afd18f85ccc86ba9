#pragma once
// TGridRows: how the values grid's rows stand for the lines of the section it shows. The grid
// shows a section's lines in order, and with comments in view its commented-out settings too, at
// their places; rows may be inserted or removed by typing before the document hears of it. This
// class answers, from the document and the grid's rows (read, never copied), which line or which
// line of the section's text a row stands for, and which row shows a line. No widget: the
// window's grid hands its rows in.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ini/StringList.h"

class TDocumentSession;
class TMemIniFile;
struct TSectionLayout;

class TGridRows {
public:
    // The most lines of a section shown with its comments (commented-out settings and the
    // comment pane): telling the whole section apart at every row would make moving through a
    // larger one slow.
    static constexpr int kCommentsMaxLines = 20000;

    // rows: the grid's lines, one per data row (row r shows rows[r - 1]); both outlive this.
    TGridRows(const TDocumentSession& session, const TStringList& rows);
    ~TGridRows();
    TGridRows(const TGridRows&) = delete;
    TGridRows& operator=(const TGridRows&) = delete;

    // The section whose entries the grid shows (grid edits and deletes go there).
    bool HasSection() const { return FHasSection; }
    const std::string& Section() const { return FSection; }
    void SetSection(const std::string& name);
    // The grid shows no section's entries.
    void Clear();
    // The section shown, as the document numbers it; -1 when none.
    int SectionIndex() const;

    // Whether section index (of the document) is shown with its comments when comments are in
    // view: a section of many lines is shown without them.
    bool ShowsComments(int index, bool commentsInView) const;
    // The rows that show lines of section index: the lines themselves, and with comments in view
    // the section's commented-out settings at their places (without their indentation).
    TStringList Build(const TStringList& lines, int index, bool commentsInView);
    // Whether the rows include commented-out settings.
    bool HasCommented() const { return FHasCommented; }

    // Whether row shows a commented-out setting.
    bool IsCommented(int row) const;
    // How many commented-out settings the grid shows above row.
    int CommentedBefore(int row) const;
    // The row of line (of the section's lines): its place among the rows that are no
    // commented-out settings.
    int RowOfLine(int line) const;
    // The line of section index at row's place when rowText is that line (the grid shows the
    // section's lines in order until a row is inserted): found without looking through the rows;
    // -1 otherwise.
    int MirroredLine(int index, int row, std::string_view rowText) const;
    // The line of the section that row (its text rowText) stands for, when the lookups by its
    // key would reach another line: its key is repeated, or it is a line without "=". Rows and
    // lines of one name come in the same order, so the row's rank among the rows of its name is
    // its line's rank among the lines. -1: the key's lookup finds the row's line.
    int LineOfRow(int row, std::string_view rowText) const;
    // The line of the section's text (its layout) that row stands for; -1 when none is known (an
    // added row).
    int BodyLineOfRow(int row) const;
    // The body line of the commented-out setting at row (also when its text was just typed
    // over): rows and commented-out settings come in the same order.
    int CommentedBodyLine(int row) const;
    // Section index told apart line by line, kept while the document is unchanged.
    const TSectionLayout& Layout(int index) const;

private:
    const TMemIniFile& Doc() const;
    bool IsCommentedText(std::string_view row) const;

    const TDocumentSession& FSession;
    const TStringList& FRows;
    bool FHasSection = false;
    std::string FSection;
    bool FHasCommented = false;
    mutable std::unique_ptr<TSectionLayout> FLayout;
    mutable int FLayoutSection = -1;
    mutable std::uint64_t FLayoutVersion = 0;
};
