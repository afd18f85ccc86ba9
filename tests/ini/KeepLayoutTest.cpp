// Keep-layout saving: the bytes read come back unchanged, edits change only their own lines,
// and the text reads back as the same document as the editor's format.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "ini/TextEncoding.h"
#include "support/TestFiles.h"

namespace {

using TSections = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The document that bytes read as: every section with its lines, repeated names included.
TSections ReadDocument(const std::string& bytes) {
    // Names are looked up without regard to case, and of several sections with one name the last
    // is found. Reading from the back and erasing each section once read therefore reaches every
    // one. For "[S] a=1 [s] b=2" the first round finds "s" with b=2 and erases it, and the second
    // finds "S" with a=1.
    TMemIniFile ini("");
    ini.LoadFromText(bytes);
    TStringList names;
    ini.GetSectionNames(names);
    TSections reversed;
    for (int i = names.Count() - 1; i >= 0; --i) {
        TStringList lines;
        ini.GetSectionLines(names[i], lines);
        std::vector<std::string> texts;
        for (int j = 0; j < lines.Count(); ++j)
            texts.push_back(lines.Strings(j));
        reversed.emplace_back(names.Strings(i), std::move(texts));
        // Without this, the next section of the same name would again yield the lines of the one
        // just read.
        ini.EraseSection(names[i]);
    }
    // The sections were gathered last to first, so they are turned round to stand in file order.
    return TSections(reversed.rbegin(), reversed.rend());
}

// Gives the keep-layout text of a document. The mode is off on return whatever it was before, so a
// later SaveToText gives the editor's format. The const is cast away to switch the mode, so the
// object passed must not itself be declared const.
std::string Layout(const TMemIniFile& ini) {
    TMemIniFile& doc = const_cast<TMemIniFile&>(ini);
    doc.SetKeepLayout(true);
    std::string text = doc.SaveToText();
    // The size depends on the saving mode, so it is compared while keep-layout is still on.
    EXPECT_EQ(doc.TextSize(), text.size());
    doc.SetKeepLayout(false);
    return text;
}

// Reads a layout file as raw bytes, so expected texts are built from the line ends and the mark
// that are really on disk.
std::string Fixture(const std::string& name) {
    return ReadBytes(std::string(DAZ_TEST_DATA) + "/layout/" + name);
}

// Files that must survive a load and a save byte for byte. Between them they cover LF and CR LF, a
// missing final line end, tabs, text above the first header and both UTF-16 byte orders.
const char* const kCorpus[] = {
    "php-like.ini",
    "systemd-unit.ini",
    "editorconfig-root-above-sections.ini",
    "git-config-tabs.ini",
    "desktop-entry.ini",
    "bom-crlf.ini",
    "lf-no-final-newline.ini",
    "utf16le-crlf.ini",
    "utf16be-crlf.ini",
};

// EncodeUtf16 gives the code units without a mark, so the two mark bytes FF FE are put in front
// here.
std::string Utf16Le(const std::string& utf8) {
    return "\xFF\xFE" + EncodeUtf16(utf8, TFileEncoding::Utf16Le);
}

}  // namespace

// Checks each file twice in keep-layout mode, once as text from memory and once through a save to
// disk, and then checks that the editor's format still holds the same sections and lines.
TEST(KeepLayout, UnchangedFilesComeBackByteForByte) {
    TTempDir dir;
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        const std::string path = std::string(DAZ_TEST_DATA) + "/layout/" + name;
        const std::string bytes = ReadBytes(path);
        TMemIniFile ini(path);
        ini.SetKeepLayout(true);
        EXPECT_EQ(ini.SaveToText(), bytes);
        // From here Save writes into the temporary directory, so the files in the test data stay
        // as they are for the other tests.
        ini.ChangePath(dir.File(name), false);
        ini.Save();
        EXPECT_EQ(ReadBytes(dir.File(name)), bytes);
        ini.SetKeepLayout(false);
        // The editor's format drops comments and spacing, so the bytes may differ. Both texts are
        // read back and compared as documents instead.
        EXPECT_EQ(ReadDocument(ini.SaveToText()), ReadDocument(bytes));
    }
}

TEST(KeepLayout, OddInputsComeBackByteForByte) {
    // Inputs that hold a NUL carry their byte count, since a plain literal would end at the first
    // NUL. The 9-byte input leaves 7 bytes after its mark, one too many for pairs. In the 8-byte
    // one, 00 D8 is the unit D800, which needs a low surrogate after it but is followed by "[".
    const std::string inputs[] = {
        "",
        "\xEF\xBB\xBF",
        "\xFF\xFE",
        "; only a comment",
        "x=1\r[S]\ra = 1\r\r",
        "\n\r\n\r[S]\n\r k\t=\tv \n\n",
        std::string("[S\0]\n\0k\0ey = v\0al\xff\xfe\0\n", 22),
        "[S]\nk=v\n[S]\nk=w",
        std::string("\xFF\xFE[\0S\0]\0x", 9),      // UTF-16 with an odd byte: read as bytes
        std::string("\xFF\xFE\x00\xD8[\0]\0", 8),  // an unpaired surrogate: read as bytes
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        TMemIniFile ini("");
        ini.LoadFromText(input);
        EXPECT_EQ(Layout(ini), input);
    }
}

// Each case loads a text, applies an edit and compares the whole keep-layout text, so a change to
// any other line fails too.
TEST(KeepLayout, SingleEditsChangeOnlyTheirLines) {
    struct Case {
        const char* what;
        std::string input;
        std::function<void(TMemIniFile&)> edit;
        std::string output;
    };
    const std::string php = Fixture("php-like.ini");
    // Builds an expected text from a file by changing one place. The text is taken by value, so
    // the file's text can be used again by the next case. Only the first match is replaced, so the
    // searched text must be long enough to hit the right line. If it is not found, the check fails
    // and replace then throws std::out_of_range.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"value replaced in place, spacing kept", php,
         [](TMemIniFile& d) { d.WriteString("PHP", "memory_limit", "256M"); },
         replaced(php, "memory_limit = 128M\n", "memory_limit = 256M\n")},
        {"the key takes the case given", php,
         [](TMemIniFile& d) { d.WriteString("php", "ENGINE", "Off"); },
         replaced(php, "engine = On\n", "ENGINE = Off\n")},
        {"new entry after the last stored line, in its style", php,
         [](TMemIniFile& d) { d.WriteString("PHP", "zend.enable_gc", "On"); },
         replaced(php, "memory_limit = 128M\n\n[CLI",
                  "memory_limit = 128M\nzend.enable_gc = On\n\n[CLI")},
        {"new entry at the end of a key = value file", php,
         [](TMemIniFile& d) {
             // This is the last section of the file, so the new line lands at the very end. It
             // takes blanks around the "=" like the entries of this file.
             d.WriteString("mail function", "sendmail_path", "/usr/sbin/sendmail -t");
         },
         php + "sendmail_path = /usr/sbin/sendmail -t\n"},
        {"new entry in a section of comments only goes after its header", php,
         [](TMemIniFile& d) { d.WriteString("Date", "date.timezone", "UTC"); },
         replaced(php, "[Date]\n", "[Date]\ndate.timezone=UTC\n")},
        {"deleted entry under a comment: the comment stays", php,
         [](TMemIniFile& d) { d.DeleteKey("PHP", "output_buffering"); },
         replaced(php, "; output_buffering = 4096\noutput_buffering = 4096\n",
                  "; output_buffering = 4096\n")},
        {"erased middle section: up to the next header",
         Fixture("editorconfig-root-above-sections.ini"),
         [](TMemIniFile& d) { d.EraseSection("*.{js,py}"); },
         replaced(Fixture("editorconfig-root-above-sections.ini"),
                  "[*.{js,py}]\ncharset = utf-8\n\n# 4 space indentation\n", "")},
        {"new section in an LF file", Fixture("systemd-unit.ini"),
         [](TMemIniFile& d) {
             // The first write creates the section, set off from the text before it by a blank
             // line. The header and the entries use the LF of the file.
             d.WriteString("Timer", "OnCalendar", "daily");
             // This write finds the section made by the one before, so no second header or blank
             // line appears.
             d.WriteString("Timer", "Persistent", "true");
         },
         Fixture("systemd-unit.ini") + "\n[Timer]\nOnCalendar=daily\nPersistent=true\n"},
        {"new section after a blank line adds none", "[A]\r\nk=v\r\n\r\n",
         [](TMemIniFile& d) { d.WriteString("B", "x", "1"); }, "[A]\r\nk=v\r\n\r\n[B]\r\nx=1\r\n"},
        {"a duplicate section's entries go to the last of them",
         "[S]\na=1\n\n[T]\nx=1\n\n[s]\nb=2\n\n; end\n",
         [](TMemIniFile& d) {
             // The lookup finds the last section, "[s]", which has no "a". The a=1 in the first
             // "[S]" is left alone, and a=9 is added after the last entry of "[s]", ahead of the
             // blank line and the closing comment.
             d.WriteString("S", "a", "9");
             // Here "b" is already in "[s]", so its line is changed in place from 2 to 3 and stays
             // ahead of the added a=9.
             d.WriteString("S", "b", "3");
         },
         "[S]\na=1\n\n[T]\nx=1\n\n[s]\nb=3\na=9\n\n; end\n"},
        {"no final line end: a changed last line keeps none", Fixture("lf-no-final-newline.ini"),
         [](TMemIniFile& d) { d.WriteString("General", "level", "4"); },
         "; written by hand\n[General]\nname = demo\nlevel = 4"},
        {"no final line end: the file's line end comes first", Fixture("lf-no-final-newline.ini"),
         [](TMemIniFile& d) { d.WriteString("General", "mode", "fast"); },
         "; written by hand\n[General]\nname = demo\nlevel = 3\nmode = fast\n"},
        {"tab-indented entries", Fixture("git-config-tabs.ini"),
         [](TMemIniFile& d) { d.WriteString("core", "logallrefupdates", "true"); },
         replaced(Fixture("git-config-tabs.ini"), "\tbare = false\n",
                  "\tbare = false\n\tlogallrefupdates = true\n")},
        {"byte-order mark and CR LF kept", Fixture("bom-crlf.ini"),
         [](TMemIniFile& d) { d.WriteString("Window", "Top", "30"); },
         replaced(Fixture("bom-crlf.ini"), "Top=20\r\n", "Top=30\r\n")},
        {"deleting the last entry keeps the comment after it", Fixture("bom-crlf.ini"),
         [](TMemIniFile& d) {
             // The deletion comes first, so the new entry has to find its place after the entry
             // that is now last. It takes the spot of the deleted line, before the comment, and
             // not the end of the section.
             d.DeleteKey("Window", "Top");
             d.WriteString("Window", "Width", "800");
         },
         replaced(Fixture("bom-crlf.ini"), "Top=20\r\n", "Width=800\r\n")},
        {"a text that would read as a header takes no blanks", php,
         [](TMemIniFile& d) { d.WriteString("mail function", "[x", "]"); }, php + "[x=]\n"},
        {"an empty file gets CR LF", "", [](TMemIniFile& d) { d.WriteString("S", "k", "v"); },
         "[S]\r\nk=v\r\n"},
        {"text before the first header stays when every section goes",
         Fixture("editorconfig-root-above-sections.ini"),
         [](TMemIniFile& d) {
             // The names are plain text here, and "*" erases only the section with that very name,
             // not every section.
             for (const char* s : {"*", "*.{js,py}", "*.py", "Makefile"})
                 d.EraseSection(s);
             // With no section left, the new one follows the text that stood before the first
             // header. That text must not go with the sections, and LF is still the line end.
             d.WriteString("new", "k", "v");
         },
         "# EditorConfig is awesome: https://EditorConfig.org\n\n# top-most EditorConfig "
         "file\nroot = true\n\n# Unix-style newlines with a newline ending every "
         "file\n\n[new]\nk=v\n"},
        {"UTF-16 LE stays UTF-16 LE", Fixture("utf16le-crlf.ini"),
         [](TMemIniFile& d) { d.WriteString("Fenster", "Titel", "Grüße, Welt"); },
         Utf16Le("; Einstellungen\r\n[Fenster]\r\nTitel=Grüße, Welt\r\nBreite=640\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemIniFile ini("");
        ini.LoadFromText(c.input);
        c.edit(ini);
        // Layout turns keep-layout off again, which the next comparison needs: its SaveToText must
        // give the editor's format.
        const std::string layout = Layout(ini);
        EXPECT_EQ(layout, c.output);
        // Both ways of saving must describe one document. This catches an edit that gives the
        // expected bytes but would read back as other sections or lines.
        EXPECT_EQ(ReadDocument(layout), ReadDocument(ini.SaveToText()));
    }
}

TEST(KeepLayout, Utf16FilesReadAsUtf8AndWriteBackWithTheirMark) {
    // The text is turned into UTF-8 while loading, so names and values are asked for and returned
    // in UTF-8 whatever the file's encoding.
    TMemIniFile le(std::string(DAZ_TEST_DATA) + "/layout/utf16le-crlf.ini");
    EXPECT_EQ(le.Encoding(), TFileEncoding::Utf16Le);
    EXPECT_EQ(le.LineEnd(), "\r\n");
    EXPECT_EQ(le.GetString("Fenster", "Titel", "-"), "Grüße");
    // Keep-layout is off here, so the comment line is gone and a blank line follows the section.
    // The encoding and the mark stay even so.
    EXPECT_EQ(le.SaveToText(), Utf16Le("[Fenster]\r\nTitel=Grüße\r\nBreite=640\r\n\r\n"));

    TMemIniFile be(std::string(DAZ_TEST_DATA) + "/layout/utf16be-crlf.ini");
    EXPECT_EQ(be.Encoding(), TFileEncoding::Utf16Be);
    EXPECT_EQ(be.GetString("Fenster", "Titel", "-"), "Grüße 😀");
    EXPECT_EQ(be.SaveToText(),
              "\xFE\xFF" + EncodeUtf16("[Fenster]\r\nTitel=Grüße 😀\r\nBreite=640\r\n\r\n",
                                       TFileEncoding::Utf16Be));
    // An empty document in the editor's format is 0 bytes, mark included.
    be.EraseSection("Fenster");
    EXPECT_EQ(be.SaveToText(), "");
}

// Encoding a text in parts, each after what the one before left over, gives the bytes of the
// whole text encoded at once: also where a part ends inside a sequence, broken or not.
TEST(KeepLayout, Utf16EncodedInPartsIsTheWholeEncoded) {
    // Sequences of one to four bytes come first, then broken ones: E2 82 cut short by a CR, the
    // overlong C0 80, the surrogate ED A0 80, F5 and FF, which no sequence may hold, and F0 9F 98
    // and C3 cut short at the end. The text is 25 bytes long.
    const std::string text =
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x82\r\xC0\x80\xED\xA0\x80"
        "\xF5\x80\xFF\xF0\x9F\x98\xC3";
    for (const TFileEncoding encoding : {TFileEncoding::Utf16Le, TFileEncoding::Utf16Be}) {
        const std::string whole = EncodeUtf16(text, encoding);
        // Two cuts, i and j, split the text into three parts at each possible pair of places, 351
        // pairs for each encoding. Equal cuts, or cuts at either end, give empty parts, which must
        // do no harm.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            for (std::size_t j = i; j <= text.size(); ++j) {
                std::string out;
                // Holds the bytes handed over but not yet encoded. A part that ends inside a
                // sequence leaves its start here for the next part to complete.
                std::string staged;
                const std::size_t cuts[] = {i, j, text.size()};
                std::size_t from = 0;
                for (const std::size_t cut : cuts) {
                    staged += text.substr(from, cut - from);
                    from = cut;
                    // AppendUtf16 returns how many bytes it used, and just those are dropped. With
                    // a cut after 2 bytes the "a" can be written, but C3 has to wait for A9. The
                    // flag says that no more text follows, so that a sequence still open at the
                    // end is written as broken and not held back.
                    staged.erase(0, AppendUtf16(staged, encoding, cut == text.size(), out));
                }
                // A failure ends the test here, since one wrong split would otherwise repeat
                // through hundreds of pairs.
                ASSERT_EQ(out, whole) << i << " " << j;
                // The last call must use up everything, the lone C3 at the end included.
                ASSERT_TRUE(staged.empty());
            }
        }
    }
}

// A UTF-16 document is encoded on its way out a block of 64 KiB at a time; the bytes are those
// of the whole text encoded at once, also where lines end in broken sequences that edits stored.
TEST(KeepLayout, LargeUtf16SavesAreTheWholeTextEncoded) {
    // The values alone hold 194,850 "x" bytes, which is several blocks. Each line is one byte or
    // more longer than the one before, so block ends fall at varying places within the lines.
    std::string utf8 = "; Gr\xC3\xBC\xC3\x9F\xC3\xA9\n[Gr\xC3\xBC\xC3\x9F\xC3\xA9]\n";
    for (int i = 0; i < 300; ++i) {
        utf8 += "k" + std::to_string(i) + " = \xF0\x9F\x98\x80 " +
                std::string(static_cast<std::size_t>(500 + i), 'x') + "\n";
    }
    const std::string file = Utf16Le(utf8);
    TMemIniFile wide("");
    // One document comes from UTF-16 and the other from the same text in UTF-8. The second is the
    // reference: it is saved without block-wise encoding, and its output is then encoded in one
    // go.
    wide.LoadFromText(file);
    // Compared before the edits, while the text is still as read.
    EXPECT_EQ(Layout(wide), file);
    TMemIniFile plain("");
    plain.LoadFromText(utf8);
    for (TMemIniFile* doc : {&wide, &plain}) {
        // Both documents get the same edits. Each value ends in E2 82, a three-byte sequence
        // without its last byte, so the encoder meets a line end where it expects the rest of a
        // character.
        for (int i = 0; i < 300; ++i) {
            doc->WriteString("Gr\xC3\xBC\xC3\x9F\xC3\xA9", "k" + std::to_string(i),
                             std::string(static_cast<std::size_t>(700 + i), 'y') + "\xE2\x82");
        }
    }
    EXPECT_EQ(wide.SaveToText(), Utf16Le(plain.SaveToText()));
    // The size counts the bytes of the encoded file with its mark, not those of the UTF-8 text
    // held in memory.
    EXPECT_EQ(wide.TextSize(), Utf16Le(plain.SaveToText()).size());
    EXPECT_EQ(Layout(wide), Utf16Le(Layout(plain)));
}

TEST(KeepLayout, FileFormIsReported) {
    // The first input has an LF and then a CR LF, and the earlier one is reported. A text without
    // a line break reports CR LF, the line end an empty file also gets. The UTF-16 input carries
    // its length of 10 because it contains NUL bytes.
    const struct {
        std::string input;
        TFileEncoding encoding;
        std::string_view lineEnd;
    } cases[] = {
        {"[S]\nk=v\r\n", TFileEncoding::Plain, "\n"},
        {"\xEF\xBB\xBF[S]\r\n", TFileEncoding::Utf8Bom, "\r\n"},
        {"[S]\rk=v", TFileEncoding::Plain, "\r"},
        {"[S]", TFileEncoding::Plain, "\r\n"},
        {std::string("\xFE\xFF\0[\0S\0]\0\n", 10), TFileEncoding::Utf16Be, "\n"},
    };
    for (const auto& c : cases) {
        TMemIniFile ini("");
        ini.LoadFromText(c.input);
        EXPECT_EQ(ini.Encoding(), c.encoding) << c.input;
        EXPECT_EQ(ini.LineEnd(), c.lineEnd) << c.input;
    }
}

// A rename and a section's lines set anew change only the lines they change: the section
// keeps its place, its comments and its spacing; undone, the text is as read.
TEST(KeepLayout, RenameAndLinesSetInPlaceChangeOnlyTheirLines) {
    // The entries are spaced in different ways on purpose ("host = alpha", "  port=80", "server
    // =alpha"), so any line written anew without need would show.
    const std::string text =
        "; top\r\n[Server]\r\n; the host\r\nhost = alpha\r\n\r\n  port=80\r\nname=a\r\n"
        "[Client]\r\nserver =alpha\r\n";
    // The lines are given as the document holds them, trimmed and without blanks around the "=",
    // not as they stand in the file.
    const auto lines = [](std::initializer_list<const char*> texts) {
        TStringList list;
        for (const char* t : texts)
            list.Add(t);
        return list;
    };
    struct TCase {
        const char* Name;
        std::function<void(TMemIniFile&)> Edit;
        std::string After;
    };
    const TCase cases[] = {
        {"rename", [](TMemIniFile& ini) { ini.RenameSectionAt(0, "Host"); },
         "; top\r\n[Host]\r\n; the host\r\nhost = alpha\r\n\r\n  port=80\r\nname=a\r\n"
         "[Client]\r\nserver =alpha\r\n"},
        {"rename, case only", [](TMemIniFile& ini) { ini.RenameSectionAt(1, "CLIENT"); },
         "; top\r\n[Server]\r\n; the host\r\nhost = alpha\r\n\r\n  port=80\r\nname=a\r\n"
         "[CLIENT]\r\nserver =alpha\r\n"},
        {"one value",
         [&](TMemIniFile& ini) {
             // The new lines are matched with the stored ones. "port=80" and "name=a" equal what
             // was read, so their lines stay as they are, indent included. Only the value of
             // "host" changes, and its blanks around the "=" stay.
             ini.SetSectionLinesAt(0, lines({"host=beta", "port=80", "name=a"}));
         },
         "; top\r\n[Server]\r\n; the host\r\nhost = beta\r\n\r\n  port=80\r\nname=a\r\n"
         "[Client]\r\nserver =alpha\r\n"},
        {"middle line gone",
         [&](TMemIniFile& ini) {
             // Only the line of "port" goes. The blank line above it belongs to the layout and
             // stays.
             ini.SetSectionLinesAt(0, lines({"host=alpha", "name=a"}));
         },
         "; top\r\n[Server]\r\n; the host\r\nhost = alpha\r\n\r\nname=a\r\n"
         "[Client]\r\nserver =alpha\r\n"},
        {"line added",
         [&](TMemIniFile& ini) {
             // The added line goes after the last entry, right before the next header, and has no
             // blanks around the "=", like "name=a" above it.
             ini.SetSectionLinesAt(0, lines({"host=alpha", "port=80", "name=a", "new=1"}));
         },
         "; top\r\n[Server]\r\n; the host\r\nhost = alpha\r\n\r\n  port=80\r\nname=a\r\n"
         "new=1\r\n[Client]\r\nserver =alpha\r\n"},
        {"emptied", [&](TMemIniFile& ini) { ini.SetSectionLinesAt(1, lines({})); },
         "; top\r\n[Server]\r\n; the host\r\nhost = alpha\r\n\r\n  port=80\r\nname=a\r\n"
         "[Client]\r\n"},
    };
    for (const TCase& c : cases) {
        TMemIniFile ini("");
        ini.LoadFromText(text);
        ini.SetKeepLayout(true);
        // The journal is declared after the document and so is destroyed first. It must be
        // detached before the round ends, or the document would be left with a dangling pointer.
        TDocumentJournal journal;
        ini.SetJournal(&journal);
        c.Edit(ini);
        // Only the edit is recorded. The journal is also detached before Undo, so undoing does not
        // run with the same journal still listening.
        ini.SetJournal(nullptr);
        EXPECT_EQ(ini.SaveToText(), c.After) << c.Name;
        // What was saved reads back as the document.
        TMemIniFile back("");
        back.LoadFromText(ini.SaveToText());
        TStringList names;
        ini.GetSectionNames(names);
        for (int i = 0; i < names.Count(); ++i) {
            TStringList want;
            TStringList got;
            ini.GetSectionLines(names[i], want);
            back.GetSectionLines(names[i], got);
            EXPECT_EQ(got.Text(), want.Text()) << c.Name << ": " << names.Strings(i);
        }
        // Keep-layout is still on, so the undo has to bring back the original bytes, spacing and
        // comments included, and not just the values.
        journal.Undo(ini);
        EXPECT_EQ(ini.SaveToText(), text) << c.Name << " undone";
    }
}

// With "#" comments on, a systemd unit's "# port = 3306" is a comment, not a key named "# port":
// neither looked up nor listed, kept by keep-layout saving, dropped by the editor's format as
// ";" comments are. Off, "#" lines are entries as they always were.
TEST(KeepLayout, HashCommentsAreCommentsWhenAsked) {
    // One "#" line starts at the margin and one is indented, since blanks before the sign must
    // make no difference.
    const std::string text =
        "# unit\n[Service]\n# port = 3306\nExecStart=/bin/true\n  #Environment=A=1\n"
        "Environment=B=2\n";
    struct TCase {
        // Whether "#" opens a comment in this case. The keep-layout text is the same either way,
        // while the key list and the editor's format differ.
        bool Hash;
        std::string Keys;
        std::string Layout;  // keep-layout save after one value edit
        std::string Editor;  // the editor's format
    };
    const TCase cases[] = {
        {true, "ExecStart,Environment,",
         "# unit\n[Service]\n# port = 3306\nExecStart=/bin/false\n  #Environment=A=1\n"
         "Environment=B=2\n",
         "[Service]\r\nExecStart=/bin/false\r\nEnvironment=B=2\r\n\r\n"},
        {false, "# port,ExecStart,#Environment,Environment,",
         "# unit\n[Service]\n# port = 3306\nExecStart=/bin/false\n  #Environment=A=1\n"
         "Environment=B=2\n",
         "[Service]\r\n# port=3306\r\nExecStart=/bin/false\r\n#Environment=A=1\r\n"
         "Environment=B=2\r\n\r\n"},
    };
    for (const TCase& c : cases) {
        TMemIniFile ini("");
        // Set before loading, so that the text is read under this rule from the start.
        ini.SetHashComments(c.Hash);
        ini.LoadFromText(text);
        TStringList keys;
        ini.GetSectionKeys("Service", keys);
        // Each key is followed by a comma, which is why the expected lists end in one.
        std::string listed;
        for (int i = 0; i < keys.Count(); ++i)
            listed += keys.Strings(i) + ",";
        EXPECT_EQ(listed, c.Keys) << c.Hash;
        // As a comment the line yields no key, so the default "-" comes back. As an entry it
        // splits at the "=" into the key "# port" and the value 3306, both trimmed.
        EXPECT_EQ(ini.GetString("Service", "# port", "-"), c.Hash ? "-" : "3306");
        // The edited entry stands between the two "#" lines, so the saves below also show that its
        // neighbours are left alone.
        ini.WriteString("Service", "ExecStart", "/bin/false");
        ini.SetKeepLayout(true);
        EXPECT_EQ(ini.SaveToText(), c.Layout) << c.Hash;
        ini.SetKeepLayout(false);
        EXPECT_EQ(ini.SaveToText(), c.Editor) << c.Hash;
    }
}

// A header with blanks inside its brackets is its section's name as read: an edit of the section
// leaves the header alone; a rename writes the new name between the brackets.
TEST(KeepLayout, HeadersWithInnerBlanksStayUnlessRenamed) {
    // The first header has blanks outside and inside its brackets. The second has only a blank
    // inside, which trims to the empty name.
    const std::string text = "  [ A ]  \r\nk=1\r\n[ ]\r\nx=2\r\n";
    TMemIniFile ini("");
    ini.LoadFromText(text);
    ini.SetKeepLayout(true);
    ini.WriteString("A", "k", "2");
    // The empty string is a section name like any other and finds the "[ ]" header.
    ini.WriteString("", "x", "3");
    EXPECT_EQ(ini.SaveToText(), "  [ A ]  \r\nk=2\r\n[ ]\r\nx=3\r\n");
    // The rename replaces everything between the brackets, so the inner blanks go with the old
    // name. The blanks outside the brackets stay, as do the entry edited before and the other
    // header.
    ini.RenameSectionAt(0, "B");
    EXPECT_EQ(ini.SaveToText(), "  [B]  \r\nk=2\r\n[ ]\r\nx=3\r\n");
}
