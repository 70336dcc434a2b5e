// Stands in for the system's FTP client (WinINet): one logged-in connection to a server
// (anonymous unless a user is given) with active transfers, explicit directory changes, a file's
// size and last-write time, and whole binary downloads into a temporary file beside the target
// that replaces it only when complete. Built on libcurl; every call blocks its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct FtpFileInfo {
  std::uint64_t size = 0;
  std::int64_t lastWriteTime = 0;  // seconds since 1970, UTC
};

class FtpSession {
 public:
  FtpSession();
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // While `*cancel` is set, a call under way ends soon and later calls fail at once (the flag may
  // be set from another thread).
  void SetCancelFlag(const std::atomic<bool>* cancel);

  // Connects and logs in; an empty user is the anonymous login. False when the server cannot be
  // reached or refuses the login.
  bool Connect(const std::string& server, int port, const std::string& user, const std::string& password);
  void Disconnect();

  // Changes to `dir` ("/tvstart/" from the root, "sub/" from the current one); false when the
  // server has no such directory.
  bool SetCurrentDirectory(const std::string& dir);

  // Size and last-write time of a file of the current directory; false when the server has no
  // such file or does not tell both.
  bool FindFile(const std::string& name, FtpFileInfo* info);

  // Downloads `name` of the current directory whole into `localPath`. The bytes go to a new file
  // beside it; only when every write succeeded and exactly `expected.size` bytes came does that
  // file take `expected.lastWriteTime` (as access and modification time) and the mode 0755
  // (`executable`) or 0644, and replace `localPath`. On any failure `localPath` is left as it was.
  // `progress` hears the bytes received so far after each piece.
  bool Download(const std::string& name, const std::string& localPath, const FtpFileInfo& expected, bool executable,
                const std::function<void(std::uint64_t received)>& progress);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
