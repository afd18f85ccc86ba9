#include "ini/StreamedWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "ini/LineStyle.h"
#include "ini/TextEncoding.h"
#include "ini/TextScan.h"
#include "platform/FileSystem.h"
#include "platform/PathRules.h"

using namespace IniText;

namespace {

constexpr std::string_view kBreak = "\r\n";
// How far back from a section's end the place of an added line is looked for, at most; a
// section ending in more comment and blank lines than that is left to the document.
constexpr std::size_t kMaxAddSearch = std::size_t{16} << 20;
// The pieces of the editor's format gathered before they are handed on.
constexpr std::size_t kPending = std::size_t{256} << 10;

// Whether key is a name that a line of the text can have and FindLastKey can find.
bool TakesKey(std::string_view key, bool hashComments) {
    return !key.empty() && !IsBlank(key.front()) && !IsBlank(key.back()) &&
           !IsCommentStart(key.front(), hashComments) &&
           key.find_first_of("=\r\n") == std::string_view::npos;
}

bool HasBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

const char* LineContentEnd(const char* from, const char* end) {
    while (from < end && !IsBreak(*from))
        ++from;
    return from;
}

// Gives up a write that was not begun: the document takes over.
struct TDeclined {};

}  // namespace

TStreamedWrite::TStreamedWrite(TStreamedEdit edit, TRead read, std::size_t block)
    : FEdit(std::move(edit)), FRead(std::move(read)), FBlock(block < 2 ? 2 : block) {}

void TStreamedWrite::ForEachPart(const std::function<bool(std::string_view, std::uint64_t)>& take) {
    FBuffer.resize(FBlock);
    std::uint64_t offset = 0;  // of the buffer's first byte in the text
    std::size_t used = 0;
    bool atEnd = false;
    for (;;) {
        while (!atEnd && used < FBuffer.size()) {
            const std::size_t got =
                FRead(offset + used, FBuffer.data() + used, FBuffer.size() - used);
            if (got == 0) atEnd = true;
            used += got;
        }
        if (used == 0) return;
        std::size_t cut = used;
        if (!atEnd) {
            // Up to the last LF, or a CR that no LF can follow: a CR LF is never cut apart.
            const void* brk = ::memrchr(FBuffer.data(), '\n', used);
            if (!brk) brk = ::memrchr(FBuffer.data(), '\r', used - 1);
            if (!brk) {
                FBuffer.resize(FBuffer.size() * 2);  // a line longer than the block
                continue;
            }
            cut = static_cast<std::size_t>(static_cast<const char*>(brk) - FBuffer.data()) + 1;
        }
        if (!take(std::string_view(FBuffer.data(), cut), offset)) return;
        std::memmove(FBuffer.data(), FBuffer.data() + cut, used - cut);
        used -= cut;
        offset += cut;
        if (atEnd && used == 0) return;
    }
}

void TStreamedWrite::CopyRange(std::uint64_t from, std::uint64_t to, const TSink& sink) {
    FBuffer.resize(std::max(FBuffer.size(), FBlock));
    while (from < to) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, FBuffer.size()));
        const std::size_t got = FRead(from, FBuffer.data(), size);
        if (got == 0) throw TDeclined{};  // the file got shorter since it was planned
        sink(std::string_view(FBuffer.data(), got));
        from += got;
    }
}

// The headers of a stretch of whole lines, and in the section edited, its key's last line.
void TStreamedWrite::PlanPart(std::string_view part, std::uint64_t offset) {
    const char* const base = part.data();
    const char* const end = base + part.size();
    const char* p = base;
    if (offset == 0) {
        if (part.starts_with(kByteOrderMark)) {
            FMarkSize = kByteOrderMark.size();
            p += FMarkSize;
        }
        FLineEnd = FirstLineEnd(std::string_view(p, static_cast<std::size_t>(end - p)));
    }
    const auto at = [&](const char* q) { return offset + static_cast<std::uint64_t>(q - base); };
    const auto searchKey = [&](const char* from, const char* to) {
        if (!FInSection || !FEdit.SetsEntry) return;
        const char* const first =
            FindLastKey(std::string_view(from, static_cast<std::size_t>(to - from)), FEdit.Key);
        if (!first) return;
        const char* lineBegin = first;
        while (lineBegin > from && IsBlank(lineBegin[-1]) && !IsBreak(lineBegin[-1]))
            --lineBegin;
        const char* const lineEnd = PastBreak(LineContentEnd(first, to), to);
        FKeyFound = true;
        FKeyFirst = at(first);
        FKeyLineBegin = at(lineBegin);
        FKeyLineEnd = at(lineEnd);
        FKeyLine.assign(lineBegin, lineEnd);
    };
    const char* from = p;  // where the body lines not yet looked at begin
    ScanHeaders(p, end, [&](const char* lineStart, std::string_view name) {
        searchKey(from, lineStart);
        if (FInSection) {
            FSectionEnd = at(lineStart);
            FInSection = false;
        }
        FAnySection = true;
        const char* const contentEnd = LineContentEnd(lineStart, end);
        from = PastBreak(contentEnd, end);
        // Of sections of the same name, lookups find the last.
        if (FEdit.SetsEntry && SameText(name, FEdit.Section)) {
            FSectionFound = true;
            FInSection = true;
            FKeyFound = false;
            FHeaderBegin = at(lineStart);
            FBodyBegin = at(from);
            FHeaderBreakless = contentEnd == from;
        }
    });
    searchKey(from, end);
    if (FInSection) FSectionEnd = at(end);
}

// The place of a line added to the section found without its key, looked for back from the
// section's end as the document's save looks for it; false when it lies too far back.
bool TStreamedWrite::PlanAddPlace() {
    const std::uint64_t bodySize = FSectionEnd - FBodyBegin;
    std::string window;
    for (std::uint64_t want = 64 << 10;; want *= 4) {
        const std::uint64_t size = std::min(want, bodySize);
        if (size > kMaxAddSearch) return false;
        const std::uint64_t start = FSectionEnd - size;
        window.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        while (got < window.size()) {
            const std::size_t n = FRead(start + got, window.data() + got, window.size() - got);
            if (n == 0) return false;
            got += n;
        }
        const char* const end = window.data() + window.size();
        const char* begin = window.data();
        const bool whole = start == FBodyBegin;
        if (!whole) {
            // Only lines that begin in the window are looked at.
            while (begin < end && !IsBreak(*begin))
                ++begin;
            if (begin == end) continue;
            ++begin;
        }
        const TAddPlace place = FindAddPlace(begin, end, FEdit.HashComments);
        if (!place.Style && !whole) continue;
        const std::string text = FEdit.Key + "=" + FEdit.Value;
        FAddedText.clear();
        const auto put = [this](std::string_view piece) { FAddedText.append(piece); };
        bool breakless = FHeaderBreakless;
        FAddAt = FBodyBegin;
        if (place.Last) {
            FAddAt = start + static_cast<std::uint64_t>(place.Last->End - window.data());
            breakless = place.Last->End == place.Last->ContentEnd;
        }
        if (breakless) put(FLineEnd);
        WriteStyled(put, place.Style ? &*place.Style : nullptr, text, FLineEnd);
        FResumeAt = FAddAt;
        return true;
    }
}

bool TStreamedWrite::Plan() {
    const TStreamedEdit& e = FEdit;
    if (e.SetsEntry &&
        (!TakesKey(e.Key, e.HashComments) || HasBreak(e.Section) || HasBreak(e.Value))) {
        return false;
    }
    bool declined = false;
    TWrittenTail tail;
    // The editor's format of a file alone needs no pass of its own.
    const bool wholePass = e.KeepLayout || e.SetsEntry;
    ForEachPart([&](std::string_view part, std::uint64_t offset) {
        if (offset == 0 && (part.starts_with(ByteOrderMark(TFileEncoding::Utf16Le)) ||
                            part.starts_with(ByteOrderMark(TFileEncoding::Utf16Be)))) {
            declined = true;
            return false;
        }
        PlanPart(part, offset);
        tail.Note(part);
        FSize = offset + part.size();
        return wholePass;
    });
    if (declined) return false;
    if (!e.KeepLayout || !e.SetsEntry) return true;
    const std::string text = e.Key + "=" + e.Value;
    if (FKeyFound) {
        // The key's line with the value put in, its own spacing and line end kept.
        const char* const begin = FKeyLine.data();
        const char* const end = begin + FKeyLine.size();
        const TRawLine line{begin, LineContentEnd(begin, end), end};
        const TRawParts parts = SplitRawLine(line);
        FAddedText.clear();
        if (ReadsAs(parts, text)) {
            FAddedText = FKeyLine;
        } else {
            const TLineStyle own = parts.Equals ? StyleOf(line, parts) : TLineStyle{};
            const auto put = [this](std::string_view piece) { FAddedText.append(piece); };
            WriteStyled(put, parts.Equals ? &own : nullptr, text, line.Break());
        }
        FAddAt = FKeyLineBegin;
        FResumeAt = FKeyLineEnd;
        return true;
    }
    if (FSectionFound) return PlanAddPlace();
    // A new section at the end, set apart from what precedes it by a blank line.
    FAddedText.clear();
    if (tail.Size() > FMarkSize) {
        if (!tail.EndsWithBreak()) {
            tail.Note(FLineEnd);
            FAddedText += FLineEnd;
        }
        if (!tail.EndsWithBlankLine()) FAddedText += FLineEnd;
    }
    FAddedText.append("[").append(e.Section).append("]").append(FLineEnd);
    FAddedText.append(text).append(FLineEnd);
    FAddAt = FResumeAt = FSize;
    return true;
}

void TStreamedWrite::Write(const TSink& sink, const TCopy& copy) {
    if (FEdit.KeepLayout) {
        const auto copyRange = [&](std::uint64_t from, std::uint64_t to) {
            if (from >= to) return;
            if (copy) {
                copy(from, to);
            } else {
                CopyRange(from, to, sink);
            }
        };
        if (!FEdit.SetsEntry) {
            copyRange(0, FSize);
            return;
        }
        copyRange(0, FAddAt);
        sink(FAddedText);
        copyRange(FResumeAt, FSize);
        return;
    }
    WriteEditorFormat(sink);
}

// Each section's header as "[name]", its stored lines trimmed, name and value joined by "=",
// the entry set in place of the key's last line or after the section's lines, a blank line
// after each section; the text before the first section and comment and blank lines left out.
void TStreamedWrite::WriteEditorFormat(const TSink& out) {
    // Pieces are gathered here and handed on in large ones: most lines go out in a few small
    // pieces each.
    std::string pending;
    pending.reserve(kPending);
    const auto sink = [&](std::string_view piece) {
        if (pending.size() + piece.size() > kPending) {
            out(pending);
            pending.clear();
            if (piece.size() >= kPending) {
                out(piece);
                return;
            }
        }
        pending.append(piece);
    };
    const std::string edited = FEdit.Key + "=" + FEdit.Value;
    bool open = false;    // a section's lines are being written
    bool edits = false;   // it is the section edited
    bool marked = false;  // the UTF-8 mark is written
    const auto mark = [&] {
        if (!marked && FMarkSize != 0) sink(kByteOrderMark);
        marked = true;
    };
    const auto close = [&] {
        if (!open) return;
        if (edits && !FKeyFound) {
            sink(edited);
            sink(kBreak);
        }
        sink(kBreak);
        open = false;
    };
    ForEachPart([&](std::string_view part, std::uint64_t offset) {
        const char* const base = part.data();
        const char* const end = base + part.size();
        const char* const p = base + (offset == 0 ? FMarkSize : 0);
        const auto body = [&](const char* from, const char* to) {
            if (!open) return;  // the lines before the first section
            // Lines that stand as they are written go out a run at a time.
            const char* runBegin = nullptr;
            const char* runEnd = nullptr;
            const auto flush = [&] {
                if (runBegin != runEnd) {
                    sink(std::string_view(runBegin, static_cast<std::size_t>(runEnd - runBegin)));
                }
                runBegin = runEnd = nullptr;
            };
            const std::string_view lines(from, static_cast<std::size_t>(to - from));
            ForEachStoredLine(lines, FEdit.HashComments, [&](const TStoredLine& line) {
                if (edits && FKeyFound &&
                    offset + static_cast<std::uint64_t>(line.First - base) == FKeyFirst) {
                    flush();
                    sink(edited);
                    sink(kBreak);
                    return;
                }
                if (line.StandsAsKept(kBreak)) {
                    if (runEnd != line.Raw->Begin) {
                        flush();
                        runBegin = line.Raw->Begin;
                    }
                    runEnd = line.Raw->End;
                    return;
                }
                flush();
                if (line.Joined()) {
                    sink(line.Name());
                    sink("=");
                    sink(line.Value());
                } else {
                    sink(line.Bytes());
                }
                sink(kBreak);
            });
            flush();
        };
        const char* from = p;
        ScanHeaders(p, end, [&](const char* lineStart, std::string_view name) {
            body(from, lineStart);
            close();
            mark();
            sink("[");
            sink(name);
            sink("]\r\n");
            open = true;
            edits = FSectionFound &&
                    offset + static_cast<std::uint64_t>(lineStart - base) == FHeaderBegin;
            from = PastBreak(LineContentEnd(lineStart, end), end);
        });
        body(from, end);
        return true;
    });
    close();
    if (FEdit.SetsEntry && !FSectionFound) {
        mark();
        sink("[");
        sink(FEdit.Section);
        sink("]\r\n");
        sink(edited);
        sink("\r\n\r\n");
    }
    if (!pending.empty()) out(pending);
}

bool TStreamedWrite::WriteFile(const std::string& source, const std::string& target,
                               const TStreamedEdit& edit,
                               const std::function<void()>& beforeWrite) {
    // Only a regular file that the document would read as it is: links as the kernel's
    // protected-symlinks rule allows them, nothing that waits or has effects when opened.
    std::string resolved;
    if (ResolveLinks(source, resolved) != TLinkResult::Ok) return false;
    struct stat named {};
    if (::stat(source.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closer{fd};
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    TStreamedWrite write(edit, [fd, &source](std::uint64_t offset, char* to, std::size_t size) {
        for (;;) {
            const ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw EFOpenError(source, errno);
        }
    });
    // Whether the file is as it was when planned: a writer that takes no lock may change it.
    const auto unchanged = [&] {
        struct stat now {};
        return ::fstat(fd, &now) == 0 && now.st_size == before.st_size &&
               now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    };
    if (!write.Plan()) return false;
    if (beforeWrite) beforeWrite();
    int error = 0;
    TWriteResult result = TWriteResult::Ok;
    try {
        // Writing in place (the size asked for first) would overwrite what is still to be read.
        result = ReplaceFileContent(
            target, []() -> std::uint64_t { throw TDeclined{}; },
            [&](TOutputBuffer& out) {
                if (!unchanged()) throw TDeclined{};
                write.Write([&out](std::string_view bytes) { out.Append(bytes); },
                            [&](std::uint64_t from, std::uint64_t to) {
                                switch (out.AppendFile(fd, from, to - from)) {
                                    case TOutputBuffer::TFileCopy::Done:
                                        return;
                                    case TOutputBuffer::TFileCopy::Ended:
                                        throw TDeclined{};  // shorter than planned
                                    case TOutputBuffer::TFileCopy::ReadFailed:
                                        throw EFOpenError(source, errno);
                                }
                            });
                if (!unchanged()) throw TDeclined{};
            },
            &error);
    } catch (const TDeclined&) {
        return false;
    }
    switch (result) {
        case TWriteResult::Ok:
            return true;
        case TWriteResult::CannotCreate:
            throw EFCreateError(target, error);
        case TWriteResult::WriteFailed:
            throw EWriteError(error);
    }
    return true;
}
