#pragma once
// TSearchFlags: the search options (what to find, where, and how), and the matching rule that
// applies them to one text.

#include <memory>
#include <string>
#include <string_view>

class TTextPattern;

struct TSearchFlags {
    std::string FindText;
    std::string ReplaceText;
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool InSection = false;
    bool InKey = false;
    bool InValue = false;
    bool ReplaceMode = false;
    bool ReplaceAll = false;
    // FindText is an ECMAScript regular expression; ReplaceText may use \1..\9 and \\.
    bool Regex = false;
    // The compiled pattern of a regular expression (TTextPattern::Create), which MatchText
    // uses; without it a regular expression matches nothing.
    std::shared_ptr<const TTextPattern> Pattern;
};

// The default options: both texts empty; CaseSensitive, WholeWord, ReplaceMode and ReplaceAll
// off; InSection, InKey and InValue on.
TSearchFlags InitSearchFlags();

// Whether text matches flags.FindText under flags.CaseSensitive and flags.WholeWord: a byte-wise
// substring test (ASCII letters folded unless CaseSensitive), or ContainsWord when WholeWord is
// set. An empty FindText matches nothing. With Regex, the test of flags.Pattern.
bool MatchText(const TSearchFlags& flags, std::string_view text);
