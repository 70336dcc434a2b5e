// The worker: the FTP session, the comparison of each file with its local copy and the downloads.
// It never touches a window: what the dialog shows is posted to it.
#include <sys/stat.h>

#include <cstring>

#include "platform/Settings.h"
#include "platform/Window.h"
#include "updater/Updater.h"

std::unique_ptr<platform::FtpSession> g_hFtp;
platform::FtpFileInfo g_RemoteFind;

namespace {

std::string LocalPath(const char* name) { return g_szUpdateDir + "/" + name; }

}  // namespace

void ShowStatus(const char* text) { PostMessage(g_hUpdateDlg, WM_UPDATE_STATUS, 0, reinterpret_cast<LPARAM>(text)); }

void ShowFileStatus(int number, int total, int kind) {
  PostMessage(g_hUpdateDlg, WM_UPDATE_FILE_STATUS, static_cast<WPARAM>(kind), MAKELPARAM(number, total));
}

void PostProgress(std::uint64_t done, std::uint64_t total) {
  PostMessage(g_hUpdateDlg, WM_UPDATE_PROGRESS, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
}

void UpdateThreadProc() {
  g_bUpdateOk = DoUpdate() ? 1 : 0;
  // After a failure too: the session ends with the work.
  FtpDisconnect();
  PostMessage(g_hUpdateDlg, WM_COMMAND, ID_UPDATE_DONE, 0);
}

bool DoUpdate() {
  ShowStatus("KestaServer1 접속중");
  if (!FtpConnect(platform::Setting("update-server", "127.0.0.1"), platform::SettingInt("update-port", 21), "", ""))
    return false;
  PostProgress(1, 1);
  ShowStatus("KestaServer1 접속완료");
  if (!g_hFtp->SetCurrentDirectory(kUpdateServerDir)) return false;
  return UpdateFile(kCheckerName, 1, 2) && UpdateFile(kVersionFileName, 2, 2);
}

bool FtpConnect(const std::string& server, int port, const std::string& user, const std::string& password) {
  g_hFtp = std::make_unique<platform::FtpSession>();
  g_hFtp->SetCancelFlag(&g_bUpdateCancel);
  return g_hFtp->Connect(server, port, user, password);
}

void FtpDisconnect() { g_hFtp.reset(); }

bool UpdateFile(const char* name, int number, int total) {
  ShowFileStatus(number, total, 0);
  switch (CompareFile(name)) {
    case 0:
      return true;
    case 1:
      ShowFileStatus(number, total, 1);
      return DownloadFile(name);
    default:
      return false;
  }
}

int CompareFile(const char* name) {
  const std::string local = LocalPath(name);
  struct stat st {};
  if (stat(local.c_str(), &st) != 0) return 1;
  if (!g_hFtp->FindFile(name, &g_RemoteFind)) return -1;
  // A read-only copy becomes writable again.
  if (!(st.st_mode & S_IWUSR)) chmod(local.c_str(), (st.st_mode & 07777) | S_IWUSR);
  // The server tells whole seconds; the sizes are compared whole.
  const bool current = static_cast<std::int64_t>(st.st_mtim.tv_sec) == g_RemoteFind.lastWriteTime &&
                       static_cast<std::uint64_t>(st.st_size) == g_RemoteFind.size;
  return current ? 0 : 1;
}

std::uint64_t ChunkSize(std::uint64_t size) {
  std::uint64_t chunk = 64000;
  if (size < 128000)
    chunk = size / 3;
  else if (size < 640000)
    chunk = size / 10;
  return chunk > 0 ? chunk : 1;
}

bool DownloadFile(const char* name) {
  if (!g_hFtp->FindFile(name, &g_RemoteFind)) return false;
  const std::uint64_t size = g_RemoteFind.size;
  const std::uint64_t chunk = ChunkSize(size);
  PostProgress(0, size);
  std::uint64_t shown = 0;
  // The checker is started as a program of its own, so it is made executable with the download.
  const bool executable = std::strcmp(name, kCheckerName) == 0;
  return g_hFtp->Download(name, LocalPath(name), g_RemoteFind, executable, [&](std::uint64_t received) {
    // The bar moves once a chunk has come, and at the end.
    if (received - shown >= chunk || received == size) {
      shown = received;
      PostProgress(received, size);
    }
  });
}
