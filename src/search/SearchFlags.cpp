/*
 * Supplies the starting options and decides whether one text matches: by the compiled pattern, by
 * whole words or as a plain substring, tried in that order.
 */
#include "search/SearchFlags.h"

#include "search/TextPattern.h"
#include "search/WordUtils.h"

TSearchFlags InitSearchFlags() {
    TSearchFlags flags;
    flags.CaseSensitive = false;
    flags.WholeWord = false;
    flags.InSection = true;
    flags.InKey = true;
    flags.InValue = true;
    flags.ReplaceMode = false;
    flags.ReplaceAll = false;
    return flags;
}

bool MatchText(const TSearchFlags& flags, std::string_view text) {
    // CaseSensitive and WholeWord are not consulted here, because TTextPattern::Create has already
    // built them into the compiled expression.
    if (flags.Regex)
        return flags.Pattern && !flags.FindText.empty() && flags.Pattern->Matches(text);
    if (flags.WholeWord) {
        TWordOptions options{woWholeWord};
        if (!flags.CaseSensitive) options += woIgnoreCase;
        return ContainsWord(flags.FindText, text, options);
    }
    if (flags.CaseSensitive) return PosFrom(flags.FindText, text, 1) != 0;
    return PosFromIgnoreCase(flags.FindText, text, 1) != 0;
}
