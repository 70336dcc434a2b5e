// Stands in for the Win32 windowing subset the game uses: window classes and handles, window
// procedures and subclassing, one message queue for the main thread with the usual retrieval
// order (sent, posted, input, paint, timer), window timers, focus and activation, the cursor show
// counter, async key state and message boxes. Dialogs and controls build on this.
#pragma once

#include "platform/Win32.h"

struct WNDCLASSEX {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  void* hIcon;
  void* hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  void* hIconSm;
};

struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  void* hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);

// `menuOrId` is the child's control id for WS_CHILD windows.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, std::intptr_t menuOrId, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND FindWindow(const char* className, const char* title);

BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
int GetClassName(HWND hwnd, char* buffer, int size);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Safe from any thread; wakes whichever loop the main thread runs.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);

int ShowCursor(BOOL show);
// Moves the pointer to (x, y) of the 800x600 screen; the window under it gets the move.
BOOL SetCursorPos(int x, int y);
short GetAsyncKeyState(int vk);
short GetKeyState(int vk);
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();

// A modal message box; answers IDOK/IDCANCEL/IDYES/IDNO. Pumps the queue while it is open.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace platform {

// Message boxes in tests: while recording is on, a box answers `answer` at once and is kept.
struct MessageBoxRecord {
  char text[512];
  char caption[128];
  UINT type;
};
void RecordMessageBoxes(bool on, int answer = IDOK);
int RecordedMessageBoxCount();
MessageBoxRecord RecordedMessageBox(int index);
void ClearRecordedMessageBoxes();

// How a message box is drawn and closed, installed by the display layer (absent: an invisible
// box that closes on Enter, Escape, Space or a click).
struct MessageBoxPainter {
  virtual ~MessageBoxPainter() = default;
  virtual void Paint(HWND box, const char* text, const char* caption, UINT type) = 0;
};
void SetMessageBoxPainter(MessageBoxPainter* painter);
// The text of an open message box (CP949), or null for any other window.
const char* MessageBoxText(HWND box);

// Input from the window system, in 800x600 coordinates; the platform's back end calls these.
// The class style CS_DBLCLKS decides whether a quick second press is a double click.
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button /*0 left, 1 right, 2 middle*/, bool down, int x, int y);
void InjectMouseWheel(int delta, int x, int y);
void InjectKey(int vk, bool down, bool extended = false);
// Bits of a key message's lParam that say Shift or Ctrl was down when the key went down.
constexpr LPARAM kKeyShift = 1 << 25;
constexpr LPARAM kKeyControl = 1 << 26;
void InjectChar(unsigned int cp949Char);
// The application gained or lost the focus (WM_ACTIVATEAPP to every top-level window).
void InjectActivation(bool active);
// The window system asks the main window to close (WM_CLOSE).
void InjectClose();

// A close request that arrives inside a nested loop is carried out by the outermost one: the
// nested modal loops (message boxes, dialogs) end at once while this is set.
void RequestModalExit();
bool ModalExitRequested();
void ClearModalExit();

// Current input state, for the back end's own use.
int CursorShowCount();
bool IsApplicationActive();
HWND MainWindow();  // the first top-level window created that still exists, or null
// The window that receives mouse input at a point (800x600 coordinates), or null.
HWND WindowFromPoint(int x, int y);
// Screen position of a window's client origin.
POINT ClientOrigin(HWND hwnd);
// The class style of a window (CS_DBLCLKS ...), 0 for none.
UINT ClassStyleOf(HWND hwnd);
// Children of a window in creation order (for dialogs and painting).
int ChildWindows(HWND parent, HWND* out, int max);
// Top-level windows from bottom to top, for painting in window order.
int TopLevelWindows(HWND* out, int max);

// Whole windowing state back to nothing: every window destroyed without messages, classes,
// timers and queues cleared. For tests that start the client several times in one process.
void ResetWindowing();

// Called by every loop between messages: runs the pump hooks (event back end, automation).
void PumpHooks();

// Enumerates windows, for the automation socket's dump.
struct WindowInfo {
  HWND hwnd;
  HWND parent;
  char className[64];
  char title[128];
  int id;
  bool visible;
  bool enabled;
  RECT rect;
};
int EnumerateWindows(WindowInfo* out, int max);

}  // namespace platform
