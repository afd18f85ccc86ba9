#pragma once
// TAssociation: registers the editor, for the current user, as the program that opens files of
// a chosen extension, and withdraws that registration. FileAssociation is the program's one
// instance, made at start-up.

#include <memory>
#include <string>
#include <string_view>

#include "settings/DesktopAssociation.h"

class TAssociation final {
public:
    // For the running executable, the current user's registry store and desktop.
    TAssociation();
    // For the executable exePath and the registry store file registryStore only (tests, tools).
    TAssociation(std::string exePath, std::string registryStore);
    // The same, and the desktop's files at places (run starts the database update programs).
    TAssociation(std::string exePath, std::string registryStore, TDesktopPlaces places,
                 TDesktopAssociation::TRunner run);
    ~TAssociation();

    // Registers (enable) or unregisters the extension ext, given without its leading "." and
    // used exactly as passed. Registering writes the open command into the program's
    // Applications key and names the program in the extension's FileExts key; unregistering
    // deletes the program's Applications key (shared by all extensions) and empties the
    // extension's "Application" value. Keys that cannot be opened are skipped silently;
    // ERegistryException "Failed to set data for '%s'" when a value cannot be written, and
    // ERegistryException when the registry store cannot be read. Then, in the same step, the
    // desktop is told (TDesktopAssociation), where one was given.
    void Associate(std::string_view ext, bool enable);

private:
    std::string FCommandLine;
    std::string FApplicationKey;
    std::string FExtensionKey;
    std::string FExeName;
    std::string FCommandSubKey;
    std::string FRegistryStore;
    std::unique_ptr<TDesktopAssociation> FDesktop;
};

// The global instance, present between CreateGlobalAssociation and DestroyGlobalAssociation.
extern std::unique_ptr<TAssociation> FileAssociation;

// Creates FileAssociation for the running executable (replacing any earlier one).
void CreateGlobalAssociation();
// Destroys FileAssociation; nothing is written.
void DestroyGlobalAssociation();
