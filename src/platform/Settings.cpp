/*
 * Looks settings up in the environment first and then in a file that is read once and cached. The
 * typed readers all go through the plain text lookup, check what they get, and fall back with a
 * report when it does not fit. Reports go to standard error and to a sink, or wait in a queue
 * until a sink is set. One mutex guards the cache, the reports and the sink; the sink is called
 * outside it, because it may read settings itself.
 */
#include "platform/Settings.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace platform {
namespace {

std::mutex g_mutex;
bool g_loaded = false;
std::map<std::string, std::string> g_file;
// Keys already reported, so that a bad value read every frame is complained of once.
std::set<std::string> g_reported;
std::vector<std::string> g_unsunk;  // reports no sink has seen yet
void (*g_sink)(const char*) = nullptr;

constexpr const char* kPortKeys[] = {"server-port", "peer-port"};

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The caller holds g_mutex. A file that cannot be opened counts as loaded and empty, and is not
// tried again until ReloadSettings.
void LoadLocked() {
  if (g_loaded) return;
  g_loaded = true;
  g_file.clear();
  std::ifstream in(SettingsFilePath());
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so the value may contain more: "a = b=c" gives key "a" and value
    // "b=c". A key given twice keeps its last value.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    g_file[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
}

// "server-port" becomes TELLURIVAN_SERVER_PORT.
std::string EnvName(const std::string& key) {
  std::string name = "TELLURIVAN_";
  for (char c : key) name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The whole text as a whole number (an optional sign and digits, nothing else).
bool ParseWhole(const std::string& text, long long* out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(t.c_str(), &end, 10);
  // errno catches numbers too large for long long; the end test catches trailing characters, as in
  // "12x".
  if (errno != 0 || end != t.c_str() + t.size()) return false;
  *out = n;
  return true;
}

void Report(const std::string& key, const std::string& line) {
  void (*sink)(const char*) = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_reported.insert(key).second) return;
    sink = g_sink;
    if (!sink) g_unsunk.push_back(line);
  }
  std::fprintf(stderr, "tellurivan: %s\n", line.c_str());
  // Outside the lock: the sink writes the log, which may read a setting itself.
  if (sink) sink(line.c_str());
}

void ReportBad(const std::string& key, const std::string& value, const std::string& wanted, const std::string& used) {
  Report(key, "setting " + key + " = \"" + value + "\" is not " + wanted + "; using " + used);
}

std::string NumberText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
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
  // A variable that is set but empty still hides the file's value; the typed readers then treat
  // the key as unset.
  if (const char* v = std::getenv(EnvName(key).c_str()); v) return v;
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadLocked();
  const auto it = g_file.find(key);
  return it == g_file.end() ? fallback : it->second;
}

int SettingInt(const std::string& key, int fallback, int min, int max) {
  const std::string v = Setting(key);
  if (Trim(v).empty()) return fallback;
  long long n = 0;
  // The range is tested on the long long, before the cast, so a value too large for int is refused
  // and not cut down.
  if (ParseWhole(v, &n) && n >= min && n <= max) return static_cast<int>(n);
  ReportBad(key, v, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), std::to_string(fallback));
  return fallback;
}

double SettingNumber(const std::string& key, double fallback, double min, double max) {
  const std::string v = Trim(Setting(key));
  if (v.empty()) return fallback;
  char* end = nullptr;
  const double n = std::strtod(v.c_str(), &end);
  // strtod also accepts "inf" and "nan"; isfinite turns them away.
  if (end == v.c_str() + v.size() && std::isfinite(n) && n >= min && n <= max) return n;
  ReportBad(key, v, "a number from " + NumberText(min) + " to " + NumberText(max), NumberText(fallback));
  return fallback;
}

bool SettingBool(const std::string& key, bool fallback) {
  const std::string v = Trim(Setting(key));
  if (v.empty()) return fallback;
  for (const char* on : {"1", "true", "yes", "on"})
    if (v == on) return true;
  for (const char* off : {"0", "false", "no", "off"})
    if (v == off) return false;
  ReportBad(key, v, "1 or 0", fallback ? "1" : "0");
  return fallback;
}

std::string SettingOneOf(const std::string& key, std::initializer_list<const char*> choices, const char* fallback) {
  const std::string v = Trim(Setting(key));
  if (v.empty()) return fallback;
  std::string wanted = "one of";
  for (const char* c : choices) {
    if (v == c) return v;
    // "one of" has 6 characters, so a longer text already holds a choice and the next needs a
    // comma: "one of a, b".
    wanted += std::string(wanted.size() > 6 ? ", " : " ") + c;
  }
  ReportBad(key, v, wanted, fallback);
  return fallback;
}

// Only describes the first bad port and uses no fallback; stopping is left to the caller. Blank
// values count as unset.
std::string PortSettingProblem() {
  for (const char* key : kPortKeys) {
    const std::string v = Setting(key);
    if (Trim(v).empty()) continue;
    long long n = 0;
    if (ParseWhole(v, &n) && n >= 1 && n <= 65535) continue;
    return std::string("setting ") + key + " = \"" + v +
           "\" is not a port from 1 to 65535; stopping rather than connecting elsewhere";
  }
  return "";
}

void SetSettingsReportSink(void (*sink)(const char*)) {
  std::vector<std::string> waiting;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = sink;
    if (sink) waiting.swap(g_unsunk);
  }
  // Delivered after the lock is released, since a sink that reads a setting would otherwise wait
  // for itself. With a null sink nothing was taken from the queue and the loop is empty.
  for (const std::string& line : waiting) sink(line.c_str());
}

namespace {
std::atomic<unsigned> g_generation{0};
}  // namespace

// The file is not read here but at the next lookup the environment does not answer. Clearing
// g_reported lets a bad value be reported again; the sink stays set.
void ReloadSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_generation;
  g_loaded = false;
  g_reported.clear();
  g_unsunk.clear();
}

unsigned SettingsGeneration() { return g_generation.load(); }

}  // namespace platform
