#pragma once
// TAssociation: registers the editor, for the current user, as the program that opens files of
// a chosen extension, and withdraws that registration. FileAssociation is the program's one
// instance, made at start-up.

#include <memory>
#include <string>
#include <string_view>

class TAssociation final {
public:
    // For the running executable and the current user's registry store.
    TAssociation();
    // For the executable exePath and the registry store file registryStore (tests, tools).
    TAssociation(std::string exePath, std::string registryStore);

    // Registers (enable) or unregisters the extension ext, given without its leading "." and
    // used exactly as passed. Registering writes the open command into the program's
    // Applications key and names the program in the extension's FileExts key; unregistering
    // deletes the program's Applications key (shared by all extensions) and empties the
    // extension's "Application" value. Keys that cannot be opened are skipped silently;
    // ERegistryException "Failed to set data for '%s'" when a value cannot be written, and
    // ERegistryException when the registry store cannot be read.
    void Associate(std::string_view ext, bool enable);

private:
    std::string FCommandLine;
    std::string FApplicationKey;
    std::string FExtensionKey;
    std::string FExeName;
    std::string FCommandSubKey;
    std::string FRegistryStore;
};

// The global instance, present between CreateGlobalAssociation and DestroyGlobalAssociation.
extern std::unique_ptr<TAssociation> FileAssociation;

// Creates FileAssociation for the running executable (replacing any earlier one).
void CreateGlobalAssociation();
// Destroys FileAssociation; nothing is written.
void DestroyGlobalAssociation();
