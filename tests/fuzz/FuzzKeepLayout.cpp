// Binds keep-layout saving to the editor's format: any text read, then any sequence of
// WriteString, DeleteKey and EraseSection, written in both styles, reads back as the same
// document (sections, lines, order). With no edits the keep-layout bytes are the bytes read.
// Each operation is recorded in a journal of its own: undone one by one, the document writes in
// both styles what it wrote before each operation, back to the bytes read; redone, the bytes of
// the end again.
// The operations include the comment edits: a section's body written back (SetSectionText),
// commented-out entries enabled and disabled, and comment blocks rewritten, each one journal.
// Texts of odd length are read with "#" comments on.
// The same operations then run again, without journals, on two documents read from the text: one
// as it is (lookups and writes of keys work on the text of sections not read in, with the edits
// kept beside it) and one whose sections are all read in before each operation. After each, both
// write the same bytes in both styles, and give the same values, lines and keys for the section
// and key the operation used, and for a key of another section looked up before it.
// Input: the file's text, then optionally the marker "\xFFOPS" and the operations.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "base/Errors.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"

namespace {

constexpr std::string_view kMarker = "\xFFOPS";

const char* const kTexts[] = {"a", "A", "S", "", " ", "k", "=", "[x", "]", " v ", ";c", "\xE9"};
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

class TReader {
public:
    TReader(std::string_view ops, const TMemIniFile& ini) : FOps(ops), FIni(ini) {}
    bool More() const { return FPos < FOps.size(); }
    unsigned Byte() { return FPos < FOps.size() ? static_cast<unsigned char>(FOps[FPos++]) : 0u; }

    // A section name of the document, one of a few texts, or up to 15 bytes of the input
    // (line breaks included: a name or value with one is written over two lines).
    std::string Section() {
        const unsigned choice = Byte();
        if (choice < 0x80) {
            TStringList names;
            FIni.GetSectionNames(names);
            if (!names.Empty()) return names.Strings(static_cast<int>(choice) % names.Count());
        }
        return Text(choice);
    }
    // A key of the section, or any text as above.
    std::string Key(const std::string& section) {
        const unsigned choice = Byte();
        if (choice < 0x80) {
            TStringList keys;
            FIni.GetSectionKeys(section, keys);
            if (!keys.Empty()) return keys.Strings(static_cast<int>(choice) % keys.Count());
        }
        return Text(choice);
    }
    std::string Value() { return Text(Byte() | 0x80); }
    // A section's index; -1 when there is none.
    int Index() {
        const unsigned choice = Byte();
        return FIni.SectionCount() == 0 ? -1 : static_cast<int>(choice) % FIni.SectionCount();
    }
    // A number below count (0 when count is 0).
    int Below(int count) {
        const unsigned choice = Byte();
        return count <= 0 ? 0 : static_cast<int>(choice) % count;
    }
    // A body of lines: mostly of a few shapes (entries, comments, commented-out entries, blank
    // lines, headers), some any bytes.
    std::string Body() {
        static const char* const kPieces[] = {
            "k=v\n",       "; c\n", ";k=1\n",           "#k = 2\r\n",
            "\n",          "[T]\n", " [ S ] \r",        "x",
            "a = b ; c\n", "; =\n", "  ;  x\t=\ty  \n", "!include z\n"};
        std::string body;
        for (unsigned n = Byte() % 6; n > 0 && More(); --n) {
            const unsigned choice = Byte();
            body += choice < 0xF0 ? kPieces[choice % (sizeof kPieces / sizeof kPieces[0])]
                                  : Text(choice);
        }
        return body;
    }

private:
    std::string Text(unsigned choice) {
        if (choice < 0xF0) return kTexts[choice % kTextCount];
        std::string text;
        for (unsigned n = choice & 0x0F; n > 0 && More(); --n)
            text += static_cast<char>(Byte());
        return text;
    }

    std::string_view FOps;
    const TMemIniFile& FIni;
    std::size_t FPos = 0;
};

// The document that bytes read as, in the editor's format (which names every section and line
// of a document read from a file unambiguously).
std::string Reread(const std::string& bytes, bool hashComments) {
    TMemIniFile ini("");
    ini.SetHashComments(hashComments);
    ini.LoadFromText(bytes);
    return ini.SaveToText();
}

// What a save refused stands for: bytes that began like UTF-16 without being UTF-16 are kept
// byte for byte, and a keep-layout save whose bytes would read back as UTF-16 is refused.
constexpr std::string_view kRefused = "\x01refused";

std::string Written(TMemIniFile& ini, bool keepLayout) {
    ini.SetKeepLayout(keepLayout);
    try {
        std::string text = ini.SaveToText();
        Check(ini.TextSize() == text.size());
        return text;
    } catch (const EUtf16Clash&) {
        // Only keep-layout saving refuses, and only for such bytes.
        Check(keepLayout);
        return std::string(kRefused);
    }
}

// The section and key an operation used (WriteString, DeleteKey), if any.
struct TUsed {
    std::string Section;
    std::string Key;
    bool Any = false;
};

// Reads one operation from in and runs it on ini.
TUsed Operate(TReader& in, TMemIniFile& ini, bool hash) {
    TUsed used;
    const unsigned op = in.Byte() % 8;
    if (op < 4) {
        const std::string section = in.Section();
        if (op == 0 || op == 1) {
            const std::string key = in.Key(section);
            ini.WriteString(section, key, in.Value());
            used = {section, key, true};
        } else if (op == 2) {
            const std::string key = in.Key(section);
            ini.DeleteKey(section, key);
            used = {section, key, true};
        } else {
            ini.EraseSection(section);
        }
    } else if (const int index = in.Index(); index >= 0) {
        const int lines = static_cast<int>(ini.SectionLayout(index).Lines.size());
        if (op == 4) {
            const std::string body = in.Body();
            const int sections = ini.SectionCount();
            ini.SetSectionText(index, body);
            // The body written follows the header line, split at the headers it holds.
            std::string written;
            for (int i = index; i <= index + ini.SectionCount() - sections; ++i)
                written += ini.SectionText(i);
            Check(written.ends_with(body));
        } else if (op == 5) {
            const int line = in.Below(lines);
            if (lines > 0) {
                const bool commented =
                    ini.SectionLayout(index).Lines[static_cast<std::size_t>(line)].Kind ==
                    TLayoutKind::CommentedEntry;
                const int enabled = in.Byte() % 2 == 0 ? ini.EnableEntry(index, line)
                                                       : ini.EnableEntry(index, line, in.Value());
                Check((enabled >= 0) == commented);
            }
        } else if (op == 6) {
            const int count = ini.SectionLineCount(index);
            if (count > 0) {
                const int line = in.Below(count);
                Check(ini.DisableEntry(index, line) >= 0);
            }
        } else {
            const int line = in.Below(lines + 1) - 1;
            std::vector<std::string> block;
            for (unsigned n = in.Byte() % 4; n > 0; --n)
                block.push_back(in.Value());
            // Lines stored with a line end in them (a value "a\nb") are one line of the
            // section written over two, and read back as two.
            bool broken = false;
            for (int i = 0; index > 0 && i < ini.SectionLineCount(index - 1); ++i) {
                broken = broken ||
                         ini.LineAt(index - 1, i).find_first_of("\r\n") != std::string_view::npos;
            }
            const int sections = ini.SectionCount();
            const bool done = ini.SetCommentAbove(index, line, block);
            // What was set reads back, unless a line given holds a line end, starts with
            // blanks (taken for the marker's), or reads as a commented-out entry (a row of
            // its own) once it is a comment; or a stored line of the section rewritten reads
            // as a header ("[x=]" of a key "[x"), which then starts a section.
            bool plain = done && !broken && ini.SectionCount() == sections;
            for (const std::string& comment : block) {
                plain = plain && comment.find_first_of("\r\n") == std::string::npos &&
                        !comment.starts_with(' ') && !comment.starts_with('\t') &&
                        !ReadCommentedEntry(";" + comment, hash) &&
                        !ReadCommentedEntry("#" + comment, hash) &&
                        !ReadCommentedEntry("; " + comment, hash) &&
                        !ReadCommentedEntry("# " + comment, hash);
            }
            if (plain && line < 0) {
                Check(ini.CommentAbove(index, -1) == block);
            }
        }
    }
    return used;
}

// The lines and keys of section, and the value of key in it.
std::string Entries(const TMemIniFile& ini, const std::string& section, const std::string& key) {
    TStringList lines;
    TStringList keys;
    ini.GetSectionLines(section, lines);
    ini.GetSectionKeys(section, keys);
    return lines.Text() + '\0' + keys.Text() + '\0' + ini.GetString(section, key, "\x01");
}

// The operations again, without journals, on a document as read and on one whose sections are
// all read in before each operation (the way every lookup and write worked on them before).
void CompareWithSectionsReadIn(std::string_view text, std::string_view ops, bool hash) {
    TMemIniFile lazy("");
    TMemIniFile eager("");
    for (TMemIniFile* ini : {&lazy, &eager}) {
        ini->SetHashComments(hash);
        ini->LoadFromText(text);
    }
    const auto state = [](TMemIniFile& ini) {
        return Written(ini, true) + '\0' + Written(ini, false);
    };
    TReader lazyIn(ops, lazy);
    TReader eagerIn(ops, eager);
    for (std::size_t step = 0; lazyIn.More(); ++step) {
        for (int i = 0; i < eager.SectionCount(); ++i)
            eager.SectionLineCount(i);
        // A lookup in a section that may not be read in yet: a key of the step's section.
        if (lazy.SectionCount() > 0) {
            const auto index =
                static_cast<int>(step % static_cast<std::size_t>(lazy.SectionCount()));
            const std::string section(lazy.SectionName(index));
            TStringList keys;
            lazy.GetSectionKeys(section, keys);
            const std::string key =
                keys.Empty() ? "k" : keys.Strings(static_cast<int>(step) % keys.Count());
            Check(lazy.GetString(section, key, "\x01") == eager.GetString(section, key, "\x01"));
        }
        const TUsed used = Operate(lazyIn, lazy, hash);
        Operate(eagerIn, eager, hash);
        Check(state(lazy) == state(eager));
        if (used.Any)
            Check(Entries(lazy, used.Section, used.Key) == Entries(eager, used.Section, used.Key));
    }
    Check(!eagerIn.More());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.rfind(kMarker);
    const std::string_view text = input.substr(0, marker);
    const std::string_view ops =
        marker == std::string_view::npos ? std::string_view() : input.substr(marker + 4);

    TMemIniFile ini("");
    const bool hash = text.size() % 2 == 1;
    ini.SetHashComments(hash);
    ini.LoadFromText(text);
    if (ops.empty()) Check(Written(ini, true) == text);
    // Both styles' bytes before each operation.
    const auto state = [&ini] { return Written(ini, true) + '\0' + Written(ini, false); };
    std::vector<std::string> before;
    std::vector<TDocumentJournal> journals;
    TReader in(ops, ini);
    while (in.More()) {
        before.push_back(state());
        ini.SetJournal(&journals.emplace_back());
        Operate(in, ini, hash);
        ini.SetJournal(nullptr);
    }
    const std::string after = state();
    for (std::size_t i = journals.size(); i-- > 0;) {
        journals[i].Undo(ini);
        Check(state() == before[i]);
    }
    if (!journals.empty()) Check(Written(ini, true) == text);
    for (TDocumentJournal& journal : journals)
        journal.Redo(ini);
    Check(state() == after);
    const std::string layout = Written(ini, true);
    const std::string described = Written(ini, false);
    if (layout != kRefused) Check(Reread(layout, hash) == Reread(described, hash));
    CompareWithSectionsReadIn(text, ops, hash);
    return 0;
}
