#pragma once
// A file written again with entries set, or in the editor's format, straight from the file a
// block at a time, without reading the document in: the bytes TMemIniFile would save (the file
// read, WriteString of each entry in order, a save in that style), while memory holds a block of
// the file and what the entries touch, whatever the file's size. A first pass finds the sections
// (the last of each name), the last line of each key in them and where added lines go; the
// second writes the file's stretches around them. The first pass also finds the values of keys
// asked for (what GetString gives before the entries are set).
//
// It takes on files read as the bytes they are (a UTF-16 mark is declined) and a save that makes
// a new file; otherwise it declines before writing anything, and the caller uses the document.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ini/KeyTable.h"

struct TStreamedEntry {
    std::string Section;  // the document's bytes
    std::string Key;
    std::string Value;
};

struct TStreamedEdit {
    bool KeepLayout = true;
    bool HashComments = false;
    // Set in this order; none: the file is only written again.
    std::vector<TStreamedEntry> Entries;
    // Keys whose values the first pass finds (Value of the entry unused).
    std::vector<TStreamedEntry> Lookups;
};

class TStreamedWrite {
public:
    // Reads up to size bytes at offset into to: how many (0 at the end); throws on an error.
    using TRead = std::function<std::size_t(std::uint64_t offset, char* to, std::size_t size)>;
    using TSink = std::function<void(std::string_view)>;
    // Copies the text's bytes [from, to) to where sink writes (a copy within the kernel).
    using TCopy = std::function<void(std::uint64_t from, std::uint64_t to)>;

    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    // block: the bytes read at a time (a line longer than that is read whole).
    TStreamedWrite(TStreamedEdit edit, TRead read, std::size_t block = kBlock);
    ~TStreamedWrite();
    TStreamedWrite(const TStreamedWrite&) = delete;
    TStreamedWrite& operator=(const TStreamedWrite&) = delete;

    // Whether the edit is one this writer takes on: a word it cannot place (a key that no line
    // can have as it is, a line break in a name or value) or a text that does not read as its
    // bytes is declined. The first pass.
    bool Plan();
    // Writes the result (after a Plan that took it on); the text must be as it was planned.
    // Stretches of the text that go out as they are go through copy where given.
    void Write(const TSink& sink, const TCopy& copy = nullptr);

    // After Plan: the value GetString gives for a key of Lookups (or Entries) in the text as
    // read; false when the text has no such key.
    bool FileValue(std::string_view section, std::string_view key, std::string& value) const;
    // After Plan: whether the whole text is valid UTF-8 (told only when Lookups are given).
    bool TextIsUtf8() const { return FUtf8; }

    // Reads source and makes the result the content of target (the same file or another) as a
    // save does; false when declined, before anything is written. beforeWrite (a backup) runs
    // once the write is taken on, before target is touched. The planned write is handed to
    // planned, before it is written (for its FileValue). Throws the errors of a save
    // (EFCreateError, EWriteError) and of reading source (EFOpenError).
    static bool WriteFile(const std::string& source, const std::string& target,
                          const TStreamedEdit& edit,
                          const std::function<void()>& beforeWrite = nullptr,
                          const std::function<void(const TStreamedWrite&)>& planned = nullptr);

private:
    struct TKey;
    struct TSection;

    // Calls take(part, offset) for each stretch of whole lines of the text, in order (the last
    // one may end without a line end), until it returns false.
    void ForEachPart(const std::function<bool(std::string_view, std::uint64_t)>& take);
    void CopyRange(std::uint64_t from, std::uint64_t to, const TSink& sink);
    void AddWanted(const TStreamedEntry& entry, bool sets);
    auto SectionNames() const;
    auto KeyNames() const;
    int FindSection(std::string_view name) const;
    int FindKey(const TSection& section, std::string_view key) const;
    void PlanPart(std::string_view part, std::uint64_t offset);
    void SearchKeys(TSection& section, const char* base, std::uint64_t offset, const char* from,
                    const char* to);
    bool PlanSplices();
    bool PlanAddPlace(const TSection& section, std::string& text, std::uint64_t& at);
    void WriteEditorFormat(const TSink& sink);

    TStreamedEdit FEdit;
    TRead FRead;
    std::size_t FBlock;
    std::string FBuffer;

    // The sections and keys the entries and lookups name, in the order first named.
    std::vector<TSection> FSections;
    std::vector<TKey> FKeys;
    TKeyTable FSectionTable;

    // What the first pass found.
    std::uint64_t FSize = 0;
    std::uint64_t FMarkSize = 0;  // a UTF-8 mark's bytes
    std::string FLineEnd = "\r\n";
    bool FUtf8 = true;
    int FCurrent = -1;  // the named section the pass is in

    // Keep-layout writing: the text with each splice's [At, Resume) replaced by its Text, in
    // the order of At.
    struct TSplice {
        std::uint64_t At;
        std::uint64_t Resume;
        std::string Text;
    };
    std::vector<TSplice> FSplices;
};
