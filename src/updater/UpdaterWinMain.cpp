// The updater's main thread: the desktop and the status dialog, the message loop, and the end
// decision once the worker has ended or the user cancelled.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Automation.h"
#include "platform/Dialog.h"
#include "platform/DirectDraw.h"
#include "platform/Instance.h"
#include "platform/Shell.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "resources/UpdaterResources.h"
#include "updater/Updater.h"

HWND g_hUpdateDlg = nullptr;
std::string g_szUpdateDir;
std::string g_szCheckerPath;
BYTE g_bUpdateDone = 0;
BYTE g_bUpdateOk = 0;
std::atomic<bool> g_bUpdateCancel{false};

namespace {

constexpr const char* kInstanceName = "updater";

// The first of cancel, close and the worker's end decides; what follows it has no say.
bool s_bEnding = false;
// Closed by the window system: the program ends without a word.
bool s_bClosed = false;
// The bar as last posted; shown from the first post on.
bool s_bProgressShown = false;
std::uint64_t s_progressDone = 0, s_progressTotal = 0;
WNDPROC s_frameProc = nullptr;

std::string CurrentDirectory() {
  char* dir = getcwd(nullptr, 0);  // of any length
  const std::string path = dir ? dir : ".";
  std::free(dir);
  return path;
}

// The progress frame paints itself over the bar: the bar comes back after it as it was, the whole
// light bar with the dark part of the bytes received over it.
LRESULT ProgressFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT r = CallWindowProc(s_frameProc, hwnd, msg, wParam, lParam);
  if (msg == WM_PAINT && s_bProgressShown) {
    DrawProgress(0, s_progressTotal);
    if (s_progressDone > 0) DrawProgress(s_progressDone, s_progressTotal);
  }
  return r;
}

void SetStatusText(const char* text) {
  SetDlgItemText(g_hUpdateDlg, IDC_UPDATE_STATUS, text);
  UpdateWindow(GetDlgItem(g_hUpdateDlg, IDC_UPDATE_STATUS));
}

void EndLoop(BYTE done) {
  if (s_bEnding) return;
  s_bEnding = true;
  g_bUpdateDone = done;
  g_bUpdateCancel = !done;
  PostQuitMessage(0);
}

// The desktop the dialog sits on: the display's primary surface at the normal cooperative level
// (no display mode of its own), in the desktop's colour.
struct Desktop {
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface4* screen = nullptr;

  Desktop() {
    if (FAILED(DirectDrawCreate(nullptr, &dd, nullptr))) return;
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(dd->CreateSurface(&desc, &screen, nullptr))) return;
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = platform::PackPixel(dd->Layout(), 0, 128, 128);
    screen->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  }
  ~Desktop() {
    if (screen) screen->Release();
    if (dd) dd->Release();
  }
};

void ResetUpdaterState() {
  g_hUpdateDlg = nullptr;
  g_szUpdateDir.clear();
  g_szCheckerPath.clear();
  g_bUpdateDone = g_bUpdateOk = 0;
  g_bUpdateCancel = false;
  s_bEnding = s_bClosed = s_bProgressShown = false;
  s_progressDone = s_progressTotal = 0;
  s_frameProc = nullptr;
}

}  // namespace

void DrawProgress(std::uint64_t done, std::uint64_t total) {
  if (!g_hUpdateDlg) return;
  RECT frame{};
  GetClientRect(GetDlgItem(g_hUpdateDlg, IDC_PROGRESS_FRAME), &frame);
  const int width = frame.right, height = frame.bottom;
  int bar = width;
  if (total != 0 && done != 0 && done <= total)
    bar = static_cast<int>(static_cast<unsigned __int128>(done) * static_cast<unsigned>(width) / total);
  const HBRUSH brush = CreateSolidBrush(done > 0 ? RGB(100, 100, 100) : RGB(192, 192, 192));
  const HDC dc = GetDC(g_hUpdateDlg);
  const HGDIOBJ old = SelectObject(dc, brush);
  Rectangle(dc, 8, 7, bar + 8, height + 7);
  if (old) SelectObject(dc, old);
  ReleaseDC(g_hUpdateDlg, dc);
  DeleteObject(brush);
}

LRESULT UpdaterWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_UPDATE_CANCEL) EndLoop(0);
      if (LOWORD(wParam) == ID_UPDATE_DONE) EndLoop(1);
      return TRUE;
    case WM_CLOSE:
      // Closing the dialog cancels the update and ends the program; a failure box already up
      // goes with it.
      s_bClosed = true;
      EndLoop(0);
      platform::RequestModalExit();
      return TRUE;
    case WM_UPDATE_STATUS:
      SetStatusText(reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_UPDATE_FILE_STATUS: {
      const int n = LOWORD(static_cast<std::uintptr_t>(lParam));
      const int total = HIWORD(static_cast<std::uintptr_t>(lParam));
      char text[64] = "";
      if (wParam == 0) std::snprintf(text, sizeof text, "최신 버전 체크중 (%d/%d)", n, total);
      if (wParam == 1) std::snprintf(text, sizeof text, "최신 버전 다운로드중 (%d/%d)", n, total);
      SetStatusText(text);
      return TRUE;
    }
    case WM_UPDATE_PROGRESS:
      s_bProgressShown = true;
      s_progressDone = static_cast<std::uint64_t>(wParam);
      s_progressTotal = static_cast<std::uint64_t>(lParam);
      DrawProgress(s_progressDone, s_progressTotal);
      return TRUE;
    default:
      return FALSE;
  }
}

int UpdaterWinMain(HINSTANCE instance) {
  ResetUpdaterState();
  if (!platform::ClaimInstance(kInstanceName)) {
    platform::AskOtherInstanceToShow(kInstanceName);
    return 0;
  }
  const platform::DialogTemplate& tmpl = CheckVer1Template();
  platform::OpenVideo(tmpl.title, true);
  {
    Desktop desktop;
    g_hUpdateDlg = CreateDialogIndirectParam(instance, &tmpl, nullptr, UpdaterWndProc, 0);
    if (g_hUpdateDlg) {
      const HWND frame = GetDlgItem(g_hUpdateDlg, IDC_PROGRESS_FRAME);
      s_frameProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtr(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProgressFrameProc)));
      ShowWindow(g_hUpdateDlg, SW_SHOWNOACTIVATE);
      platform::StartAutomation();

      g_szUpdateDir = CurrentDirectory();
      g_szCheckerPath = g_szUpdateDir + "/" + kCheckerName;

      std::thread worker(UpdateThreadProc);
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // A cancelled worker gives up its transfer within a moment and removes what it had begun.
      worker.join();

      if (!s_bClosed && !(g_bUpdateOk && g_bUpdateDone && platform::StartProgram(g_szCheckerPath)))
        MessageBox(nullptr, "최신 버전 다운로드에 실패했습니다", "자동다운로드 에러", MB_OK);
      DestroyWindow(g_hUpdateDlg);
      g_hUpdateDlg = nullptr;
    }
    platform::StopAutomation();
  }
  platform::ReleaseInstance();
  platform::CloseVideo();
  platform::ClearModalExit();
  platform::ResetWindowing();
  return 0;
}
