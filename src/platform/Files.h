// Stands in for the program's folder: data files are found under the data directory, with paths
// written as in the game code ("TextFile\ConfigFile.skr"): backslashes are separators and every
// path component is matched case-insensitively.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The data directory: TELLURIVAN_DATA, else the setting "data", else "data" beside the executable.
const std::string& DataDirectory();
// Tests point the client at a fixture folder; an empty path goes back to the default.
void SetDataDirectory(const std::string& dir);

// The real path of a game path inside the data directory. Components that exist are matched
// case-insensitively; those that do not exist are kept as written (so a new file can be made).
// Absolute paths are taken as they are.
std::string ResolveDataPath(const char* gamePath);

// fopen on the resolved path.
std::FILE* OpenDataFile(const char* gamePath, const char* mode);

bool DataFileExists(const char* gamePath);

// The folder of the running executable.
std::string ExecutableDirectory();

// Makes `dir` and every missing folder above it (mode 0700); one that cannot be made is left.
void MakeFolders(const std::string& dir);

// The client's log file: the setting "log", else $XDG_STATE_HOME/tellurivan/TV.log, else
// ~/.local/state/tellurivan/TV.log. The folder of the default place is made when missing.
std::string LogFilePath();

}  // namespace platform
