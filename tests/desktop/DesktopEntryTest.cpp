// The Exec command a desktop entry gets for the program's path: quoted where the desktop entry
// rules require it, or refused where no entry can hold the path.

#include <gtest/gtest.h>

#include "desktop/DesktopEntry.h"

namespace {

TEST(DesktopExecCommand, QuotesWhereTheRulesRequire) {
    const struct {
        const char* Path;
        const char* Command;
    } cases[] = {
        {"/opt/dazirever/DazIrever", "/opt/dazirever/DazIrever"},
        {"/home/a b/DazIrever", "\"/home/a b/DazIrever\""},
        {"/x/100%/DazIrever", "env /x/100%%/DazIrever"},
        {"/x/100% sure/Daz", "env \"/x/100%% sure/Daz\""},
        {"/x/100%/a=b", ""},
        {"/x/$HOME/Daz", "\"/x/\\\\$HOME/Daz\""},
        {"/x/say \"hi\"/Daz", "\"/x/say \\\\\"hi\\\\\"/Daz\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
        {"/x/tick`/Daz", "\"/x/tick\\\\`/Daz\""},
        {"/x/caf\xC3\xA9/Daz", "/x/caf\xC3\xA9/Daz"},
        {"/x/line\nbreak", ""},
        {"/x/latin1-\xE9", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecCommand(c.Path), c.Command) << c.Path;
}

}  // namespace
