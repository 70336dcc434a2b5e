// Settings of the platform and of what the game code calls "a setting": a key=value file at
// $XDG_CONFIG_HOME/tellurivan/settings.conf (or ~/.config/...), each key overridable by the
// environment variable TELLURIVAN_<KEY> (upper case, '.' and '-' as '_').
#pragma once

#include <climits>
#include <initializer_list>
#include <string>

namespace platform {

// The value of `key`, or `fallback` when neither the environment nor the file gives one.
std::string Setting(const std::string& key, const std::string& fallback = "");

// The typed readers give `fallback` for an unset key. A value they cannot take (not a number,
// out of range, not one of the choices) gives `fallback` too, and is reported once per key on
// standard error and to the report sink: the key, the value and what is used instead.
int SettingInt(const std::string& key, int fallback, int min = INT_MIN, int max = INT_MAX);
double SettingNumber(const std::string& key, double fallback, double min, double max);
// 1/0, true/false, yes/no, on/off.
bool SettingBool(const std::string& key, bool fallback);
std::string SettingOneOf(const std::string& key, std::initializer_list<const char*> choices, const char* fallback);

// A port setting ("server-port", "peer-port") that is set but is no port from 1 to 65535 cannot
// be honoured: using another port would connect elsewhere. The message naming the first such
// setting, or empty when every port setting can be used.
std::string PortSettingProblem();

// Where reports go besides standard error (the game's log). Reports made while no sink is set
// are handed to the next sink set; null stops.
void SetSettingsReportSink(void (*sink)(const char* line));

// The settings file's path (it need not exist).
std::string SettingsFilePath();

// Forget the cached file (and what was reported) so that a test's new environment is read again.
void ReloadSettings();
// Counts the reloads: a reader that keeps a setting's value reads it again when this changed.
unsigned SettingsGeneration();

}  // namespace platform
