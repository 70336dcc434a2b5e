#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
bool g_loaded = false;
std::map<std::string, std::string> g_file;

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

void LoadLocked() {
  if (g_loaded) return;
  g_loaded = true;
  g_file.clear();
  std::ifstream in(SettingsFilePath());
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    g_file[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
}

std::string EnvName(const std::string& key) {
  std::string name = "TELLURIVAN_";
  for (char c : key) name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::string SettingsFilePath() {
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.config";
  } else {
    base = ".";
  }
  return base + "/tellurivan/settings.conf";
}

std::string Setting(const std::string& key, const std::string& fallback) {
  if (const char* v = std::getenv(EnvName(key).c_str()); v) return v;
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadLocked();
  const auto it = g_file.find(key);
  return it == g_file.end() ? fallback : it->second;
}

int SettingInt(const std::string& key, int fallback) {
  const std::string v = Setting(key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  return (end == v.c_str()) ? fallback : static_cast<int>(n);
}

bool SettingBool(const std::string& key, bool fallback) {
  const std::string v = Setting(key);
  if (v.empty()) return fallback;
  return !(v == "0" || v == "false" || v == "no" || v == "off");
}

void ReloadSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_loaded = false;
}

}  // namespace platform
