// Line commands on a local socket for whole-program tests (off unless TELLURIVAN_AUTOMATION
// names a socket path): mouse, keys, text, screen capture, window dump and named probes.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Starts listening when TELLURIVAN_AUTOMATION is set; a no-op otherwise.
void StartAutomation();
void StopAutomation();

// A named value the game exposes ("screenmode").
void RegisterProbe(const std::string& name, std::function<std::string()> read);
// A command the game adds for tests: "NAME ARGS" runs `run` with ARGS and answers its result.
void RegisterCommand(const std::string& name, std::function<std::string(const std::string& args)> run);
// Forgets the probes and the game's commands.
void ClearProbes();

// Runs one command line and gives its answer (no newline); used by the socket and by tests.
std::string RunAutomationCommand(const std::string& line);

}  // namespace platform
