#pragma once
// Reading the registry store's file in tests: its lines, a key's value lines, whether a key is
// there. Key lines compare as key names do: ASCII letter case ignored.

#include <filesystem>
#include <string>
#include <vector>

#include "base/TextRules.h"
#include "support/TestFiles.h"

// The store's lines; none while the store does not exist.
inline std::vector<std::string> StoreLines(const std::string& store) {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(store)) return lines;
    const std::string text = ReadBytes(store);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The value lines that follow keyLine up to the next key; empty when the key is missing, which
// *exists tells apart from a key without values.
inline std::vector<std::string> ValuesOf(const std::string& store, const std::string& keyLine,
                                         bool* exists = nullptr) {
    std::vector<std::string> values;
    bool inKey = false;
    bool found = false;
    for (const std::string& line : StoreLines(store)) {
        if (line.starts_with("key ")) {
            inKey = SameText(line, keyLine);
            found = found || inKey;
        } else if (inKey) {
            values.push_back(line);
        }
    }
    if (exists) *exists = found;
    return values;
}

inline bool HasKey(const std::string& store, const std::string& keyLine) {
    bool exists = false;
    ValuesOf(store, keyLine, &exists);
    return exists;
}
