#pragma once
// The entries of a string list as a vector, so that a failed comparison prints them.

#include <string>
#include <vector>

#include "ini/StringList.h"

inline std::vector<std::string> Entries(const TStringList& list) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        entries.emplace_back(list[i]);
    return entries;
}
