/*
 * Turns the backslash paths of the game code into real paths on a case-sensitive disk, walking
 * down from the data directory and taking the spelling of each level from what the disk holds.
 * Opening a file and testing for one both go through that walk. The data directory is chosen on
 * first use and then kept behind a mutex, while the log path is worked out separately from a
 * setting or the environment.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/Settings.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_dataDir;
// While false, the next DataDirectory call chooses the folder afresh.
bool g_dataDirSet = false;

bool IsDirectory(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case; the exact name wins.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  if (Exists(dir + "/" + name)) return name;
  DIR* d = opendir(dir.c_str());
  // A directory that cannot be read gives the same answer as one without a match: the name as
  // written.
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

std::string ExecutableDirectory() {
  char buf[4096];
  // readlink adds no terminator, so one byte of the buffer is kept back for it.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  std::string p(buf);
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

const std::string& DataDirectory() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_dataDirSet) {
    std::string dir = Setting("data");
    if (dir.empty()) dir = ExecutableDirectory() + "/data";
    g_dataDir = dir;
    g_dataDirSet = true;
  }
  return g_dataDir;
}

void SetDataDirectory(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dataDir = dir;
  g_dataDirSet = !dir.empty();
}

std::string ResolveDataPath(const char* gamePath) {
  if (!gamePath) return DataDirectory();
  std::string path(gamePath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string base;
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    base = "";
    pos = 1;
    // An absolute path that exists as spelled skips the walk; otherwise it is matched level by
    // level from the root.
    if (Exists(path)) return path;
  } else {
    base = DataDirectory();
  }
  std::vector<std::string> parts;
  while (pos <= path.size()) {
    const std::size_t next = path.find('/', pos);
    const std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  std::string cur = base;
  for (const auto& part : parts) {
    const std::string dir = cur.empty() ? "/" : cur;
    // Below a missing folder nothing can be looked up, so the rest stays as written: with only
    // "TextFile" on disk, "textfile\New\a.skr" ends in "TextFile/New/a.skr".
    const std::string name = IsDirectory(dir) ? MatchEntry(dir, part) : part;
    cur = (cur.empty() ? "" : cur) + "/" + name;
  }
  return cur.empty() ? "/" : cur;
}

std::FILE* OpenDataFile(const char* gamePath, const char* mode) {
  return std::fopen(ResolveDataPath(gamePath).c_str(), mode);
}

bool DataFileExists(const char* gamePath) { return Exists(ResolveDataPath(gamePath)); }

void MakeFolders(const std::string& dir) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". For a folder that
  // exists mkdir merely fails, and the loop goes on.
  for (std::size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

std::string LogFilePath() {
  const std::string set = Setting("log");
  if (!set.empty()) return set;
  std::string dir;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) {
    dir = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    dir = std::string(h) + "/.local/state";
  } else {
    dir = ".";
  }
  dir += "/tellurivan";
  // A folder that cannot be made shows when the log is opened.
  MakeFolders(dir);
  return dir + "/TV.log";
}

}  // namespace platform
