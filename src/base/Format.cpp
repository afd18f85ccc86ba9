/*
 * Expands a pattern in one pass from left to right. The argument's own type, not the letter,
 * decides how it prints, and inserted text is not scanned again.
 */
#include "base/Format.h"

void TFormatArg::AppendTo(std::string& out) const {
    if (FIsNumber) {
        out += std::to_string(FNumber);
    } else {
        out.append(FText);
    }
}

std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char kind = pattern[i + 1];
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
            // With the arguments used up, the percent sign falls through and is copied like other
            // text.
            if ((kind == 's' || kind == 'd') && next != args.end()) {
                next->AppendTo(out);
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
