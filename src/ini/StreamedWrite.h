#pragma once
// A file written again with one entry set, or in the editor's format, straight from the file a
// block at a time, without reading the document in: the bytes TMemIniFile would save (the file
// read, WriteString of the entry, a save in that style), while memory holds a block of the file
// whatever its size. A first pass finds the section, the key's line and where an added line
// goes; the second writes the file's stretches around them.
//
// It takes on files read as the bytes they are (a UTF-16 mark is declined) and a save that makes
// a new file; otherwise it declines before writing anything, and the caller uses the document.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TStreamedEdit {
    bool KeepLayout = true;
    bool HashComments = false;
    // Whether Section, Key and Value (the document's bytes) are set; else the file is only
    // written again.
    bool SetsEntry = false;
    std::string Section;
    std::string Key;
    std::string Value;
};

class TStreamedWrite {
public:
    // Reads up to size bytes at offset into to: how many (0 at the end); throws on an error.
    using TRead = std::function<std::size_t(std::uint64_t offset, char* to, std::size_t size)>;
    using TSink = std::function<void(std::string_view)>;

    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    // block: the bytes read at a time (a line longer than that is read whole).
    TStreamedWrite(TStreamedEdit edit, TRead read, std::size_t block = kBlock);

    // Whether the edit is one this writer takes on: a word it cannot place (an empty key, a key
    // no line can have) or a text that does not read as its bytes is declined. The first pass.
    bool Plan();
    // Copies the text's bytes [from, to) to where sink writes (a copy within the kernel).
    using TCopy = std::function<void(std::uint64_t from, std::uint64_t to)>;

    // Writes the result (after a Plan that took it on); the text must be as it was planned.
    // Stretches of the text that go out as they are go through copy where given.
    void Write(const TSink& sink, const TCopy& copy = nullptr);

    // Reads source and makes the result the content of target (the same file or another) as a
    // save does; false when declined, before anything is written. beforeWrite (a backup) runs
    // once the write is taken on, before target is touched. Throws the errors of a save
    // (EFCreateError, EWriteError) and of reading source (EFOpenError).
    static bool WriteFile(const std::string& source, const std::string& target,
                          const TStreamedEdit& edit,
                          const std::function<void()>& beforeWrite = nullptr);

private:
    // Calls take(part, offset) for each stretch of whole lines of the text, in order (the last
    // one may end without a line end), until it returns false.
    void ForEachPart(const std::function<bool(std::string_view, std::uint64_t)>& take);
    void CopyRange(std::uint64_t from, std::uint64_t to, const TSink& sink);
    void PlanPart(std::string_view part, std::uint64_t offset);
    bool PlanAddPlace();
    void WriteEditorFormat(const TSink& sink);

    TStreamedEdit FEdit;
    TRead FRead;
    std::size_t FBlock;
    std::string FBuffer;

    // What the first pass found.
    std::uint64_t FSize = 0;
    std::uint64_t FMarkSize = 0;  // a UTF-8 mark's bytes
    std::string FLineEnd = "\r\n";
    bool FAnySection = false;
    bool FSectionFound = false;      // the last section of that name
    bool FInSection = false;         // while the pass is in it
    std::uint64_t FHeaderBegin = 0;  // its header line
    std::uint64_t FBodyBegin = 0;    // past the header's line end
    bool FHeaderBreakless = false;
    std::uint64_t FSectionEnd = 0;
    bool FKeyFound = false;  // the last line of the key in it
    std::uint64_t FKeyFirst = 0;
    std::uint64_t FKeyLineBegin = 0;
    std::uint64_t FKeyLineEnd = 0;
    std::string FKeyLine;  // its bytes, blanks and line end included
    // Keep-layout writing: the text up to FAddAt, FAddedText (the key's line rewritten, a line
    // added, or a new section), the text from FResumeAt.
    std::string FAddedText;
    std::uint64_t FAddAt = 0;
    std::uint64_t FResumeAt = 0;
};
