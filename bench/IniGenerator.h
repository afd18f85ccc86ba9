#pragma once
// Deterministic INI test data: sections of realistic key names and values, with about 5 %
// comment lines, blank lines between sections, and some "key = value" lines with blanks. The
// same shape and seed always give the same bytes, on every machine. Keys are made distinct by a
// number in sections of more than 1,000 keys.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TIniShape {
    std::uint64_t Sections = 1;
    std::uint64_t KeysPerSection = 10;
    // When not 0, sections are added until the text reaches this many bytes.
    std::uint64_t TargetBytes = 0;
};

// The named shapes: "wide" (100,000 sections x 10 keys), "deep" (one section of 1,000,000
// keys), "big" (10-key sections up to 100,000,000 bytes). False for another name.
bool NamedShape(std::string_view name, TIniShape& shape);

constexpr std::uint64_t kDefaultSeed = 20261214;

// Sends the text in pieces of about 1 MB to sink.
void GenerateIni(const TIniShape& shape, std::uint64_t seed,
                 const std::function<void(std::string_view)>& sink);

// The whole text in memory.
std::string GenerateIniText(const TIniShape& shape, std::uint64_t seed = kDefaultSeed);
