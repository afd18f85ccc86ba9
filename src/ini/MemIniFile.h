#pragma once
// TMemIniFile: one INI file held in memory as ordered sections of ordered lines. Lookups by
// section name or key find the LAST match, ASCII letter case ignored. The file is read when the
// document is created (or reloaded by ChangePath) and written only by Save.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ini/CustomIniFile.h"
#include "ini/StringList.h"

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

    // Points the document at path. With reload the model is replaced by that file's content
    // (Path is already changed when the read fails); without it the next Save writes there.
    void ChangePath(std::string path, bool reload);

    // Replaces the model by the parse of text (as if read from a file).
    void LoadFromText(std::string_view text);
    // The exact bytes that Save writes.
    std::string SaveToText() const;
    // Sends the bytes that Save writes, in pieces, to sink.
    void WriteText(const std::function<void(std::string_view)>& sink) const;
    // The number of bytes that Save writes.
    std::uint64_t TextSize() const;

    int SectionCount() const { return FSectionNames.Count(); }
    // Whether the file began with a UTF-8 byte-order mark; Save writes it back first.
    bool HasByteOrderMark() const { return FByteOrderMark; }

private:
    void Clear();
    void LoadFile();
    void Parse(TSharedText buffer, std::size_t start);
    int FindSection(std::string_view section) const;
    THashedStringList& AddSection(std::string_view section);
    void ShareBuffers(TStringList& list) const;
    template <typename Sink>
    void Emit(Sink&& sink) const;

    THashedStringList FSectionNames;
    std::vector<THashedStringList> FSectionLines;  // index-parallel to the names
    std::vector<TSharedText> FBuffers;             // read buffers that lines borrow from
    bool FByteOrderMark = false;
};
