// The updater Tvupdate: a status dialog on the main thread, the FTP work on one worker thread,
// and the end decision (start the version checker, or say that the update failed).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Ftp.h"
#include "platform/Win32.h"

// Posted by the worker to the dialog as WM_COMMAND when its work has ended, well or not.
constexpr int ID_UPDATE_DONE = 4369;

// What the worker posts to the dialog; only the main thread shows them.
enum : UINT {
  WM_UPDATE_STATUS = WM_APP + 1,       // lParam: a text of static storage
  WM_UPDATE_FILE_STATUS = WM_APP + 2,  // wParam: kind (0 checking, 1 downloading); lParam: MAKELPARAM(n, total)
  WM_UPDATE_PROGRESS = WM_APP + 3,     // wParam: bytes done; lParam: bytes in all
};
static_assert(sizeof(WPARAM) >= sizeof(std::uint64_t) && sizeof(LPARAM) >= sizeof(std::uint64_t),
              "progress travels in the message parameters");

constexpr const char* kUpdateServerDir = "/tvstart/";
constexpr const char* kCheckerName = "tvcheck.exe";
constexpr const char* kVersionFileName = "tvver.ini";

extern HWND g_hUpdateDlg;
extern std::string g_szUpdateDir;    // the working directory at start; the local copies live in it
extern std::string g_szCheckerPath;  // the checker's full path
extern BYTE g_bUpdateDone;           // 1 when the worker reported its end, 0 when the user cancelled
extern BYTE g_bUpdateOk;             // the worker's result, read after the worker has been joined
extern std::atomic<bool> g_bUpdateCancel;  // set by the main thread: the worker's FTP calls end soon
extern std::unique_ptr<platform::FtpSession> g_hFtp;
extern platform::FtpFileInfo g_RemoteFind;  // the last remote file found

// The program: the dialog, the worker and the end decision. Answers the exit code (always 0).
int UpdaterWinMain(HINSTANCE instance);
// The dialog's procedure.
LRESULT UpdaterWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Paints the progress bar on the dialog (main thread).
void DrawProgress(std::uint64_t done, std::uint64_t total);

// The worker and its steps.
void UpdateThreadProc();
bool DoUpdate();
bool FtpConnect(const std::string& server, int port, const std::string& user, const std::string& password);
void FtpDisconnect();
bool UpdateFile(const char* name, int number, int total);
// 0 current, 1 to download, -1 failure.
int CompareFile(const char* name);
bool DownloadFile(const char* name);
// The bytes read between two moves of the progress bar for a file of `size` bytes.
std::uint64_t ChunkSize(std::uint64_t size);
// From the worker: post to the dialog.
void ShowFileStatus(int number, int total, int kind);
void ShowStatus(const char* text);
void PostProgress(std::uint64_t done, std::uint64_t total);
