#pragma once
// Where the program finds itself and keeps its files. Folders are returned with a trailing "/".

#include <string>

// The full path of the running executable (/proc/self/exe); empty when the system cannot tell.
std::string ExecutablePath();

// The folder of ExecutablePath() with a trailing "/"; empty when the path is unknown.
std::string ExecutableDir();

// The per-user folder of the program: $XDG_CONFIG_HOME/DazIrever/ when that variable holds an
// absolute path, else ~/.config/DazIrever/ (home from $HOME, else the password database).
// Nothing is created. Empty when no home folder can be found.
std::string UserConfigDir();

// Creates dir and any missing folders above it (new ones with mode 0700). True when dir exists
// as a folder afterwards.
bool ForceDirectories(const std::string& dir);

// The folder for Options.ini and tmp.ini: exeDir when it is a folder this process may write
// into (portable use), else configDir, created when missing. Both come back with a trailing "/";
// an empty exeDir counts as not writable. Creating configDir is best effort: a folder that cannot
// be made shows up later as the error of the first file written there.
std::string ChooseSettingsDir(const std::string& exeDir, const std::string& configDir);

// ChooseSettingsDir(ExecutableDir(), UserConfigDir()).
std::string SettingsDir();
