#include "cli/CliCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/TextRules.h"
#include "cli/BatchScript.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "cli/DocumentQueries.h"
#include "cli/OutputTarget.h"
#include "cli/WordCodec.h"
#include "ini/EngineVersion.h"
#include "ini/MemIniFile.h"
#include "ini/StreamedWrite.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryCopy.h"

namespace {

constexpr std::string_view kProgram = "dazirever-cli";

// A wrong command line; the message says what is wrong.
struct TUsageError {
    std::string Message;
};

// A command that cannot be carried out as asked; the message says why. Nothing was written.
struct TRefusal {
    std::string Message;
};

struct TCommandLine {
    const TCliCommand* Command = nullptr;
    bool Help = false;
    bool Version = false;
    bool Backup = false;
    bool DryRun = false;
    bool EditorFormat = false;  // save in the editor's format instead of keeping the layout
    bool Existing = false;
    bool Raw = false;
    // replace: how and where it looks.
    bool Regex = false;
    bool CaseSensitive = false;
    bool WholeWord = false;
    std::optional<std::string> Places;  // --in
    bool HashComments = false;          // lines starting with "#" are comments
    bool MergeInto = false;             // rename-section onto an existing section
    std::optional<std::string> Format;
    std::optional<std::string> Output;
    // How long a writing command waits for another program's lock on the file it writes.
    std::chrono::milliseconds Wait = kDefaultLockWait;
    std::vector<std::string> Operands;  // FILE first
};

// SECONDS of --wait: a non-negative decimal number, at most a day.
std::chrono::milliseconds ParseWait(const std::string& text) {
    const bool digits =
        !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
        text.find_first_of("0123456789") != std::string::npos && text.find('.') == text.rfind('.');
    const double seconds = digits ? std::strtod(text.c_str(), nullptr) : -1.0;
    if (seconds < 0 || seconds > 86400) {
        throw TUsageError{Format("--wait takes a number of seconds, not '%s'", {text})};
    }
    return std::chrono::milliseconds{static_cast<long long>(seconds * 1000.0 + 0.5)};
}

// PLACES of --in: some of sections, keys and values, separated by commas.
TSearchFlags ParsePlaces(const std::string& text) {
    TSearchFlags flags;
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view place = rest.substr(0, comma);
        if (place == "sections") {
            flags.InSection = true;
        } else if (place == "keys") {
            flags.InKey = true;
        } else if (place == "values") {
            flags.InValue = true;
        } else {
            throw TUsageError{Format(
                "--in takes sections, keys and values separated by commas, not '%s'", {text})};
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return flags;
}

// One option: its name, whether it takes a value ("--name VALUE" or "--name=VALUE"), the kinds
// of command that take it, its usage text and what it sets (Apply may refuse the value, or a
// second one, with a TUsageError). A new option is one more row here.
struct TOptionSpec {
    std::string_view Name;
    std::string_view Value;  // its value in the usage ("OUT"); empty: no value
    std::string_view Needs;  // what its value is, for messages ("a file name")
    unsigned Commands;       // TCommandKind bits
    std::string_view Help;   // for the usage, lines broken with "\n"
    std::string_view Example;
    void (*Apply)(TCommandLine& line, std::string value);
};

// In the order the usage lists them.
constexpr std::array<TOptionSpec, 14> kOptions{{
    {"--backup", "", "", kWriting | kScript | kReplacing,
     "(writing) before saving, keep the previous file as FILE.bak (OUT.bak with\n"
     "--output); an existing .bak is never replaced",
     "set --backup app.ini Main port 81",
     [](TCommandLine& line, std::string) { line.Backup = true; }},
    {"--output", "OUT", "a file name", kWriting | kScript | kReplacing,
     "(writing) write OUT, FILE is left untouched; OUT - is standard output",
     "normalize --output clean.ini app.ini",
     [](TCommandLine& line, std::string value) {
         if (line.Output) throw TUsageError{"--output given twice"};
         if (value.empty()) throw TUsageError{"--output needs a file name"};
         line.Output = std::move(value);
     }},
    {"--dry-run", "", "", kWriting | kScript | kReplacing,
     "(batch, merge, replace) run the commands but write no file; merge and replace\n"
     "print the changes",
     "batch --dry-run app.ini <changes.tsv",
     [](TCommandLine& line, std::string) { line.DryRun = true; }},
    // cat too: it prints what a save would write.
    {"--editor-format", "", "", kWriting | kCopying | kScript | kReplacing,
     "(writing, cat) write the editor's format (CR LF, one blank line after each\n"
     "section) instead of keeping the file's layout",
     "set --editor-format app.ini Main port 81",
     [](TCommandLine& line, std::string) { line.EditorFormat = true; }},
    {"--wait", "SECONDS", "a number of seconds", kWriting | kScript | kReplacing,
     "(writing) wait this long (default 5) when another program holds the lock of\n"
     "the file to be written, then give up with exit 2, the file untouched",
     "set --wait 30 app.ini Main port 81",
     [](TCommandLine& line, std::string value) { line.Wait = ParseWait(value); }},
    {"--existing", "", "", kAnyCommand,
     "a missing FILE or SECTION is an error (exit 2); a missing KEY exits 1 for\n"
     "get without DEFAULT and for del",
     "del --existing app.ini Main port",
     [](TCommandLine& line, std::string) { line.Existing = true; }},
    {"--format", "FORMAT", "a format", kPrinting,
     "(diff, dump, sections, keys, lines, get) print as FORMAT, see Formats",
     "dump --format json app.ini",
     [](TCommandLine& line, std::string value) {
         if (line.Format) throw TUsageError{"--format given twice"};
         line.Format = std::move(value);
     }},
    {"--merge-into", "", "", kWriting,
     "(rename-section) NEW may exist: OLD's entries are moved into it",
     "rename-section --merge-into app.ini Old Main",
     [](TCommandLine& line, std::string) { line.MergeInto = true; }},
    {"--hash-comments", "", "", kAnyCommand,
     "lines starting with # are comments, as lines starting with ; are (systemd\n"
     "units, desktop files, my.cnf)",
     "get --hash-comments my.cnf mysqld port",
     [](TCommandLine& line, std::string) { line.HashComments = true; }},
    {"--raw", "", "", kAnyCommand, "words and printed texts are bytes, never converted (see Text)",
     "get --raw legacy.ini Main name", [](TCommandLine& line, std::string) { line.Raw = true; }},
    {"--regex", "", "", kReplacing,
     "(replace) FIND is a regular expression (ECMAScript); REPLACEMENT may use\n"
     "\\1..\\9 for its groups and \\\\ for a backslash",
     "replace --regex app.ini '(\\w+)@old' '\\1@new'",
     [](TCommandLine& line, std::string) { line.Regex = true; }},
    {"--case", "", "", kReplacing, "(replace) letter case must match",
     "replace --case app.ini Debug Release",
     [](TCommandLine& line, std::string) { line.CaseSensitive = true; }},
    {"--word", "", "", kReplacing, "(replace) only whole words match",
     "replace --word app.ini port gate",
     [](TCommandLine& line, std::string) { line.WholeWord = true; }},
    {"--in", "PLACES", "places to search", kReplacing,
     "(replace) where to replace: sections, keys, values, separated by commas\n"
     "(default all three)",
     "replace --in values app.ini /usr/lib /opt/lib",
     [](TCommandLine& line, std::string value) {
         ParsePlaces(value);
         line.Places = std::move(value);
     }},
}};

// The usage's lines of the options: name and value, the help (further lines indented under its
// first) and an example.
std::string OptionUsage() {
    std::string usage;
    for (const TOptionSpec& option : kOptions) {
        std::string named(option.Name);
        if (!option.Value.empty()) named.append(" ").append(option.Value);
        named.resize(std::max<std::size_t>(named.size() + 1, 16), ' ');
        usage.append("  ").append(named);
        std::string_view help = option.Help;
        for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
            usage.append(help.substr(0, end)).append("\n").append(18, ' ');
            help.remove_prefix(end + 1);
        }
        usage.append(help).append("\n").append(20, ' ').append(kProgram);
        usage.append(" ").append(option.Example).append("\n");
    }
    return usage;
}

// The option that arg names (alone or as "--name=value"); nullptr when none.
const TOptionSpec* FindOption(std::string_view arg) {
    for (const TOptionSpec& option : kOptions) {
        if (arg == option.Name) return &option;
        if (!option.Value.empty() && arg.starts_with(option.Name) &&
            arg.size() > option.Name.size() && arg[option.Name.size()] == '=') {
            return &option;
        }
    }
    return nullptr;
}

// Options stand between the command and FILE; "--" ends them, so later words (a value that
// begins with "-", say) are always operands.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine line;
    if (args.empty()) throw TUsageError{"no command given"};
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        line.Help = true;
        return line;
    }
    if (args[0] == "--version") {
        line.Version = true;
        return line;
    }
    line.Command = FindCliCommand(args[0], TCommandUse::CommandLine);
    if (line.Command == nullptr) throw TUsageError{Format("unknown command '%s'", {args[0]})};
    const TCliCommand& command = *line.Command;
    std::size_t i = 1;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') break;
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help" || arg == "-h") {
            line.Help = true;
            return line;
        }
        const TOptionSpec* option = FindOption(arg);
        if (option == nullptr) throw TUsageError{Format("unknown option '%s'", {arg})};
        if ((option->Commands & command.Kind) == 0) {
            throw TUsageError{Format("%s does not take %s", {command.Name, option->Name})};
        }
        std::string value;
        if (!option->Value.empty()) {
            if (arg.size() > option->Name.size()) {
                value = arg.substr(option->Name.size() + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw TUsageError{Format("%s needs %s", {option->Name, option->Needs})};
            }
        }
        option->Apply(line, std::move(value));
    }
    // Of the writing commands, those whose usage form names --dry-run take it.
    if (line.DryRun && command.Kind == kWriting &&
        command.Line.Options.find("--dry-run") == std::string_view::npos) {
        throw TUsageError{Format("%s does not take --dry-run", {command.Name})};
    }
    if (line.Format && !TakesFormat(command, *line.Format)) {
        throw TUsageError{command.Formats.empty()
                              ? Format("%s does not take --format", {command.Name})
                              : Format("--format of %s is one of %s, not '%s'",
                                       {command.Name, command.Formats, *line.Format})};
    }
    line.Operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    const auto count = static_cast<int>(line.Operands.size());
    if (!TakesOperands(command, count)) {
        // Named with [OPT] where the command takes the writing options.
        const bool withOptions = (command.Kind & (kWriting | kScript | kReplacing)) != 0;
        throw TUsageError{
            Format("%s takes %s", {command.Name, CommandLineForm(command, withOptions)})};
    }
    if (line.Operands[0].empty()) throw TUsageError{"FILE is an empty name"};
    return line;
}

std::string ReadAll(std::istream& in) {
    std::string text;
    std::array<char, 1 << 16> chunk{};
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

// A save of path that was cut off left its earlier content in a recovery copy: say where, on
// every command that reads the file. The command goes on; the copy stays until removed.
void ReportRecoveryCopies(const std::string& path, std::ostream& err) {
    for (const std::string& copy : FindRecoveryCopies(path)) {
        err << kProgram << ": a save of " << path
            << " was interrupted; its earlier content was kept in " << copy << '\n';
    }
}

// As in the editor: only an existing file gets a backup, an existing .bak is kept, and a failed
// backup does not stop the save.
void BackUp(const std::string& path) {
    if (FileExists(path)) MakeBackup(path, path + ".bak");
}

bool IsAscii(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return (c & 0x80) == 0; });
}

// Writes the document where the command line says, making the backup first when asked for.
class TSaver {
public:
    TSaver(TMemIniFile& doc, const TCommandLine& line, TOutputTarget target, std::ostream& out)
        : FDoc(doc), FLine(line), FTarget(std::move(target)), FOut(out) {}

    // Whether the result goes to a stream or device, which gets it even when nothing changed.
    bool Streams() const { return FTarget.Kind != TTargetKind::File; }

    void Save() {
        if (FLine.DryRun) return;
        switch (FTarget.Kind) {
            case TTargetKind::File:
                SaveFile();
                return;
            case TTargetKind::Stdout:
                // A failing standard output is reported once, at the end.
                FDoc.WriteText([this](std::string_view bytes) {
                    FOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                });
                FOut.flush();
                return;
            case TTargetKind::Descriptor:
                FOut.flush();
                WriteTo(FTarget.Fd);
                return;
            case TTargetKind::Device: {
                FOut.flush();
                const int fd = ::open(FTarget.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
                if (fd < 0) throw EFCreateError(FTarget.Path, errno);
                try {
                    WriteTo(fd);
                } catch (...) {
                    ::close(fd);
                    throw;
                }
                if (::close(fd) != 0) throw EWriteError(errno);
                return;
            }
        }
    }

private:
    void SaveFile() {
        if (FLine.Backup && !FBackupTried) {
            FBackupTried = true;
            BackUp(FDoc.Path());
        }
        FDoc.Save();
    }

    void WriteTo(int fd) {
        TOutputBuffer buffer(fd);
        FDoc.WriteText([&buffer](std::string_view bytes) { buffer.Append(bytes); });
        if (!buffer.Flush()) throw EWriteError(errno);
    }

    TMemIniFile& FDoc;
    const TCommandLine& FLine;
    const TOutputTarget FTarget;
    std::ostream& FOut;
    bool FBackupTried = false;
};

// Whether FILE stands for standard input: "-" or a name such as /dev/stdin.
bool ReadsStandardInput(const std::string& file) {
    return file == "-" || DescriptorAlias(file) == 0;
}

// The document of FILE: standard input read whole, or the file through the engine (a missing
// one is empty, or an error with --existing). With --output the document is pointed there.
TMemIniFile OpenDocument(const TCommandLine& line, std::istream& in) {
    const std::string& file = line.Operands[0];
    const bool standardInput = ReadsStandardInput(file);
    if (line.Existing && !standardInput) {
        struct stat st {};
        const int missing = ::stat(file.c_str(), &st) != 0 ? errno
                            : S_ISDIR(st.st_mode)          ? EISDIR
                                                           : 0;
        if (missing != 0) {
            throw TRefusal{Format("Cannot open file %s: %s", {file, std::strerror(missing)})};
        }
    }
    TMemIniFile doc(standardInput ? std::string() : file);
    doc.SetHashComments(line.HashComments);
    if (standardInput) doc.LoadFromText(ReadAll(in));
    if (line.Output) doc.ChangePath(*line.Output, false);
    // Saving keeps the file's layout unless asked for the editor's format.
    doc.SetKeepLayout(!line.EditorFormat);
    return doc;
}

// Where the result goes: --output, else FILE itself (standard output when FILE is standard
// input).
TOutputTarget TargetOf(const TCommandLine& line) {
    const std::string& file = line.Operands[0];
    if (line.Output) return ResolveTarget(*line.Output);
    return ResolveTarget(ReadsStandardInput(file) ? std::string("-") : file);
}

// Takes the lock of the file the command writes (FILE, or OUT with --output) before FILE is
// read; the caller holds it until the new file is in place, so two writers never both work from
// the same old content. Waits up to --wait for another holder. Streams and devices, written as
// they are, take no lock.
void LockTarget(TFileLock& lock, const TCommandLine& line, const TOutputTarget& target) {
    if (target.Kind != TTargetKind::File) return;
    lock.Take(target.Path, line.Wait);
}

// Whether a script has a command that changes the document or writes it.
bool ScriptWrites(const TBatchScript& script) {
    const std::vector<TBatchCommand>& commands = script.Commands();
    return std::any_of(commands.begin(), commands.end(), [](const TBatchCommand& command) {
        return command.Command->Kind == kWriting;
    });
}

// Writes FILE's text with edit straight into the file the command writes (FILE, or --output),
// a block at a time, without reading the document in; planned sees the plan before the write.
// False when it is left to the document: a dry run, --existing's check, a stream or device, a
// file that is not read as its bytes, an in-place save.
bool WriteFileStreamed(const TCommandLine& line, const TOutputTarget& target,
                       const TStreamedEdit& edit,
                       const std::function<void(const TStreamedWrite&)>& planned = nullptr) {
    const std::string& file = line.Operands[0];
    if (line.DryRun || line.Existing || target.Kind != TTargetKind::File ||
        ReadsStandardInput(file)) {
        return false;
    }
    const std::string& path = line.Output ? *line.Output : file;
    return TStreamedWrite::WriteFile(
        file, path, edit,
        [&line, &path] {
            if (line.Backup) BackUp(path);
        },
        planned);
}

// A `set` of ASCII words, or `normalize`, written straight from the file (WriteFileStreamed):
// the bytes are the document's; a huge file costs a block of memory and one pass to plan. Words
// beyond ASCII are converted to the document's character set, which the document tells.
bool WriteStreamed(const TCommandLine& line, const std::vector<std::string>& given,
                   const TOutputTarget& target) {
    const std::string_view name = line.Command->Name;
    const bool set = name == "set" && given.size() >= 3 && given.size() % 2 == 1;
    if (!set && !(name == "normalize" && given.empty())) return false;
    if (!std::all_of(given.begin(), given.end(), IsAscii)) return false;
    TStreamedEdit edit;
    edit.KeepLayout = set && !line.EditorFormat;
    edit.HashComments = line.HashComments;
    for (std::size_t i = 1; set && i + 1 < given.size(); i += 2)
        edit.Entries.push_back({given[0], given[i], given[i + 1]});
    return WriteFileStreamed(line, target, edit);
}

// A script of `set` and `get` lines of ASCII words, from a file to a file: run on the file's text
// as the streamed write plans it (a `get` prints the file's value, or the value an earlier `set`
// gave), then written straight from the file. What the script prints goes out once the file is
// written (or its write failed). False when it is left to the document.
bool RunBatchStreamed(const TCommandLine& line, const TBatchScript& script,
                      const TOutputTarget& target, std::ostream& out) {
    TStreamedEdit edit;
    edit.KeepLayout = !line.EditorFormat;
    edit.HashComments = line.HashComments;
    for (const TBatchCommand& command : script.Commands()) {
        const std::vector<std::string>& a = command.Args;
        if (!std::all_of(a.begin(), a.end(), IsAscii)) return false;
        if (command.Command->Name == "set") {
            edit.Entries.push_back({a[0], a[1], a[2]});
        } else if (command.Command->Name == "get") {
            edit.Lookups.push_back({a[0], a[1], {}});
        } else {
            return false;
        }
    }
    if (edit.Entries.empty()) return false;
    std::ostringstream printed;
    const auto run = [&](const TStreamedWrite& write) {
        std::function<std::string(std::string_view)> shown;
        if (!line.Raw && !write.TextIsUtf8()) {
            shown = [](std::string_view bytes) { return ToShown(TWordCoding::Windows1252, bytes); };
        }
        TCommandOutput output(printed, shown, true);
        // The values the script's sets gave, by section and key with letter case folded.
        std::map<std::pair<std::string, std::string>, std::string> set;
        for (const TBatchCommand& command : script.Commands()) {
            const std::vector<std::string>& a = command.Args;
            const auto key = std::make_pair(UpperCase(a[0]), UpperCase(a[1]));
            if (command.Command->Name == "set") {
                set[key] = a[2];
                continue;
            }
            std::string value;
            const auto given = set.find(key);
            const bool has = given != set.end() ? (value = given->second, true)
                                                : write.FileValue(a[0], a[1], value);
            if (has) {
                output.Text(value);
            } else if (a.size() >= 3) {
                output.Given(a[2]);
            }
        }
    };
    bool written = false;
    try {
        written = WriteFileStreamed(line, target, edit, run);
    } catch (...) {
        out << printed.str();
        throw;
    }
    if (written) out << printed.str();
    return written;
}

int RunBatch(const TCommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
    if (ReadsStandardInput(line.Operands[0])) {
        throw TUsageError{"batch reads its commands from standard input, so FILE cannot be -"};
    }
    TBatchScript script;
    std::string error;
    script.SetHashComments(line.HashComments);
    if (!script.Parse(ReadAll(in), error)) {
        err << kProgram << ": " << error << '\n';
        return CliError;
    }
    const TOutputTarget target = TargetOf(line);
    TFileLock lock;
    if (!line.DryRun && ScriptWrites(script)) LockTarget(lock, line, target);
    if (!ReadsStandardInput(line.Operands[0])) ReportRecoveryCopies(line.Operands[0], err);
    if (RunBatchStreamed(line, script, target, out)) return CliOk;
    TMemIniFile doc = OpenDocument(line, in);
    const TWordCoding coding = ChooseCoding(doc, line.Raw);
    const bool converted = script.ConvertWords(
        [coding](std::string_view role, std::string& word, std::string& reason) {
            std::string bytes;
            if (!ToDocument(coding, role, word, bytes, reason)) return false;
            word = std::move(bytes);
            return true;
        },
        error);
    if (!converted) throw TRefusal{error};
    TBatchRunOptions options;
    if (coding == TWordCoding::Windows1252) {
        options.Shown = [coding](std::string_view bytes) { return ToShown(coding, bytes); };
    }
    options.RequireSections = line.Existing;
    TSaver saver(doc, line, target, out);
    if (script.Run(
            doc, out, [&saver] { saver.Save(); }, options) ||
        saver.Streams()) {
        saver.Save();
    }
    return CliOk;
}

// Runs one command of the command line as a batch of that one command would run it, but for
// the framing: what it prints is not escaped, a missing key can end in CliNotFound, and a
// writing command saves (when it changed the document, or always to --output and streams).
int RunCommand(const TCommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
    const TCliCommand& command = *line.Command;
    if (command.Kind == kScript) return RunBatch(line, in, out, err);

    const std::vector<std::string>& a = line.Operands;
    const std::vector<std::string> given(a.begin() + 1, a.end());
    const std::string refusal = RefuseStoredWords(command, given, line.HashComments);
    if (!refusal.empty()) throw TRefusal{refusal};
    const TOutputTarget target = TargetOf(line);
    TFileLock lock;
    if (ChangesFile(command.Kind) && !line.DryRun) LockTarget(lock, line, target);
    if (!ReadsStandardInput(a[0])) ReportRecoveryCopies(a[0], err);
    if (WriteStreamed(line, given, target)) return CliOk;
    TMemIniFile doc = OpenDocument(line, in);
    // The section, key and value words as the document's bytes; the others as given.
    std::vector<std::string> words = given;
    const std::size_t texts =
        command.MorePairs ? given.size() : std::min(TextWordCount(command), given.size());
    // The document's character set matters only to words beyond ASCII and to the texts printed;
    // telling it reads every line, which a write of ASCII words does without.
    // replace reads its texts as characters: "." is one character of either set.
    bool ascii = command.Kind != kPrinting && command.Kind != kReplacing;
    for (std::size_t i = 0; i < texts && ascii; ++i)
        ascii = IsAscii(given[i]);
    const TWordCoding coding = ascii ? TWordCoding::Bytes : ChooseCoding(doc, line.Raw);
    for (std::size_t i = 0; i < texts; ++i) {
        std::string error;
        if (!ToDocument(coding, TextWordRole(i), given[i], words[i], error)) {
            throw TRefusal{error};
        }
    }
    if (line.Existing && texts > 0 && !HasSection(doc, words[0])) {
        throw TRefusal{
            Format("section '%s' not found in %s",
                   {EscapeText(a[1]), ReadsStandardInput(a[0]) ? "standard input" : a[0]})};
    }
    std::function<std::string(std::string_view)> shown;
    if (coding == TWordCoding::Windows1252) {
        shown = [coding](std::string_view bytes) { return ToShown(coding, bytes); };
    }
    TSaver saver(doc, line, target, out);
    TCommandOutput output(out, shown, false);
    const std::function<void()> save = [&saver] { saver.Save(); };
    TReplaceRequest replace;
    if (command.Kind == kReplacing) {
        replace.Flags = InitSearchFlags();
        if (line.Places) {
            const TSearchFlags places = ParsePlaces(*line.Places);
            replace.Flags.InSection = places.InSection;
            replace.Flags.InKey = places.InKey;
            replace.Flags.InValue = places.InValue;
        }
        replace.Flags.Regex = line.Regex;
        replace.Flags.CaseSensitive = line.CaseSensitive;
        replace.Flags.WholeWord = line.WholeWord;
        replace.Coding = coding;
        replace.DryRun = line.DryRun;
        replace.Report = &err;
    }
    // The step keeps a view of the format: the text lives here, not in a temporary.
    const std::string format = line.Format.value_or("");
    TCommandStep step{doc,  words,  0,        output,      line.Existing,
                      save, format, line.Raw, line.DryRun, &in};
    step.MergeInto = line.MergeInto;
    step.Replace = &replace;
    const TStepResult result = command.Run(step);
    output.Flush();
    if (result == TStepResult::KeyMissing && !step.Missing.empty()) {
        err << kProgram << ": " << step.Missing << '\n';
    }
    // Nothing to delete leaves FILE as it is; --output and streams still get the document.
    if (ChangesFile(command.Kind) &&
        (result == TStepResult::Changed || line.Output || saver.Streams())) {
        saver.Save();
    }
    return result == TStepResult::KeyMissing || result == TStepResult::Differs ? CliNotFound
                                                                               : CliOk;
}

}  // namespace

std::string CliUsage() {
    return R"(Usage: dazirever-cli COMMAND [OPT] FILE [ARGUMENTS]
       dazirever-cli --help | --version
Reads and changes INI files with the engine of the Daz Irever editor.

Commands:
)" + CommandLineUsage() +
           R"(
A missing FILE reads as an empty document (an error with --existing). Saving keeps the
file's layout: comments, blank lines, the text before the first section, spacing, line ends,
a byte-order mark and UTF-16 stay as they are, and only the lines an edit touches change.
--editor-format (and normalize) write the editor's format instead, which drops comments, blank
lines and the text before the first section. Both read back as the same document.

OPT (between COMMAND and FILE; -- ends them), each with an example:
)" + OptionUsage() +
           R"(
Refused words: words that would not read back as written are refused, exit 2, the file
untouched: a key that starts with ';' or '[' or holds '=', a CR or LF in any word, blanks
(bytes up to 0x20) at either end of a word, an empty section name.
  dazirever-cli set app.ini Main ';k' v    -> key ';k' cannot be stored: ...

Streams: FILE - reads standard input; a writing command then prints its result on standard
output. Standard output, and any OUT or FILE that is not a regular file (a pipe, a FIFO,
/dev/stdout, a device), get the bytes written straight to them: no temporary file, no
rename, no lock, and a ">>" redirect keeps appending. Otherwise FILE must be a regular file.
  dazirever-cli set - Main port 81 <old.ini >new.ini

Text: arguments are UTF-8. A file that is not valid UTF-8 is Windows-1252 text, as the
editor shows it: words are converted to it before they are looked up or stored, and printed
words back to UTF-8; a character it cannot hold is refused. --raw passes bytes unchanged.
  dazirever-cli set legacy.ini Stadt name Düsseldorf    (stores the byte 0xFC for the ü)

Errors: one line on standard error, ending in the system's reason where there is one.
  dazirever-cli: Cannot create file /etc/app.ini: Permission denied

Replace: every match of FIND in the section names, keys and values (as --in says) becomes
REPLACEMENT; letter case is ignored unless --case. A renamed section keeps its place and lines,
a renamed key its line. Prints "N replacements" on standard error (exit 0, also when nothing
matched). A bad regular expression, a result that would not read back as written, or a key or
section renamed onto another one in its place changes nothing and exits 2.
  dazirever-cli replace --in values app.ini /usr/lib /opt/lib
  dazirever-cli replace --dry-run --regex app.ini 'v(\d+)' 'version \1'
      -> [Main] name: v2 -> version 2

Comments: enable, disable and comments work on the lines as they stand, and enable and
disable always keep the layout, changing only their one line. A commented-out line is a
comment that reads as an entry once its marker is gone (";extension=curl", with
--hash-comments also "# port = 3306"); enable removes the marker and the blanks after it.
disable puts the marker of the section's nearest commented-out line before the entry's text
(";" without one, "#" with --hash-comments). comments prints the comment lines directly above
the line (or above the section's header: the end of the previous section, or the text before
the first), markers stripped; commented-out lines are not among them.
  dazirever-cli enable php.ini PHP extension curl
  dazirever-cli disable --hash-comments my.cnf mysqld bind-address

A writing command holds a lock on the file it writes (flock on the file, or on its folder while
the file does not exist) from before it reads FILE until the new file is in place; a killed
holder's lock goes with it.

Batch: one command a line, words separated by TAB; empty lines are skipped. Inside a word
\\, \t, \n, \r and \xHH stand for a backslash, TAB, LF, CR and the byte HH.
)" + BatchUsage() +
           R"(Printed texts use the same escapes (and \xHH for other bytes below 0x20 and 0x7F), one a
line. The whole script is checked before anything runs: an unknown command, a wrong number
of words or a refused word changes nothing and exits 2 naming the line. The file is saved at
the end when something changed since the last save (never with --dry-run). With --existing a
command naming a missing section stops the batch (exit 2).
  printf 'set\tMain\tport\t81\nget\tMain\tport\t-\n' | dazirever-cli batch app.ini

Formats (--format F): dump prints ini unless told, sections, keys, lines and get print as
before unless told. A repeated section name stands for its last section.
  ini    the entries as INI text: [S] then key=value lines, a blank line between sections
  lines  [S] key = value, one entry a line
  sh     key='value' lines for a POSIX shell's eval: values single-quoted, ' written as '\'';
         a key that is no shell name ([A-Za-z_][A-Za-z0-9_]*) has every other byte made _,
         and a _ put before a leading digit; dump of every section puts the section (mapped
         the same way) and __ in front: Main__port='81'. sections and keys print one
         set -- 'name' ... line, which sets the positional parameters.
  json   sections as objects, keys as members, a repeated key as an array of its values;
         sections and keys an array of names, get a string. UTF-8: Windows-1252 files are
         converted; with --raw, bytes that are not UTF-8 are refused (exit 2).
  vars=$(dazirever-cli dump --format sh app.ini Main); eval "$vars"; echo "$port"

Diff: compares the documents by section and key; layout, comments and the order of
sections and keys do not count, the order of a repeated key's lines does (the i-th line of a
key against the i-th). Names ignore ASCII letter case; a repeated section is the last one.
One line a difference: FILE's sections in its order, then those only in OTHER:
  [S] key: 'old' -> 'new'    the value differs      +[S] key = value   key only in OTHER
  -[S] key                   key only in FILE       +[S] / -[S]        section only in one,
                                                                       then each of its keys
--format json prints an array of {"change", "section", "key", "old", "new"} objects, change
being changed, added, removed, section-added or section-removed.
  dazirever-cli diff old.ini new.ini

Exit status:
  0  done
  1  get found no such key and had no DEFAULT; with --existing also del of a missing key;
     diff found differences; enable, disable or comments found no such line (a message
     says which)
  2  usage error, refused word, bad regular expression, missing FILE or section with
     --existing, file error, or the file stayed locked by another program; the file is left
     as it was
)";
}

std::string CliVersion() {
    return std::string(kProgram) + " " + std::string(ProgramVersion()) + "\n" + EngineBuild() +
           "\n";
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    try {
        const TCommandLine line = ParseCommandLine(args);
        if (line.Help || line.Version) {
            out << (line.Help ? CliUsage() : CliVersion());
            out.flush();
            return out ? CliOk : CliError;
        }
        const int status = RunCommand(line, in, out, err);
        out.flush();
        if (!out) {
            err << kProgram << ": cannot write to standard output\n";
            return CliError;
        }
        return status;
    } catch (const TUsageError& e) {
        err << kProgram << ": " << e.Message << " (see " << kProgram << " --help)\n";
    } catch (const TRefusal& e) {
        err << kProgram << ": " << e.Message << '\n';
    } catch (const EStreamError& e) {
        // File errors end in the system's reason: "Cannot create file x: Permission denied".
        err << kProgram << ": " << e.Message();
        if (e.SystemError() != 0) err << ": " << std::strerror(e.SystemError());
        err << '\n';
    } catch (const Exception& e) {
        err << kProgram << ": " << e.Message() << '\n';
    } catch (const std::bad_alloc&) {
        err << kProgram << ": out of memory\n";
    }
    return CliError;
}
