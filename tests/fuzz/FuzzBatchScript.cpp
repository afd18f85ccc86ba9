// Parses any text as a dazirever-cli batch script and runs the scripts that pass the check on a
// document in memory; escaping any bytes and unescaping them gives them back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/BatchScript.h"
#include "ini/MemIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string decoded;
    std::string error;
    if (!UnescapeWord(EscapeText(input), decoded, error) || decoded != input) std::abort();

    TBatchScript script;
    if (!script.Parse(input, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    TMemIniFile ini("");
    ini.LoadFromText("[S]\nk=v\n[T]\na=1\n");
    std::ostringstream out;
    int saves = 0;
    script.Run(ini, out, [&saves] { ++saves; });
    return 0;
}
