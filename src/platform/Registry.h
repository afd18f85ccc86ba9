#pragma once
// TRegistry: the per-user registry stand-in. A tree of keys below one root (the current user's
// key); each key holds named string values, the empty name being its default value. Key and value
// names compare with ASCII letters folded and keep the spelling they were created with; key paths
// use "\" between key names. Names and values are opaque bytes: they never become file-system
// paths and any text round-trips.
//
// The whole tree lives in one store file, read afresh by every operation and replaced safely
// (temporary file + rename) by every change, so several registry objects, or processes, see each
// other's changes. A change holds the store file's lock (TFileLock) from its read to its write,
// so changes from several processes never undo each other; a lock held elsewhere for longer than
// the default wait fails the change as a store that cannot be written does. A missing store file is
// an empty tree; a store file that cannot be read or parsed raises ERegistryException naming the
// file and is never replaced.
//
// Store file format (text, LF line ends): the first line is "DazIrever registry store 1"; then
// one line per key, parents first:  key "Name1" "Name2" ...  (the full path, one quoted name per
// level), each followed by its values:  value "Name" "Data". Inside quotes "\\" is a backslash,
// "\"" a quotation mark and "\xHH" any byte; bytes below 0x20, 0x7F and bytes of 0x80 and above
// are always written as "\xHH". Empty lines and lines starting with "#" are ignored.

#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

// Registry failures ("Failed to set data for '%s'", a store that cannot be read or parsed).
class ERegistryException final : public Exception {
    using Exception::Exception;
};

// UserConfigDir() + "registry.txt"; empty when there is no home folder.
std::string DefaultRegistryStorePath();

class TRegistry final {
public:
    // The current user's store at DefaultRegistryStorePath().
    TRegistry();
    // The store kept in storePath; the file and its folder are created on the first change.
    explicit TRegistry(std::string storePath);
    // Closes the current key.
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Makes path (below the root) the current key, closing the previous one; with canCreate a
    // missing key is created together with any missing keys above it. False, with the previous
    // key still current, when path is malformed (an empty name, as in "a\\b" or "a\"), does not
    // exist without canCreate, or cannot be created. The empty path is the root itself.
    bool OpenRegKey(std::string_view path, bool canCreate);

    // Sets the string value name (the empty name: the default value) of the current key.
    // ERegistryException "Failed to set data for '%s'" when no key is open, the key no longer
    // exists or the store cannot be written.
    void WriteRegString(std::string_view name, std::string_view value);

    // Whether path names an existing key. The current key does not change.
    bool RegKeyExists(std::string_view path);

    // Deletes path with all keys below it. False when the key does not exist, is the root, or
    // the store cannot be written.
    bool DeleteRegKey(std::string_view path);

    // Closes the current key, if one is open.
    void CloseRegKey();

    const std::string& StorePath() const { return FStorePath; }

private:
    std::string FStorePath;
    std::vector<std::string> FCurrentKey;  // key names from the root down
    bool FKeyOpen = false;
};
