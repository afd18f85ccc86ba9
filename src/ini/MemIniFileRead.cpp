// Reading a document: the file or text taken in, its section headers found (Parse), and a
// section's lines read in from the text at its first use (Lines, Body, Join).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "base/CodePage.h"
#include "base/Errors.h"
#include "ini/EditedLines.h"
#include "ini/MemIniFile.h"
#include "ini/TextScan.h"
#include "platform/FileSystem.h"

using namespace IniText;

void TMemIniFile::LoadFile() {
    TFileBytes bytes;
    int error = 0;
    switch (ReadWholeFile(FPath, bytes, &error)) {
        case TReadResult::Missing:
            Clear();
            return;
        case TReadResult::CannotOpen:
            throw EFOpenError(FPath, error);
        case TReadResult::Ok:
            break;
    }
    Load(std::make_shared<TFileBytes>(std::move(bytes)));
}

void TMemIniFile::LoadFromText(std::string_view text) {
    auto buffer = std::make_shared<TFileBytes>();
    buffer->Data = TFileBytes::Allocate(text.size() + 1);
    if (!text.empty()) std::memcpy(buffer->Data.get(), text.data(), text.size());
    buffer->Size = text.size();
    Load(std::move(buffer));
}

// A UTF-16 text is read as its UTF-8 form; everything else as the bytes it is.
void TMemIniFile::Load(TSharedText buffer) {
    TFileEncoding encoding = TFileEncoding::Plain;
    auto converted = std::make_shared<TFileBytes>();
    if (DecodeUtf16File(std::string_view(buffer->Data.get(), buffer->Size), encoding, *converted)) {
        buffer = std::move(converted);
    }
    Clear();
    FEncoding = encoding;
    Parse(std::move(buffer), 0);
}

// Finds the section headers of the text: lines whose bytes, without the blanks around them,
// begin with "[" and end with "]". Only lines with a "[" are looked at, so the scan keeps
// memchr's pace; the lines of a section are read when the section is first used (Lines), or
// written and handed out straight from the text. The buffer stays as read: keep-layout saving
// writes from it, and lines borrow from it.
void TMemIniFile::Parse(TSharedText buffer, std::size_t start) {
    const char* const data = buffer->Data.get();
    const char* const end = data + buffer->Size;
    const char* p = data + start;
    if (FEncoding == TFileEncoding::Plain &&
        static_cast<std::size_t>(end - p) >= kByteOrderMark.size() &&
        std::memcmp(p, kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
        FEncoding = TFileEncoding::Utf8Bom;
        p += kByteOrderMark.size();
    }
    FText = buffer;
    FTexts[0].Bytes = buffer;
    FLineEnd = FirstLineEnd(std::string_view(p, static_cast<std::size_t>(end - p)));
    FPrologueEnd = buffer->Size;
    FBuffers.push_back(buffer);
    FSectionNames.AdoptBuffer(buffer);
    {
        // The section arrays are made once at their size where it can be told cheaply: every
        // header holds a "[", and sections that average fewer than 64 bytes are left to grow.
        // A few more places are kept for the sections an edit adds (one growth would move every
        // section while the old and new arrays both take memory). Only what is used takes
        // memory; where even the room cannot be had, the arrays grow as they go.
        // The same pass tells whether the text is all ASCII, and so UTF-8 (TextsAreUtf8).
        bool ascii = false;
        const std::size_t brackets = CountByte(p, static_cast<std::size_t>(end - p), '[', ascii);
        FTextAscii =
            ascii && IsValidUtf8(std::string_view(data, static_cast<std::size_t>(p - data)));
        const std::size_t sections =
            std::min(brackets, static_cast<std::size_t>(end - p) / 64) + 16;
        try {
            FSectionNames.Reserve(static_cast<int>(sections));
            FSectionLines.reserve(sections);
            FOrigins.reserve(sections);
        } catch (const std::bad_alloc&) {
        }
    }
    ScanHeaders(p, end, [&](const char* lineStart, std::string_view name) {
        const auto offset = static_cast<std::uint64_t>(lineStart - data);
        if (FOrigins.empty()) {
            FPrologueEnd = offset;
        } else {
            FOrigins.back().End = offset;
        }
        TSectionOrigin& origin = FOrigins.emplace_back();
        origin.Start = offset;
        origin.End = buffer->Size;
        FSectionNames.AddBorrowed(name.data(), name.size());
        FSectionLines.emplace_back();
    });
}

std::uint64_t TMemIniFile::DroppedLineCount() const {
    if (!FText) return 0;
    const char* const text = FText->Data.get();
    const char* const end = text + FText->Size;
    const char* p = text;
    if (FEncoding == TFileEncoding::Utf8Bom) p += kByteOrderMark.size();
    const char* const prologueEnd = text + std::min<std::uint64_t>(FPrologueEnd, FText->Size);
    TLineBreakFinder breaks(p, end);
    std::uint64_t dropped = 0;
    while (p < end) {
        const char* const lineEnd = breaks.Next(p);
        const char* first = p;
        while (first < lineEnd && IsBlank(*first))
            ++first;
        if (p < prologueEnd || first == lineEnd || IsCommentStart(*first, FHashComments)) {
            ++dropped;
        }
        p = PastBreak(lineEnd, end);
    }
    return dropped;
}

std::string_view TMemIniFile::Body(std::size_t section) const {
    const TSectionOrigin& origin = FOrigins[section];
    const char* const from = HeaderOf(origin).End;
    const char* const end = FTexts[origin.Text].Bytes->Data.get() + origin.End;
    return {from, static_cast<std::size_t>(end - from)};
}

TListText TMemIniFile::Join(std::string_view name, std::string_view value) const {
    const std::size_t size = name.size() + 1 + value.size();
    if (!FText) return TListText::OwnJoined(name, value);
    if (!FJoined && !FNoRoomToJoin) {
        try {
            auto block = std::make_shared<TFileBytes>();
            block->Data = TFileBytes::Allocate(FText->Size);
            FBuffers.push_back(block);
            FJoined = std::move(block);
        } catch (const std::bad_alloc&) {
            // Where even the room cannot be had, each such line gets a text of its own.
            FNoRoomToJoin = true;
        }
    }
    if (!FJoined || FJoined->Size + size > FText->Size) return TListText::OwnJoined(name, value);
    char* const out = FJoined->Data.get() + FJoined->Size;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '=';
    if (!value.empty()) std::memcpy(out + name.size() + 1, value.data(), value.size());
    FJoined->Size += size;
    return TListText::Borrow(out, size);
}

// Reads a section's lines in from the text at its first use: lines are borrowed from the text,
// and only a line with blanks around its "=" gets a text of its own, name + "=" + value. The
// lines are gathered first so that the section's list is allocated once at its exact size.
THashedStringList& TMemIniFile::Lines(int index) const {
    FSectionNames.CheckIndex(index);
    TSectionLines& slot = FSectionLines[static_cast<std::size_t>(index)];
    if (THashedStringList* const lines = slot.List()) return *lines;
    // The lines an edit replaced take the place of theirs (their texts are moved: the edits go
    // once the section is read in); those it added follow.
    std::vector<TListText> pending;
    std::size_t read = 0;  // the lines read from the text, those replaced counted
    ForEachEditedLine(
        Body(static_cast<std::size_t>(index)), FHashComments, slot.Edits(),
        [&](const TStoredLine& line) {
            pending.push_back(line.Joined() ? Join(line.Name(), line.Value())
                                            : TListText::Borrow(line.First, line.Bytes().size()));
            ++read;
        },
        [&](TSectionEdits::TLine& line) {
            pending.push_back(std::move(line.Text));
            if (line.Offset != TSectionEdits::kAdded) ++read;
        });
    auto list = std::make_unique<THashedStringList>();
    if (pending.size() >= 4096) {
        // A large section takes the gathered lines as they are rather than a second copy.
        list->FItems.swap(pending);
    } else {
        list->FItems.reserve(pending.size());
        std::move(pending.begin(), pending.end(), std::back_inserter(list->FItems));
    }
    FOrigins[static_cast<std::size_t>(index)].Read = static_cast<std::uint32_t>(read);
    THashedStringList& lines = *list;
    slot.SetList(std::move(list));
    return lines;
}

TSectionEdits* TMemIniFile::EditsOf(int index) const {
    TSectionLines& slot = FSectionLines[static_cast<std::size_t>(index)];
    if (slot.List()) return nullptr;
    if (TSectionEdits* const edits = slot.Edits()) return edits;
    if (Body(static_cast<std::size_t>(index)).size() >= TSectionEdits::kMaxBody) return nullptr;
    return &slot.MakeEdits();
}

// The header line of a section from a text: the bytes carried over with a body written by
// SetSectionText, else up to its first line end.
TMemIniFile::THeaderSpan TMemIniFile::HeaderOf(const TSectionOrigin& origin) const {
    // A document of many sections holds one origin each: the text's index takes no room.
    static_assert(sizeof(void*) != 8 || sizeof(TSectionOrigin) == 32);
    const TStretchText& text = FTexts[origin.Text];
    const char* const base = text.Bytes->Data.get();
    const char* const begin = base + origin.Start;
    const char* const end = base + origin.End;
    if (origin.Start == 0 && text.HeaderSize != 0) {
        const char* const headerEnd = base + text.HeaderSize;
        const char* contentEnd = headerEnd;
        if (contentEnd - begin >= 2 && contentEnd[-2] == '\r' && contentEnd[-1] == '\n') {
            contentEnd -= 2;
        } else if (contentEnd > begin && IsBreak(contentEnd[-1])) {
            --contentEnd;
        }
        return {begin, contentEnd, headerEnd};
    }
    const char* contentEnd = begin;
    while (contentEnd < end && !IsBreak(*contentEnd))
        ++contentEnd;
    return {begin, contentEnd, PastBreak(contentEnd, end)};
}
