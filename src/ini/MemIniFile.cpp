#include "ini/MemIniFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ini/Errors.h"
#include "ini/TextRules.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreak = "\r\n";

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// The next CR or LF at or after from; end when there is none. Each byte is searched with memchr
// and its position cached until the scan passes it, so the whole text is scanned once per byte.
class TLineBreakFinder {
public:
    TLineBreakFinder(const char* begin, const char* end)
        : FEnd(end), FCr(Find(begin, '\r')), FLf(Find(begin, '\n')) {}

    const char* Next(const char* from) {
        if (FCr < from) FCr = Find(from, '\r');
        if (FLf < from) FLf = Find(from, '\n');
        return std::min(FCr, FLf);
    }

private:
    const char* Find(const char* from, char byte) const {
        const void* hit = std::memchr(from, byte, static_cast<std::size_t>(FEnd - from));
        return hit ? static_cast<const char*>(hit) : FEnd;
    }

    const char* FEnd;
    const char* FCr;
    const char* FLf;
};

}  // namespace

TMemIniFile::TMemIniFile(std::string path) : TCustomIniFile(std::move(path)) {
    LoadFile();
}

std::unique_ptr<TMemIniFile> TMemIniFile::CreateForPath(std::string path) {
    return std::make_unique<TMemIniFile>(std::move(path));
}

TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&& other) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&& other) noexcept = default;

void TMemIniFile::Clear() {
    FSectionNames.Clear();
    FSectionLines.clear();
    FBuffers.clear();
    FByteOrderMark = false;
}

void TMemIniFile::LoadFile() {
    TFileBytes bytes;
    switch (ReadWholeFile(FPath, bytes)) {
        case TReadResult::Missing:
            Clear();
            return;
        case TReadResult::CannotOpen:
            throw EFOpenError(FPath);
        case TReadResult::Ok:
            break;
    }
    auto buffer = std::make_shared<TFileBytes>(std::move(bytes));
    Clear();
    Parse(std::move(buffer), 0);
}

void TMemIniFile::LoadFromText(std::string_view text) {
    auto buffer = std::make_shared<TFileBytes>();
    buffer->Data = TFileBytes::Allocate(text.size() + 1);
    if (!text.empty()) std::memcpy(buffer->Data.get(), text.data(), text.size());
    buffer->Size = text.size();
    Clear();
    Parse(std::move(buffer), 0);
}

// Splits the buffer into lines and parses them. Lines stay where they are in the buffer and are
// borrowed by the lists; only a line with blanks around its "=" is rewritten, within its own
// bytes, to name + "=" + value. A section's lines are gathered first so that its list is
// allocated once at its exact size.
void TMemIniFile::Parse(TSharedText buffer, std::size_t start) {
    char* const data = buffer->Data.get();
    const char* const end = data + buffer->Size;
    char* p = data + start;
    if (static_cast<std::size_t>(end - p) >= kByteOrderMark.size() &&
        std::memcmp(p, kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
        FByteOrderMark = true;
        p += kByteOrderMark.size();
    }
    FBuffers.push_back(buffer);
    FSectionNames.AdoptBuffer(buffer);
    std::vector<TListText> pending;
    const auto flush = [&] {
        if (FSectionLines.empty()) return;
        std::vector<TListText>& items = FSectionLines.back().FItems;
        if (pending.size() >= 4096) {
            // A large section takes the gathered lines as they are rather than a second copy.
            items.swap(pending);
        } else {
            items.reserve(pending.size());
            std::move(pending.begin(), pending.end(), std::back_inserter(items));
        }
        pending.clear();
    };
    TLineBreakFinder breaks(p, end);
    while (p < end) {
        char* const lineEnd = const_cast<char*>(breaks.Next(p));
        char* first = p;
        char* last = lineEnd;  // one past the last byte
        if (lineEnd == end) {
            p = lineEnd;
        } else {
            p = lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
        }
        while (first < last && IsBlank(*first))
            ++first;
        while (last > first && IsBlank(last[-1]))
            --last;
        if (first == last || *first == ';') continue;

        if (*first == '[' && last[-1] == ']' && last - first >= 2) {
            flush();
            const std::string_view name =
                TrimBlanks(std::string_view(first + 1, static_cast<std::size_t>(last - first - 2)));
            FSectionNames.AddBorrowed(name.data(), name.size());
            FSectionLines.emplace_back();
            continue;
        }
        if (FSectionLines.empty()) continue;

        char* const eq =
            static_cast<char*>(std::memchr(first, '=', static_cast<std::size_t>(last - first)));
        if (eq) {
            char* nameEnd = eq;
            while (nameEnd > first && IsBlank(nameEnd[-1]))
                --nameEnd;
            char* valueStart = eq + 1;
            while (valueStart < last && IsBlank(*valueStart))
                ++valueStart;
            if (nameEnd != eq || valueStart != eq + 1) {
                const std::size_t valueSize = static_cast<std::size_t>(last - valueStart);
                *nameEnd = '=';
                std::memmove(nameEnd + 1, valueStart, valueSize);
                last = nameEnd + 1 + valueSize;
            }
        }
        pending.push_back(TListText::Borrow(first, static_cast<std::size_t>(last - first)));
    }
    flush();
}

int TMemIniFile::FindSection(std::string_view section) const {
    return FSectionNames.IndexOfText(section);
}

THashedStringList& TMemIniFile::AddSection(std::string_view section) {
    FSectionNames.Add(section);
    return FSectionLines.emplace_back();
}

// Lists handed out borrow lines from the read buffers: they keep those buffers alive.
void TMemIniFile::ShareBuffers(TStringList& list) const {
    for (const TSharedText& buffer : FBuffers)
        list.AdoptBuffer(buffer);
}

std::string TMemIniFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    const int index = FindSection(section);
    if (index < 0) return std::string(def);
    const THashedStringList& lines = FSectionLines[static_cast<std::size_t>(index)];
    const int line = lines.IndexOfKey(key);
    if (line < 0) return std::string(def);
    return std::string(ValueOfLine(lines[line]));
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const int index = FindSection(section);
    THashedStringList& lines =
        index < 0 ? AddSection(section) : FSectionLines[static_cast<std::size_t>(index)];
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    const int existing = lines.IndexOfKey(key);
    if (existing >= 0) {
        lines.Put(existing, line);
    } else {
        lines.Add(line);
    }
}

void TMemIniFile::GetSectionKeys(std::string_view section, TStringList& list) const {
    list.Clear();
    const int index = FindSection(section);
    if (index < 0) return;
    const THashedStringList& lines = FSectionLines[static_cast<std::size_t>(index)];
    list.Reserve(lines.Count());
    ShareBuffers(list);
    for (const TListText& item : lines.FItems) {
        const std::string_view name = NameOfLine(item.View());
        if (item.Owned()) {
            list.Add(name);
        } else {
            list.AddBorrowed(name.data(), name.size());
        }
    }
}

void TMemIniFile::GetSectionNames(TStringList& list) const {
    list.Assign(FSectionNames);
}

void TMemIniFile::GetSectionLines(std::string_view section, TStringList& list) const {
    const int index = FindSection(section);
    if (index < 0) {
        list.Clear();
        return;
    }
    list.Assign(FSectionLines[static_cast<std::size_t>(index)]);
    ShareBuffers(list);
}

void TMemIniFile::EraseSection(std::string_view section) {
    const int index = FindSection(section);
    if (index < 0) return;
    FSectionNames.Delete(index);
    FSectionLines.erase(FSectionLines.begin() + index);
}

void TMemIniFile::EnsureSection(std::string_view section) {
    if (FindSection(section) < 0) AddSection(section);
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const int index = FindSection(section);
    if (index < 0) return;
    THashedStringList& lines = FSectionLines[static_cast<std::size_t>(index)];
    const int line = lines.IndexOfKey(key);
    if (line >= 0) lines.Delete(line);
}

template <typename Sink>
void TMemIniFile::Emit(Sink&& sink) const {
    if (FSectionNames.Empty()) return;
    if (FByteOrderMark) sink(kByteOrderMark);
    for (int i = 0; i < FSectionNames.Count(); ++i) {
        sink(std::string_view("["));
        sink(FSectionNames.FItems[static_cast<std::size_t>(i)].View());
        sink(std::string_view("]\r\n"));
        for (const TListText& line : FSectionLines[static_cast<std::size_t>(i)].FItems) {
            sink(line.View());
            sink(kLineBreak);
        }
        sink(kLineBreak);
    }
}

std::uint64_t TMemIniFile::TextSize() const {
    std::uint64_t size = 0;
    Emit([&size](std::string_view piece) { size += piece.size(); });
    return size;
}

void TMemIniFile::WriteText(const std::function<void(std::string_view)>& sink) const {
    Emit(sink);
}

std::string TMemIniFile::SaveToText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(TextSize()));
    Emit([&text](std::string_view piece) { text.append(piece); });
    return text;
}

void TMemIniFile::Save() {
    const TWriteResult result = ReplaceFileContent(FPath, TextSize(), [this](TOutputBuffer& out) {
        Emit([&out](std::string_view piece) { out.Append(piece); });
    });
    switch (result) {
        case TWriteResult::Ok:
            return;
        case TWriteResult::CannotCreate:
            throw EFCreateError(FPath);
        case TWriteResult::WriteFailed:
            throw EWriteError();
    }
}

void TMemIniFile::ChangePath(std::string path, bool reload) {
    FPath = std::move(path);
    if (reload) LoadFile();
}
