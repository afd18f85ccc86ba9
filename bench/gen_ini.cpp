// gen_ini: writes the benchmark INI files. Usage: gen_ini wide|deep|big OUT [SEED]
// The same shape and seed always give the same bytes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "IniGenerator.h"

int main(int argc, char** argv) {
    TIniShape shape;
    if (argc < 3 || argc > 4 || !NamedShape(argv[1], shape)) {
        std::fprintf(stderr, "usage: gen_ini wide|deep|big OUT [SEED]\n");
        return 2;
    }
    const std::uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : kDefaultSeed;
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 2;
    }
    bool ok = true;
    GenerateIni(shape, seed, [&](std::string_view piece) {
        ok = ok && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    });
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::perror(argv[2]);
        return 2;
    }
    return 0;
}
