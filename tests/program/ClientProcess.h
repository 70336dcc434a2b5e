// A real client process started headless for a whole-program test, driven through its
// automation socket; also serves the project's other program, the updater.
#pragma once

#include <string>
#include <vector>

class ClientProcess {
 public:
  // `extraEnv` entries are "NAME=value".
  explicit ClientProcess(std::vector<std::string> extraEnv = {});
  // Another program of the build (by its file name), started in `workDir`; it gets no data set.
  ClientProcess(const std::string& program, std::string workDir, std::vector<std::string> extraEnv = {});
  ~ClientProcess();

  bool Start();
  // One command, one answer line (multi-line answers end with "end").
  std::string Command(const std::string& line);
  // Polls a probe until it answers `value` or `timeoutMs` passes.
  bool WaitProbe(const std::string& name, const std::string& value, int timeoutMs);
  // From the opening movie through the start screen, the terms of use and the login screen
  // (ID "가나" typed as Hangul keys, or `asciiID` typed as text; password "pw12") to face
  // selection; false when a step fails.
  bool LogInFromTheStart(const std::string& asciiID = "");
  // Agrees to the terms of use once their dialog shows; false when it never does.
  bool AcceptTerms(int timeoutMs);
  // Waits for the process to end; returns its exit code, or -1 on a time-out or a signal.
  int Wait(int timeoutMs);
  // Ends the process (its whole group) at once with SIGKILL, as a crash or a pulled plug would:
  // it says goodbye to nobody.
  void Kill();

  const std::string& Home() const { return home_; }
  // The log in the client's state folder.
  std::string LogText() const;
  // Standard error goes to a file of the home from Start on (set before Start).
  void CaptureStderr() { captureStderr_ = true; }
  // Starts this command line instead of the client itself (a script that starts it); set before
  // Start. The whole process group ends with the object.
  void UseProgram(std::vector<std::string> argv) { program_ = std::move(argv); }
  std::string StderrText() const;

 private:
  bool Connect(int timeoutMs);

  std::vector<std::string> env_;
  std::string home_;
  std::string socket_;
  int pid_ = -1;
  int exitCode_ = -1;  // of a process that already ended
  int fd_ = -1;
  std::string buffer_;
  std::string log_;
  bool captureStderr_ = false;
  std::vector<std::string> program_;
  std::string workDir_;
  bool withData_ = true;
};
