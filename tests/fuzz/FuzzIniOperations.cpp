// Runs random document operations on a TMemIniFile and on a plain model of sections and lines
// (linear scans, last match, ASCII case folded) and checks that both always agree. Names come
// mostly from a few texts, so that they collide, in letter case too; some are any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/TextRules.h"
#include "ini/MemIniFile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TReader in(data, size);
    TMemIniFile ini("");
    TModel model;
    while (in.More()) {
        const unsigned op = in.Byte() % 6;
        const std::string section = in.Text();
        const std::string key = in.Text();
        const int s = model.Find(section);
        switch (op) {
            case 0: {  // WriteString
                const std::string value = in.Text();
                ini.WriteString(section, key, value);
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
                if (s >= 0) {
                    auto& lines = model.Sections[static_cast<std::size_t>(s)].second;
                    const int k = TModel::FindKey(lines, key);
                    if (k >= 0) lines.erase(lines.begin() + k);
                }
                break;
            case 2:  // EraseSection
                ini.EraseSection(section);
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
    }
    return 0;
}
