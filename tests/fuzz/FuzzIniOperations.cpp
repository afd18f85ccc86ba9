// Runs random document operations on a TMemIniFile and on a plain model of sections and lines
// (linear scans, last match, ASCII case folded) and checks that both always agree. Names come
// mostly from a few texts, so that they collide, in letter case too; some are any bytes.
// The comment edits (a section's body written back, entries enabled and disabled, comment
// blocks rewritten) run each in a journal of their own: undone, the document writes in both
// styles the bytes it wrote before; redone, those after; and the sections edited hold the lines
// that reading their own text gives. The model then takes the document's sections.
// Every operation also runs, without a journal, on a second document whose sections are all
// read in before it; both always write the same bytes in both styles. The first document is
// only ever asked what does not read a section in, so that the sections a body written back
// starts stay unread, and lookups and writes of keys work on their text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "base/TextRules.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"

namespace {

const char* const kTexts[] = {"a", "A",  "b",  "",    " ",    "a=b",
                              "=", "Ab", "aB", "x y", "\xE9", "\xC9"};
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

struct TModel {
    std::vector<std::pair<std::string, std::vector<std::string>>> Sections;

    int Find(const std::string& name) const {
        for (int i = static_cast<int>(Sections.size()) - 1; i >= 0; --i) {
            if (SameText(Sections[static_cast<std::size_t>(i)].first, name)) return i;
        }
        return -1;
    }
    static int FindKey(const std::vector<std::string>& lines, const std::string& key) {
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
            const std::string& line = lines[static_cast<std::size_t>(i)];
            if (HasNameValueSeparator(line) && SameText(NameOfLine(line), key)) return i;
        }
        return -1;
    }
};

class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    bool More() const { return FPos < FSize; }
    unsigned Byte() { return FPos < FSize ? FData[FPos++] : 0u; }
    // Mostly one of the few texts; a byte of 0xF0 or more takes up to 15 bytes of the input as
    // the text, line breaks excepted (a name with one is written as two lines, by design).
    std::string Text() {
        const unsigned choice = Byte();
        if (choice < 0xF0) return kTexts[choice % kTextCount];
        std::string text;
        for (unsigned n = choice & 0x0F; n > 0 && More(); --n) {
            const char c = static_cast<char>(Byte());
            text += c == '\r' || c == '\n' ? ' ' : c;
        }
        return text;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Bodies of a few shapes: entries, comments, commented-out entries, blank lines, headers.
const char* const kPieces[] = {"k=v\n",   "; c\n", ";a=1\n",     "\n",    "[a]\n",
                               "[A]\r\n", "x",     "  b = 2 \n", "; =\n", "\r"};
constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Both styles' bytes.
std::string Written(TMemIniFile& ini) {
    ini.SetKeepLayout(true);
    std::string text = ini.SaveToText();
    ini.SetKeepLayout(false);
    return text + '\0' + ini.SaveToText();
}

// Sections [first, last] hold the lines that reading their text gives.
void CheckReadsBack(const TMemIniFile& ini, int first, int last) {
    for (int i = first; i >= 0 && i <= last; ++i) {
        TMemIniFile copy("");
        copy.LoadFromText(ini.SectionText(i));
        Check(copy.SectionCount() == 1);
        Check(copy.SectionLineCount(0) == ini.SectionLineCount(i));
        for (int j = 0; j < ini.SectionLineCount(i); ++j)
            Check(copy.LineAt(0, j) == ini.LineAt(i, j));
    }
}

void TakeDocument(const TMemIniFile& ini, TModel& model) {
    model.Sections.clear();
    for (int i = 0; i < ini.SectionCount(); ++i) {
        std::vector<std::string> lines;
        for (int j = 0; j < ini.SectionLineCount(i); ++j)
            lines.emplace_back(ini.LineAt(i, j));
        model.Sections.emplace_back(std::string(ini.SectionName(i)), std::move(lines));
    }
}

void CheckSame(const TMemIniFile& ini, const TModel& model) {
    TStringList names;
    ini.GetSectionNames(names);
    Check(static_cast<std::size_t>(names.Count()) == model.Sections.size());
    std::string expected;
    for (std::size_t i = 0; i < model.Sections.size(); ++i) {
        Check(names[static_cast<int>(i)] == model.Sections[i].first);
        expected += "[" + model.Sections[i].first + "]\r\n";
        for (const std::string& line : model.Sections[i].second)
            expected += line + "\r\n";
        expected += "\r\n";
    }
    Check(ini.SaveToText() == expected);
}

}  // namespace

void ReadIn(const TMemIniFile& ini) {
    for (int i = 0; i < ini.SectionCount(); ++i)
        ini.SectionLineCount(i);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TReader in(data, size);
    TMemIniFile ini("");
    TMemIniFile eager("");
    TModel model;
    while (in.More()) {
        const unsigned op = in.Byte() % 10;
        ReadIn(eager);
        if (op >= 6) {
            if (ini.SectionCount() == 0) continue;
            const int index = static_cast<int>(in.Byte()) % ini.SectionCount();
            const int sections = ini.SectionCount();
            const std::string before = Written(ini);
            TDocumentJournal journal;
            ini.SetJournal(&journal);
            int first = index;  // the sections written back: [first, last]
            int last = index;
            if (op == 6) {
                std::string body;
                for (unsigned n = in.Byte() % 5; n > 0; --n)
                    body += kPieces[in.Byte() % kPieceCount];
                ini.SetSectionText(index, body);
                eager.SetSectionText(index, body);
            } else {
                // The second document tells what the first holds without reading it in.
                const auto lines = static_cast<int>(eager.SectionLayout(index).Lines.size());
                const int line = static_cast<int>(in.Byte()) % (lines + 1) - 1;
                if (op == 7 && line >= 0) {
                    const std::string value = in.Text();
                    ini.EnableEntry(index, line, value);
                    eager.EnableEntry(index, line, value);
                } else if (op == 8 && eager.SectionLineCount(index) > 0) {
                    const int at = static_cast<int>(in.Byte()) % eager.SectionLineCount(index);
                    ini.DisableEntry(index, at);
                    eager.DisableEntry(index, at);
                } else if (op == 9) {
                    const std::vector<std::string> block{in.Text(), in.Text()};
                    ini.SetCommentAbove(index, line, block);
                    eager.SetCommentAbove(index, line, block);
                    // Above a header: the previous section, or the text before the first.
                    if (line < 0) last = first = index - 1;
                }
            }
            ini.SetJournal(nullptr);
            const std::string after = Written(ini);
            Check(after == Written(eager));
            if (op == 6) last = index + ini.SectionCount() - sections;
            if (!journal.Empty()) CheckReadsBack(eager, first, last);
            journal.Undo(ini);
            Check(Written(ini) == before);
            journal.Redo(ini);
            Check(Written(ini) == after);
            TakeDocument(eager, model);
            CheckSame(ini, model);
            continue;
        }
        const std::string section = in.Text();
        const std::string key = in.Text();
        const int s = model.Find(section);
        switch (op) {
            case 0: {  // WriteString
                const std::string value = in.Text();
                ini.WriteString(section, key, value);
                eager.WriteString(section, key, value);
                int target = s;
                if (target < 0) {
                    model.Sections.emplace_back(section, std::vector<std::string>());
                    target = static_cast<int>(model.Sections.size()) - 1;
                }
                auto& lines = model.Sections[static_cast<std::size_t>(target)].second;
                const int k = TModel::FindKey(lines, key);
                if (k >= 0) {
                    lines[static_cast<std::size_t>(k)] = key + "=" + value;
                } else {
                    lines.push_back(key + "=" + value);
                }
                break;
            }
            case 1:  // DeleteKey
                ini.DeleteKey(section, key);
                eager.DeleteKey(section, key);
                if (s >= 0) {
                    auto& lines = model.Sections[static_cast<std::size_t>(s)].second;
                    const int k = TModel::FindKey(lines, key);
                    if (k >= 0) lines.erase(lines.begin() + k);
                }
                break;
            case 2:  // EraseSection
                ini.EraseSection(section);
                eager.EraseSection(section);
                if (s >= 0) model.Sections.erase(model.Sections.begin() + s);
                break;
            case 3: {  // GetString
                const std::string value = ini.GetString(section, key, "\x01");
                std::string expected = "\x01";
                if (s >= 0) {
                    const auto& lines = model.Sections[static_cast<std::size_t>(s)].second;
                    const int k = TModel::FindKey(lines, key);
                    if (k >= 0) expected = ValueOfLine(lines[static_cast<std::size_t>(k)]);
                }
                Check(value == expected);
                Check(eager.GetString(section, key, "\x01") == expected);
                break;
            }
            case 4: {  // GetSectionLines and GetSectionKeys
                TStringList lines;
                TStringList keys;
                ini.GetSectionLines(section, lines);
                ini.GetSectionKeys(section, keys);
                const std::vector<std::string> none;
                const auto& expected =
                    s >= 0 ? model.Sections[static_cast<std::size_t>(s)].second : none;
                Check(static_cast<std::size_t>(lines.Count()) == expected.size());
                Check(keys.Count() == lines.Count());
                for (int j = 0; j < lines.Count(); ++j) {
                    Check(lines[j] == expected[static_cast<std::size_t>(j)]);
                    Check(keys[j] == NameOfLine(expected[static_cast<std::size_t>(j)]));
                }
                break;
            }
            default: {  // the written text reads back as the same document
                TMemIniFile copy("");
                copy.LoadFromText(ini.SaveToText());
                Check(copy.SectionCount() == ini.SectionCount());
                break;
            }
        }
        CheckSame(ini, model);
        Check(Written(ini) == Written(eager));
    }
    return 0;
}
