#pragma once
// Small file helpers for tests: a temporary folder removed at the end, whole-file reads/writes,
// what a folder holds.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <unistd.h>

class TTempDir {
public:
    TTempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dazirever.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in dir other than the ones given: used to show that no temporary file was left.
inline int CountEntries(const std::string& dir) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++count;
    return count;
}

// What a folder holds, by name: "file " + its bytes, "link to " + its target, or "folder of N"
// (N entries). Empty when dir is no folder. Compared before and after a write, it shows that
// nothing else changed and no temporary file was left.
inline std::map<std::string, std::string> FolderListing(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> listing;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(dir, error))) return listing;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string path = entry.path().string();
        const fs::file_status status = fs::symlink_status(path);
        std::string& item = listing[entry.path().filename().string()];
        if (fs::is_symlink(status)) {
            item = "link to " + fs::read_symlink(path).string();
        } else if (fs::is_directory(status)) {
            item = "folder of " + std::to_string(FolderListing(path).size());
        } else {
            item = "file " + ReadBytes(path);
        }
    }
    return listing;
}
