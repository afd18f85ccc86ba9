#pragma once
// Where the program finds itself and keeps its files. Folders are returned with a trailing "/".

#include <string>
#include <vector>

// The full path of the running executable (/proc/self/exe); empty when the system cannot tell.
std::string ExecutablePath();

// The folder of ExecutablePath() with a trailing "/"; empty when the path is unknown.
std::string ExecutableDir();

// The per-user folder of the program: $XDG_CONFIG_HOME/DazIrever/ when that variable holds an
// absolute path, else ~/.config/DazIrever/ (home from $HOME, else the password database).
// Nothing is created. Empty when no home folder can be found.
std::string UserConfigDir();

// The per-user folder for state that must outlive a crash (recovery copies of files being
// saved): $XDG_STATE_HOME/DazIrever/ when that variable holds an absolute path, else
// ~/.local/state/DazIrever/. Nothing is created. Empty when no home folder can be found.
std::string UserStateDir();

// Creates dir and any missing folders above it (new ones with mode 0700). True when dir exists
// as a folder afterwards.
bool ForceDirectories(const std::string& dir);

// The folder for Options.ini and tmp.ini: exeDir for portable use when nobody else can place
// files there (IsPrivateFolder: owned by this user or root, writable by neither group nor
// others), this process may write into it, and neither file there is a symbolic link owned by
// someone else; otherwise configDir, created when missing. Both come back with a trailing "/";
// an empty exeDir counts as not writable. Creating configDir is best effort: a folder that
// cannot be made shows up later as the error of the first file written there.
std::string ChooseSettingsDir(const std::string& exeDir, const std::string& configDir);

// Whether exeDir is the folder of an installed program: our desktop entry is installed in
// ../share/applications/ beside it (as in /usr/bin and /usr/share).
bool IsInstalledProgramDir(const std::string& exeDir);

// ChooseSettingsDir(ExecutableDir(), UserConfigDir()); for an installed program always
// UserConfigDir().
std::string SettingsDir();

// The user's folder for settings: $XDG_CONFIG_HOME when that variable holds an absolute path,
// else ~/.config/ (home from $HOME, else the password database). Empty without a home folder.
std::string UserConfigHome();

// The user's folder for data files: $XDG_DATA_HOME when absolute, else ~/.local/share/.
std::string UserDataHome();

// The system's data folders in order of preference: the absolute entries of $XDG_DATA_DIRS,
// else /usr/local/share/ and /usr/share/.
std::vector<std::string> SystemDataDirs();
