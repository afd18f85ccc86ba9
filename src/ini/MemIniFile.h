#pragma once
// TMemIniFile: one INI file held in memory as ordered sections of ordered lines. Lookups by
// section name or key find the LAST match, ASCII letter case ignored. The file is read when the
// document is created (or reloaded by ChangePath) and written only by Save, in one of two
// styles: the editor's format, or keeping the file's own layout (every byte that no edit
// changed). Both read back as the same document.
//
// Reading finds the section headers only; a section's lines become records of the document
// when an edit needs them (a delete, a line edited by its place, anything the journal records),
// and until then they are written and handed out straight from the text read. A lookup
// (GetString) and a write of a key (WriteString) without a journal find the key's line in the
// text: the section keeps the lines written beside its text (TSectionEdits), and once lookups
// have scanned it enough, a key table over its text. A document of many sections of which a few
// are used takes little more memory than the file's own bytes. The document is not for use
// from two threads at once, not even through const members: they may read a section in.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ini/CustomIniFile.h"
#include "ini/SectionEdits.h"
#include "ini/SectionLayout.h"
#include "ini/StringList.h"
#include "ini/TextEncoding.h"

class TDocumentJournal;

class TMemIniFile final : public TCustomIniFile {
public:
    // Sets Path and loads the file; empty when path is empty, names nothing or names a folder.
    // EFOpenError "Cannot open file %s" when the file exists but cannot be read.
    explicit TMemIniFile(std::string path);
    static std::unique_ptr<TMemIniFile> CreateForPath(std::string path);
    ~TMemIniFile() override;
    TMemIniFile(TMemIniFile&& other) noexcept;
    TMemIniFile& operator=(TMemIniFile&& other) noexcept;

    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view def) const override;
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;
    void GetSectionKeys(std::string_view section, TStringList& list) const override;
    void GetSectionNames(TStringList& list) const override;
    void GetSectionLines(std::string_view section, TStringList& list) const override;
    void EraseSection(std::string_view section) override;
    void DeleteKey(std::string_view section, std::string_view key) override;
    void Save() override;

    // Appends an empty section named section unless the document has one of that name.
    void EnsureSection(std::string_view section);

    // Erases the section named erased, then writes each line of lines into the section named
    // section, by the name/value rule (WriteString of its name and value); without lines, leaves
    // section in the document, empty. Renaming a section and writing back its raw text both do
    // this.
    void ReplaceSectionLines(std::string_view erased, std::string_view section,
                             const TStringList& lines);

    // Renames section index (EStringListError outside the sections) to name where it stands:
    // its lines and its place stay, and keep-layout saving changes its header line only.
    void RenameSectionAt(int index, std::string_view name);
    // Makes the lines of section index exactly target, changing only the lines that differ:
    // the lines it begins and ends with stay, a run that is gone is deleted, the others are
    // replaced one for one in place (keeping their spacing when the layout is kept), and lines
    // beyond the section's count are added after its last line.
    void SetSectionLinesAt(int index, const TStringList& target);
    // Deletes line line of section index (EStringListError outside either).
    void DeleteLineAt(int index, int line);
    // The number of lines of section index (EStringListError outside the sections); reads the
    // section in.
    int SectionLineCount(int index) const { return Lines(index).Count(); }
    // The index of the line that lookups find for key in section index (the last of that key);
    // -1 when none. EStringListError outside the sections; reads the section in.
    int LineOfKey(int index, std::string_view key) const { return Lines(index).IndexOfKey(key); }
    // Line line of section index (EStringListError outside either); reads the section in.
    std::string_view LineAt(int index, int line) const;
    // Makes line line of section index text, in place (keeping its spacing when the layout is
    // kept), as SetSectionLinesAt replaces one line; EStringListError outside either.
    void ReplaceLineAt(int index, int line, std::string_view text);

    // The section's stretch of the file exactly as keep-layout saving writes it now: its header
    // line, then its body (comments, blank lines, spacing and line ends included). A section
    // an edit added: "[name]", then its lines. EStringListError outside the sections.
    std::string SectionText(int index) const;
    // Replaces the body of section index (everything after its header line, up to the next
    // section) with exactly body, in place: the section keeps its place and header line, and its
    // lines become what reading body gives. Header lines in body start new sections right after
    // it, as reading the file would. Keep-layout saving writes body as it stands (a line end is
    // put after it when a section follows and it has none). One undo step of the journal; the
    // same text again changes nothing. EStringListError outside the sections.
    void SetSectionText(int index, std::string_view body);
    // SectionText with each physical line of the body told apart (see SectionLayout.h); reads
    // the section in.
    TSectionLayout SectionLayout(int index) const;

    // The comment block above body line bodyLine of section index (an index into
    // SectionLayout(index).Lines; -1: above the section's header), with the markers stripped:
    // the Comment lines directly above it, up to a line of another kind or the header. Above a
    // header that is the end of the previous section's stretch (the text before the first
    // section, for the first one). A section an edit added is set apart by a blank line: none.
    std::vector<std::string> CommentAbove(int index, int bodyLine) const;
    // Stripped: the marker goes, and as many blanks after it as the block's line with the
    // fewest has (a line with text), so that further indentation stays.
    // Rewrites that block from lines in place (one undo step): a line that strips to what it
    // was stays byte for byte; the others get the block's own marker, indentation and blanks
    // after the marker ("; " without a block; "# " with hash comments on). No lines remove the
    // block. false (nothing done) for a section set apart by a blank line, which has no block.
    bool SetCommentAbove(int index, int bodyLine, const std::vector<std::string>& lines);
    // Makes the commented-out entry at body line bodyLine an entry in place: the marker and the
    // blanks right after it go, the rest of the line stays byte for byte. With a value, the
    // line's value becomes it as well (the line's spacing kept). One undo step. The index of the
    // new line among the section's lines (LineAt); -1 (nothing done) when that body line is no
    // CommentedEntry. EStringListError outside the sections or the body.
    int EnableEntry(int index, int bodyLine);
    int EnableEntry(int index, int bodyLine, std::string_view value);
    // Comments line line of section index (LineAt numbering) out in place: the marker and the
    // blanks the section's nearest commented-out entry has after its marker ("# " of "# port =
    // 3306") go before the line's text, after its indentation; without one ";" (with hash
    // comments on "#"), directly. One undo step. The body line it stands on.
    // EStringListError outside the sections or lines.
    int DisableEntry(int index, int line);
    // Deletes the commented-out entry at body line bodyLine of section index with its line end,
    // in place (one undo step); false (nothing done) when that body line is no CommentedEntry.
    // EStringListError outside the sections or the body.
    bool DeleteCommentedEntry(int index, int bodyLine);

    // Points the document at path. With reload the model is replaced by that file's content
    // (Path is already changed when the read fails); without it the next Save writes there.
    void ChangePath(std::string path, bool reload);

    // Replaces the model by the parse of text (as if read from a file, marks and all).
    void LoadFromText(std::string_view text);
    // Whether Save (and the three below) keeps the layout of the text read: comments, blank
    // lines, the text before the first section, spacing, line ends; only edited lines change.
    // Off by default: the editor's format.
    void SetKeepLayout(bool keep) { FKeepLayout = keep; }
    bool KeepLayout() const { return FKeepLayout; }
    // Whether lines starting with "#" (after blanks) are comments, as lines starting with ";"
    // always are (systemd units, desktop files, my.cnf). Off by default. Set it before the
    // document's sections are used, right after it is read: sections in use keep their lines.
    void SetHashComments(bool on);
    bool HashComments() const { return FHashComments; }
    // How many lines of the text read the editor's format does not write: comments, blank lines
    // and the text before the first section (0 for a document not read from a text).
    std::uint64_t DroppedLineCount() const;
    // The exact bytes that Save writes. Save, this and the two below raise EUtf16Clash when a
    // text that began with a UTF-16 mark without being UTF-16, kept byte for byte, would read
    // back as UTF-16 after the edits.
    std::string SaveToText() const;
    // Sends the bytes that Save writes, in pieces, to sink.
    void WriteText(const std::function<void(std::string_view)>& sink) const;
    // The number of bytes that Save writes.
    std::uint64_t TextSize() const;

    int SectionCount() const { return FSectionNames.Count(); }
    // The index of the section that lookups find for section (the last of that name); -1.
    int SectionIndex(std::string_view section) const { return FindSection(section); }
    // The stored name of section index; EStringListError outside 0..SectionCount()-1.
    std::string_view SectionName(int index) const { return FSectionNames[index]; }

    // Every change of the model made while journal is attached (null detaches) is recorded in
    // it, so that it can be undone exactly, down to what keep-layout saving knows of each
    // section's place in the text read. Loading (LoadFromText, ChangePath with reload) is not
    // recorded. Not owned.
    void SetJournal(TDocumentJournal* journal) { FJournal = journal; }
    TDocumentJournal* Journal() const { return FJournal; }
    // Whether the file began with a UTF-8 byte-order mark; Save writes it back first.
    bool HasByteOrderMark() const { return FEncoding == TFileEncoding::Utf8Bom; }
    // The file's mark and encoding; Save writes the same.
    TFileEncoding Encoding() const { return FEncoding; }
    // Whether the text read (comments included) and every section name and line is valid UTF-8
    // (a UTF-16 file always is: it is held as UTF-8). Otherwise its texts are single-byte text.
    bool TextsAreUtf8() const;
    // The file's line end ("\r\n", "\n" or "\r"): its first one, CR LF when it has none. Lines
    // that keep-layout saving adds or changes end with it.
    std::string_view LineEnd() const { return FLineEnd; }
    // Changes each time the model is replaced by a load (journals of the model before it no
    // longer apply).
    std::uint64_t Generation() const { return FGeneration; }

private:
    // Where a section stands in the text read, for keep-layout saving. The lines read stay the
    // first lines of the section (edits replace them in place, delete them, or append after).
    struct TSectionOrigin {
        static constexpr std::uint64_t kMade = ~std::uint64_t{0};
        std::uint64_t Start = kMade;  // offset of its header line; kMade: not read from the text
        std::uint64_t End = 0;        // offset of the next header line, or the text's end
        std::uint32_t Read = 0;       // lines read into it (0 while it is not read in)
        std::uint32_t Text = 0;       // the text its stretch lives in: FTexts[Text]
        // After a delete: the numbers (among the lines read) of the lines still there.
        std::unique_ptr<std::vector<std::uint32_t>> Kept;

        std::uint32_t KeptCount() const {
            return Kept ? static_cast<std::uint32_t>(Kept->size()) : Read;
        }
        std::uint32_t KeptLine(std::uint32_t i) const { return Kept ? (*Kept)[i] : i; }
        // Lines [line, line + count) of the section are gone: those among the lines read leave
        // Kept, their numbers moved to taken when it is given.
        void Remove(std::uint32_t line, std::uint32_t count, std::vector<std::uint32_t>* taken);
        // Undoes Remove: numbers go back before line; identity: Kept was absent before.
        void Restore(std::uint32_t line, std::vector<std::uint32_t>& numbers, bool identity);
    };

    friend class TDocumentJournal;

    // The journal's exact inverses: a section put back at its place, lines put back at theirs,
    // a line's text exchanged; each moves texts and origins, copying none.
    // lines is null for a section not read in yet (its lines still only in the text read).
    void InsertSectionAt(int index, TListText name, std::unique_ptr<THashedStringList> lines,
                         TSectionOrigin origin);
    void TakeSection(int index, TListText& name, std::unique_ptr<THashedStringList>& lines,
                     TSectionOrigin& origin);
    // numbers: the lines' numbers among the lines read, if they were read (identity as for
    // TSectionOrigin::Restore).
    void InsertLines(int section, int line, std::vector<TListText>& texts,
                     std::vector<std::uint32_t>& numbers, bool identity);
    void TakeLines(int section, int line, int count, std::vector<TListText>& texts,
                   std::vector<std::uint32_t>& numbers, bool& identity);
    void SwapLine(int section, int line, TListText& text);
    void SwapSectionName(int section, TListText& name);
    void SwapPrologue(std::uint32_t& text);

    // A text that stretches live in. FTexts[0] is the text read (null when there is none); each
    // body that SetSectionText writes gets one, which begins with the header line of its section
    // (HeaderSize bytes, kept as it stood), and each rewritten text before the first section
    // one. They stay until the document is replaced: undo and redo only swap indexes.
    struct TStretchText {
        TSharedText Bytes;
        std::uint64_t HeaderSize = 0;  // 0: the header line ends at the first line end
        // Written for a section an edit added: the save sets it apart by a blank line.
        bool Made = false;
    };
    // The header line of a section from a text, and past it the body.
    struct THeaderSpan {
        const char* Begin;
        const char* ContentEnd;
        const char* End;
    };
    THeaderSpan HeaderOf(const TSectionOrigin& origin) const;
    // Whether the save sets section s apart from what precedes it by a blank line.
    bool SetApart(std::size_t s) const;
    std::uint32_t AddText(std::string bytes, std::uint64_t headerSize, bool made);
    std::string_view Prologue() const;
    template <typename Put>
    void EmitStretch(std::size_t s, Put&& put) const;
    template <typename Put>
    void EmitHeader(std::size_t s, Put&& put) const;
    template <typename Put, typename Mark>
    void EmitBody(std::size_t s, Put&& put, Mark&& mark) const;
    template <typename Put>
    void EmitEditedBody(std::size_t s, const TSectionEdits& edits, Put&& put) const;

    void Clear();
    void LoadFile();
    void Load(TSharedText buffer);
    void Parse(TSharedText buffer, std::size_t start);
    int FindSection(std::string_view section) const;
    THashedStringList& AddSection(std::string_view section);
    // The lines of section index (EStringListError outside the sections), read in from the text
    // when they are not yet, with the edits kept beside it worked in.
    THashedStringList& Lines(int index) const;
    // The edits of section index when it is not read in and lookups may go to its text (made
    // when there are none yet); null when the section's lines are read in, or its body is too
    // long for them.
    TSectionEdits* EditsOf(int index) const;
    // The lines of a section as they stand in the text read: after its header line, up to the
    // next header.
    std::string_view Body(std::size_t section) const;
    // A line kept with blanks around its "=" stored as name + "=" + value, in the document's
    // block for such texts.
    TListText Join(std::string_view name, std::string_view value) const;
    void ShareBuffers(TStringList& list) const;
    template <typename Sink>
    void Emit(Sink&& sink) const;
    // Not a template: it lives in LayoutWriter.cpp and Render calls it from TextOutput.cpp. A
    // call per piece, and an untouched section is one piece.
    void EmitLayout(const std::function<void(std::string_view)>& sink) const;
    template <typename Sink>
    void Render(Sink&& sink) const;

    THashedStringList FSectionNames;
    // Index-parallel to the names: each section's list, or for a section read from the text
    // whose lines are not read in yet nothing or its edits. Const members read sections in and
    // keep lookups' tables, hence mutable.
    mutable std::vector<TSectionLines> FSectionLines;
    mutable std::vector<TSectionOrigin> FOrigins;  // index-parallel to the names
    mutable std::vector<TSharedText> FBuffers;     // read buffers that lines borrow from
    TSharedText FText;                             // the text read, unchanged
    bool FTextAscii = false;                       // FText is all ASCII bytes (so UTF-8)
    std::vector<TStretchText> FTexts;
    std::uint32_t FPrologueText = 0;  // 0: the text read up to FPrologueEnd; else all of FTexts[i]
    // Holds the name + "=" + value texts of lines read in; made at the first, at the size of
    // the text read (no such text is longer than its line, and each line is read in once).
    mutable std::shared_ptr<TFileBytes> FJoined;
    mutable bool FNoRoomToJoin = false;
    std::uint64_t FPrologueEnd = 0;  // offset of the first header line
    TFileEncoding FEncoding = TFileEncoding::Plain;
    std::string_view FLineEnd = "\r\n";
    bool FKeepLayout = false;
    bool FHashComments = false;
    TDocumentJournal* FJournal = nullptr;
    std::uint64_t FGeneration = 0;
};
