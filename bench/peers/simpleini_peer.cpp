// Peer for compare.sh: SimpleIni loads the file and saves it again.
// Usage: simpleini_peer IN OUT

// Narrow byte strings only: no UTF-8 conversion layer (SimpleIni's documented switch).
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: simpleini_peer IN OUT\n");
        return 2;
    }
    // Bytes as they are (not UTF-8), repeated keys kept, no multi-line values.
    CSimpleIniA ini(false, true, false);
    if (ini.LoadFile(argv[1]) < 0) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }
    if (ini.SaveFile(argv[2], false) < 0) {
        std::fprintf(stderr, "cannot save %s\n", argv[2]);
        return 2;
    }
    return 0;
}
