// Settings of the platform and of what the game code calls "a setting": a key=value file at
// $XDG_CONFIG_HOME/tellurivan/settings.conf (or ~/.config/...), each key overridable by the
// environment variable TELLURIVAN_<KEY> (upper case, '.' and '-' as '_').
#pragma once

#include <string>

namespace platform {

// The value of `key`, or `fallback` when neither the environment nor the file gives one.
std::string Setting(const std::string& key, const std::string& fallback = "");
int SettingInt(const std::string& key, int fallback);
bool SettingBool(const std::string& key, bool fallback);

// The settings file's path (it need not exist).
std::string SettingsFilePath();

// Forget the cached file so that a test's new environment is read again.
void ReloadSettings();

}  // namespace platform
