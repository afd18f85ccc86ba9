/*
 * Registers or withdraws the program as the opener of a file extension, first in a registry store
 * and then, where one was given, in the desktop's own files. The constructors work out every text
 * that depends only on the executable's path, so Associate adds just the extension and writes.
 * Both halves take the same extension and flag, and the registry half comes first.
 */
#include "settings/Association.h"

#include <utility>

#include "platform/AppPaths.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace {

constexpr std::string_view kApplicationsKey = "SOFTWARE\\Classes\\Applications\\";
// Ends in the dot, so the extension "ini" gives a key ending in "FileExts\.ini".
constexpr std::string_view kFileExtsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";

}  // namespace

std::unique_ptr<TAssociation> FileAssociation;

TAssociation::TAssociation()
    : TAssociation(ExecutablePath(), DefaultRegistryStorePath(), TDesktopPlaces::FromEnvironment(),
                   [](const std::string& program, const std::vector<std::string>& arguments) {
                       RunProgram(program, arguments);  // a missing program is skipped
                   }) {}

TAssociation::TAssociation(std::string exePath, std::string registryStore, TDesktopPlaces places,
                           TDesktopAssociation::TRunner run)
    : TAssociation(exePath, std::move(registryStore)) {
    // exePath is still whole here because the delegated constructor was given a copy; moving it
    // there would leave the desktop part an emptied path.
    FDesktop = std::make_unique<TDesktopAssociation>(std::move(exePath), std::move(places),
                                                     std::move(run));
}

TAssociation::~TAssociation() = default;

TAssociation::TAssociation(std::string exePath, std::string registryStore)
    : FRegistryStore(std::move(registryStore)) {
    // The path is quoted as well as %1: an unquoted path with blanks would let whatever reads
    // the command line start a different program.
    FCommandLine = "\"" + exePath + "\" \"%1\"";
    const std::size_t slash = exePath.rfind('/');
    // "/opt/app/edit" has its last slash at 8, so the name is "edit"; a path without a slash is
    // used whole.
    FExeName = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    FApplicationKey = std::string(kApplicationsKey) + FExeName;
    // Kept apart from FApplicationKey because registering opens the two joined, while
    // unregistering deletes the parent key.
    FCommandSubKey = "\\shell\\open\\command";
}

void TAssociation::Associate(std::string_view ext, bool enable) {
    {
        TRegistry registry(FRegistryStore);  // released on every path, closing any open key
        FExtensionKey = std::string(kFileExtsKey) + std::string(ext);
        if (enable) {
            if (registry.OpenRegKey(FApplicationKey + FCommandSubKey, true)) {
                registry.WriteRegString("", FCommandLine);
                registry.CloseRegKey();
            }
            if (registry.OpenRegKey(FExtensionKey, true)) {
                registry.WriteRegString("Application", FExeName);
                registry.CloseRegKey();
            }
        } else {
            if (registry.RegKeyExists(FApplicationKey)) registry.DeleteRegKey(FApplicationKey);
            if (registry.OpenRegKey(FExtensionKey, false))
                registry.WriteRegString("Application", "");
            registry.CloseRegKey();
        }
    }
    // Null after the two-argument constructor. An exception from the registry block above leaves
    // before this line, so the desktop is then not touched.
    if (FDesktop) FDesktop->Associate(ext, enable);
}

void CreateGlobalAssociation() {
    // The new instance is complete before the old one is destroyed, so a constructor that throws
    // leaves the old one in place.
    FileAssociation = std::make_unique<TAssociation>();
}

void DestroyGlobalAssociation() {
    FileAssociation.reset();
}
