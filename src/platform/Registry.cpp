#include "platform/Registry.h"

#include <memory>
#include <utility>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/TextEscape.h"
#include "base/TextRules.h"
#include "platform/AppPaths.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/PathRules.h"

namespace {

constexpr std::string_view kStoreHeader = "DazIrever registry store 1";
// A quoted text of the store: backslash and quotation mark after a backslash, every byte that is
// not printable ASCII as \xHH, so a text is one line of plain ASCII.
constexpr TEscapeStyle kStoreEscapes{
    "\\\\\"\"", [](unsigned char byte) { return byte < 0x20 || byte >= 0x7F; }};
// Deeper paths are refused (the limit of the system this stands in for), which also bounds the
// recursion over the tree.
constexpr std::size_t kMaxKeyDepth = 512;

using TKeyPath = std::vector<std::string>;

struct TRegValue {
    std::string Name;
    std::string Data;
};

// One key of the tree with its values and sub-keys, both in creation order.
struct TRegNode {
    std::string Name;
    std::vector<TRegValue> Values;
    std::vector<std::unique_ptr<TRegNode>> SubKeys;

    TRegNode* Child(std::string_view name) const {
        for (const auto& sub : SubKeys) {
            if (SameText(sub->Name, name)) return sub.get();
        }
        return nullptr;
    }

    TRegNode& AddChild(std::string_view name) {
        SubKeys.push_back(std::make_unique<TRegNode>());
        SubKeys.back()->Name = std::string(name);
        return *SubKeys.back();
    }

    void SetValue(std::string_view name, std::string_view data) {
        for (TRegValue& value : Values) {
            if (SameText(value.Name, name)) {
                value.Data = std::string(data);
                return;
            }
        }
        Values.push_back({std::string(name), std::string(data)});
    }
};

// Splits a key path at "\". One leading "\" is allowed (the path starts at the root either way);
// any other empty name, a trailing "\" included, makes the path malformed (false).
bool SplitKeyPath(std::string_view path, TKeyPath& names) {
    names.clear();
    if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    if (path.empty()) return true;
    for (;;) {
        const std::size_t slash = path.find('\\');
        const std::string_view name = path.substr(0, slash);
        if (name.empty() || names.size() == kMaxKeyDepth) return false;
        names.emplace_back(name);
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

TRegNode* FindKey(TRegNode& root, const TKeyPath& names) {
    TRegNode* node = &root;
    for (const std::string& name : names) {
        node = node->Child(name);
        if (node == nullptr) return nullptr;
    }
    return node;
}

// ---- store file ----

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    AppendEscapedText(out, text, kStoreEscapes);
    out += '"';
}

void AppendNode(std::string& out, const TRegNode& node, TKeyPath& path) {
    if (!path.empty()) {
        out += "key";
        for (const std::string& name : path) {
            out += ' ';
            AppendQuoted(out, name);
        }
        out += '\n';
    }
    for (const TRegValue& value : node.Values) {
        out += "value ";
        AppendQuoted(out, value.Name);
        out += ' ';
        AppendQuoted(out, value.Data);
        out += '\n';
    }
    for (const auto& sub : node.SubKeys) {
        path.push_back(sub->Name);
        AppendNode(out, *sub, path);
        path.pop_back();
    }
}

std::string StoreText(const TRegNode& root) {
    std::string out(kStoreHeader);
    out += '\n';
    TKeyPath path;
    AppendNode(out, root, path);
    return out;
}

// Reads one quoted text at the start of line (after blanks) into text and removes it from line.
// Returns an empty reason on success, else what is wrong.
std::string_view ReadQuoted(std::string_view& line, std::string& text) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (line.empty() || line.front() != '"') return "quoted text expected";
    text.clear();
    std::size_t i = 1;
    for (;;) {
        if (i >= line.size()) return "missing closing quotation mark";
        const char c = line[i];
        if (c == '"') break;
        if (c != '\\') {
            text += c;
            ++i;
            continue;
        }
        char byte = 0;
        switch (ReadEscape(line, i, kStoreEscapes, byte)) {
            case TEscapeRead::Ok:
                text += byte;
                break;
            case TEscapeRead::Unfinished:
                return "missing closing quotation mark";
            case TEscapeRead::BadHex:
            case TEscapeRead::Unknown:
                return "bad escape sequence";
        }
    }
    line.remove_prefix(i + 1);
    return {};
}

[[noreturn]] void RaiseDamaged(const std::string& path, std::size_t lineNo,
                               std::string_view reason) {
    throw ERegistryException(Format("The registry store %s is damaged at line %d: %s",
                                    {path, static_cast<long long>(lineNo), reason}));
}

// Parses the store text into root; raises ERegistryException on the first malformed line.
void ParseStore(const std::string& path, std::string_view text, TRegNode& root) {
    if (text.empty()) return;  // a zero-byte file holds nothing to lose
    TRegNode* current = &root;
    std::size_t lineNo = 0;
    std::string name;
    std::string data;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1) {
            if (line != kStoreHeader) RaiseDamaged(path, lineNo, "not a registry store");
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        std::string_view reason;
        if (line.starts_with("key ")) {
            line.remove_prefix(4);
            current = &root;
            std::size_t depth = 0;
            do {
                if (++depth > kMaxKeyDepth) RaiseDamaged(path, lineNo, "key path too deep");
                reason = ReadQuoted(line, name);
                if (!reason.empty()) RaiseDamaged(path, lineNo, reason);
                if (name.empty()) RaiseDamaged(path, lineNo, "empty key name");
                if (name.find('\\') != std::string::npos)
                    RaiseDamaged(path, lineNo, "key name holds a backslash");
                TRegNode* child = current->Child(name);
                current = child != nullptr ? child : &current->AddChild(name);
            } while (line.find_first_not_of(" \t") != std::string_view::npos);
        } else if (line.starts_with("value ")) {
            line.remove_prefix(6);
            reason = ReadQuoted(line, name);
            if (reason.empty()) reason = ReadQuoted(line, data);
            if (reason.empty() && line.find_first_not_of(" \t") != std::string_view::npos) {
                reason = "unexpected text after the value";
            }
            if (!reason.empty()) RaiseDamaged(path, lineNo, reason);
            current->SetValue(name, data);
        } else {
            RaiseDamaged(path, lineNo, "unknown line");
        }
    }
}

// The store is used only where nobody else can place or replace it: in a folder of this user's
// own (or root's) that no one else may write to, and not as another user's link.
bool TrustedStore(const std::string& path) {
    return IsPrivateFolder(DirectoryOf(path)) && !IsForeignLink(path);
}

// The tree kept in the store file; a missing file gives an empty tree.
std::unique_ptr<TRegNode> LoadStore(const std::string& path) {
    auto root = std::make_unique<TRegNode>();
    TFileBytes bytes;
    const TReadResult read = ReadWholeFile(path, bytes);
    if (read == TReadResult::Ok && !TrustedStore(path)) {
        throw ERegistryException(Format("The registry store %s cannot be read", {path}));
    }
    switch (read) {
        case TReadResult::Missing:
            return root;
        case TReadResult::CannotOpen:
            throw ERegistryException(Format("The registry store %s cannot be read", {path}));
        case TReadResult::Ok:
            break;
    }
    ParseStore(path, std::string_view(bytes.Data.get(), bytes.Size), *root);
    return root;
}

// Takes the store file's lock for a change: from before the tree is read until the new file is
// in place, so that two processes changing the store never both start from the same old tree.
// The folder is made first, as the write needs it anyway. False when another holder kept it.
bool LockStore(const std::string& path, TFileLock& lock) {
    if (path.empty()) return true;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) ForceDirectories(path.substr(0, slash));
    return lock.Acquire(path, kDefaultLockWait) == TLockResult::Locked;
}

// Replaces the store file with the tree; false when it cannot be written.
bool SaveStore(const std::string& path, const TRegNode& root) {
    if (path.empty()) return false;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) ForceDirectories(path.substr(0, slash));
    if (!TrustedStore(path)) return false;
    const std::string text = StoreText(root);
    return ReplaceFileContent(path, text.size(), [&text](TOutputBuffer& out) {
               out.Append(text);
           }) == TWriteResult::Ok;
}

}  // namespace

std::string DefaultRegistryStorePath() {
    const std::string dir = UserConfigDir();
    return dir.empty() ? std::string() : dir + "registry.txt";
}

TRegistry::TRegistry() : TRegistry(DefaultRegistryStorePath()) {}

TRegistry::TRegistry(std::string storePath) : FStorePath(std::move(storePath)) {}

TRegistry::~TRegistry() {
    CloseRegKey();
}

bool TRegistry::OpenRegKey(std::string_view path, bool canCreate) {
    TKeyPath names;
    if (!SplitKeyPath(path, names)) return false;
    TFileLock lock;
    if (canCreate && !LockStore(FStorePath, lock)) return false;
    const std::unique_ptr<TRegNode> root = LoadStore(FStorePath);
    if (FindKey(*root, names) == nullptr) {
        if (!canCreate) return false;
        TRegNode* node = root.get();
        for (const std::string& name : names) {
            TRegNode* child = node->Child(name);
            node = child != nullptr ? child : &node->AddChild(name);
        }
        if (!SaveStore(FStorePath, *root)) return false;
    }
    CloseRegKey();
    FCurrentKey = std::move(names);
    FKeyOpen = true;
    return true;
}

void TRegistry::WriteRegString(std::string_view name, std::string_view value) {
    const auto fail = [name] {
        return ERegistryException(Format("Failed to set data for '%s'", {name}));
    };
    if (!FKeyOpen) throw fail();
    TFileLock lock;
    if (!LockStore(FStorePath, lock)) throw fail();
    const std::unique_ptr<TRegNode> root = LoadStore(FStorePath);
    TRegNode* key = FindKey(*root, FCurrentKey);
    if (key == nullptr) throw fail();
    key->SetValue(name, value);
    if (!SaveStore(FStorePath, *root)) throw fail();
}

bool TRegistry::RegKeyExists(std::string_view path) {
    TKeyPath names;
    if (!SplitKeyPath(path, names)) return false;
    const std::unique_ptr<TRegNode> root = LoadStore(FStorePath);
    return FindKey(*root, names) != nullptr;
}

bool TRegistry::DeleteRegKey(std::string_view path) {
    TKeyPath names;
    if (!SplitKeyPath(path, names) || names.empty()) return false;
    TFileLock lock;
    if (!LockStore(FStorePath, lock)) return false;
    const std::unique_ptr<TRegNode> root = LoadStore(FStorePath);
    const std::string leaf = names.back();
    names.pop_back();
    TRegNode* parent = FindKey(*root, names);
    if (parent == nullptr) return false;
    auto& subKeys = parent->SubKeys;
    for (auto it = subKeys.begin(); it != subKeys.end(); ++it) {
        if (SameText((*it)->Name, leaf)) {
            // The key and everything below it go in one replacement of the store file, so a
            // failure leaves all of it in place.
            subKeys.erase(it);
            return SaveStore(FStorePath, *root);
        }
    }
    return false;
}

void TRegistry::CloseRegKey() {
    FKeyOpen = false;
    FCurrentKey.clear();
}
