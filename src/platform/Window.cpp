/*
 * Emulates the Win32 window manager and message queue within one process. Windows are records in a
 * slot table; input enters through the Inject functions, waits in g_input, gets its window when
 * TakeMessage reads it and reaches a window procedure through DispatchMessage. The window table,
 * input and timers have no lock and belong to the main thread; other threads come in through
 * PostMessage and SendMessage, whose queues g_queueMutex guards. A window procedure may destroy
 * windows, so a Window pointer must be looked up again after calling one.
 */
#include "platform/Window.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/EventLoop.h"
#include "platform/Debug.h"
#include "platform/Edit.h"
#include "platform/Text.h"
#include "platform/Video.h"

namespace platform {
namespace {

// CreateWindowEx copies the name, style and procedure into the window, so existing windows go on
// working after their class is unregistered.
struct WindowClass {
  std::string name;
  UINT style;
  WNDPROC proc;
  HINSTANCE instance;
};

struct Window {
  std::string className;
  UINT classStyle = 0;
  WNDPROC proc = nullptr;
  // Kept without WS_VISIBLE: `visible` holds that state, and GetWindowLongPtr merges the two
  // again.
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string title;
  RECT rect{};  // in parent client coordinates (screen for top-level windows)
  // Null for a popup even if it has an owner; the owner is stored in `longs` under -8.
  HWND parent = nullptr;
  int id = 0;
  bool visible = false;
  bool iconic = false;
  // Stands in for a queued WM_PAINT, so several invalidations collapse into one message.
  bool needsPaint = false;
  // Stops a second destruction started from the window's own WM_DESTROY or WM_NCDESTROY handler.
  bool destroying = false;
  HINSTANCE instance = nullptr;
  std::map<int, LONG_PTR> longs;
  std::vector<HWND> children;
};

// The slot outlives its window. Raising the generation when a window goes makes the old handle
// differ from that of the slot's next window.
struct Slot {
  std::uint32_t generation = 1;
  Window* window = nullptr;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  // A timeGetTime value, which wraps around; it has to be compared by signed difference, not with
  // < or >.
  DWORD due;
};

// Lives on the stack of the sending thread, which waits until `done` is set. Once that thread has
// seen it, the object may be gone.
struct SentMessage {
  MSG msg;
  LRESULT result = 0;
  bool done = false;
};

std::vector<Slot> g_slots;
std::vector<HWND> g_topLevel;  // bottom to top
std::map<std::string, WindowClass> g_classes;  // key: lower-case name

// Guards the posted and sent queues, the quit flag and code, and the result fields of each
// SentMessage.
std::mutex g_queueMutex;
std::condition_variable g_sentDone;
std::deque<MSG> g_posted;
std::deque<SentMessage*> g_sent;
bool g_quitPosted = false;
int g_quitCode = 0;

// Entries made by QueueInput have a null window until ResolveInput picks one.
std::deque<MSG> g_input;
std::vector<Timer> g_timers;
UINT_PTR g_nextTimerId = 0x7F00;

HWND g_capture = nullptr;
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_main = nullptr;
bool g_appActive = false;
int g_cursorCount = 0;
// 0x8000 while a key or button is down. This follows injection, so it may be ahead of the messages
// the program has read.
short g_keys[256] = {};

// Double clicks: the last press that could start one.
HWND g_lastPressWnd = nullptr;
int g_lastPressButton = -1;
DWORD g_lastPressTime = 0;
int g_lastPressX = 0, g_lastPressY = 0;
bool g_lastPressWasDouble = false;

// Stays set until ClearModalExit or ResetWindowing, so a box shown in the meantime also ends with
// IDCANCEL.
bool g_modalExit = false;
bool g_recordBoxes = false;
int g_recordAnswer = IDOK;
std::vector<MessageBoxRecord> g_boxes;
MessageBoxPainter* g_painter = nullptr;

constexpr UINT kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

void OutputBoxToTerminal(const char* caption, const char* text) {
  std::string line = "[";
  line += caption;
  line += "] ";
  line += text;
  line += "\n";
  OutputDebugStringA(line.c_str());
}

std::string Lower(const char* s) {
  std::string r = s ? s : "";
  // The cast matters for bytes above 0x7F, such as Korean text: tolower is undefined for negative
  // values.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Packs the generation above a 20-bit slot number that counts from 1: slot index 2 with generation
// 3 gives 0x300003.
HWND MakeHandle(std::size_t index, std::uint32_t generation) {
  const std::uintptr_t v = (static_cast<std::uintptr_t>(generation) << 20) | (index + 1);
  return reinterpret_cast<HWND>(v);
}

// Finds the window only while the slot's generation matches. Once the window behind 0x300003 is
// destroyed, its slot has generation 4 and the old handle gives null.
Window* Lookup(HWND hwnd) {
  const auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  if (v == 0) return nullptr;
  // A value whose low 20 bits are zero wraps to a huge index here, which the size check below
  // rejects.
  const std::size_t index = (v & 0xFFFFF) - 1;
  const auto gen = static_cast<std::uint32_t>(v >> 20);
  if (index >= g_slots.size()) return nullptr;
  const Slot& s = g_slots[index];
  if (s.generation != gen || !s.window) return nullptr;
  return s.window;
}

// Climbs through parents, not owners, so a dialog counts as its own top level. A stale handle
// comes back unchanged.
HWND TopLevelOf(HWND hwnd) {
  Window* w = Lookup(hwnd);
  while (w && w->parent && Lookup(w->parent)) {
    hwnd = w->parent;
    w = Lookup(hwnd);
  }
  return hwnd;
}

bool IsDescendantOrSelf(HWND hwnd, HWND ancestor) {
  while (hwnd) {
    // Compared before the lookup, so a handle matches itself even after its window is gone.
    if (hwnd == ancestor) return true;
    Window* w = Lookup(hwnd);
    if (!w) return false;
    hwnd = w->parent;
  }
  return false;
}

// A window filter also accepts messages for that window's children, and rejects those without a
// window. A range of 0 to 0 means no limit.
bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && !IsDescendantOrSelf(m.hwnd, filter)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Lookup(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

// Runs the messages that other threads sent. The lock is released during the window procedure,
// which may itself post a message and would otherwise block on the same mutex.
void ProcessSentMessages() {
  for (;;) {
    SentMessage* s = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_queueMutex);
      if (g_sent.empty()) return;
      s = g_sent.front();
      g_sent.pop_front();
    }
    const LRESULT r = CallProc(s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam);
    {
      std::lock_guard<std::mutex> lock(g_queueMutex);
      s->result = r;
      s->done = true;
    }
    // `s` must not be touched from here on: its sender may already have returned.
    g_sentDone.notify_all();
  }
}

// Adds up the positions along the parent chain: a child at (10, 20) in a window at (250, 220)
// starts at (260, 240). Windows have no frame, so this is also the client origin.
POINT ScreenOrigin(HWND hwnd) {
  POINT p{0, 0};
  while (Window* w = Lookup(hwnd)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    hwnd = w->parent;
  }
  return p;
}

// A hidden or minimized ancestor hides the window too. A stale handle gives true because the loop
// does not run, hence the extra Lookup in IsWindowVisible.
bool EffectivelyVisible(HWND hwnd) {
  while (Window* w = Lookup(hwnd)) {
    if (!w->visible || w->iconic) return false;
    hwnd = w->parent;
  }
  return true;
}

bool EffectivelyEnabled(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Takes screen coordinates and goes down to the deepest visible child under the point; without
// such a child the answer is `parent` itself. Disabled children are returned as well, and
// WindowFromPoint deals with them.
HWND ChildFromPoint(HWND parent, int sx, int sy) {
  Window* w = Lookup(parent);
  if (!w) return parent;
  // Later children lie on top.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = Lookup(*it);
    if (!c || !c->visible) continue;
    const POINT o = ScreenOrigin(*it);
    const int cw = c->rect.right - c->rect.left, ch = c->rect.bottom - c->rect.top;
    if (sx >= o.x && sy >= o.y && sx < o.x + cw && sy < o.y + ch) return ChildFromPoint(*it, sx, sy);
  }
  return parent;
}

DWORD NextTimerDue(bool* any) {
  *any = false;
  DWORD best = 0;
  const DWORD now = timeGetTime();
  for (const Timer& t : g_timers) {
    // The signed difference survives the clock's wrap: due 0x10 at time 0xFFFFFFF0 leaves 32 ms.
    // An overdue timer counts as 0.
    const DWORD left = static_cast<std::int32_t>(t.due - now) > 0 ? t.due - now : 0;
    if (!*any || left < best) best = left;
    *any = true;
  }
  return best;
}

// Makes up a WM_PAINT from the flag and leaves the flag set. The same message therefore returns
// until the window is validated or DefWindowProc handles it.
bool FindPaint(HWND filter, MSG* out) {
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    Window* w = g_slots[i].window;
    if (!w || !w->needsPaint) continue;
    const HWND h = MakeHandle(i, g_slots[i].generation);
    if (filter && !IsDescendantOrSelf(h, filter)) continue;
    *out = MSG{h, WM_PAINT, 0, 0, timeGetTime(), {0, 0}};
    return true;
  }
  return false;
}

// The timer's procedure travels in lParam, where DispatchMessage finds it. A peek without removal
// leaves the due time alone, so the timer is found again.
bool FindTimer(HWND filter, bool remove, MSG* out) {
  const DWORD now = timeGetTime();
  for (Timer& t : g_timers) {
    if (static_cast<std::int32_t>(now - t.due) < 0) continue;
    if (filter && !IsDescendantOrSelf(t.hwnd, filter)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, {0, 0}};
    // One pending WM_TIMER at a time: the next one is due a whole interval after this one.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

bool ResolveInput(MSG& m);

// One look at the queue in retrieval order: sent, posted (then quit), input, paint, timer.
bool TakeMessage(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  // Sent messages are handled here whatever the filter says, and are not returned to the caller.
  ProcessSentMessages();
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
      if (!Matches(*it, filter, lo, hi)) continue;
      *msg = *it;
      if (remove) g_posted.erase(it);
      return true;
    }
    // Quit is a flag rather than a queue entry, so posted messages that match the filter come out
    // first, even those posted after it.
    if (g_quitPosted && ((lo == 0 && hi == 0) || (WM_QUIT >= lo && WM_QUIT <= hi))) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, timeGetTime(), {0, 0}};
      if (remove) g_quitPosted = false;
      return true;
    }
  }
  for (auto it = g_input.begin(); it != g_input.end();) {
    // The range is checked before a window is chosen: a peek for keys alone must not tie a waiting
    // click to a window too early.
    if (!it->hwnd && (lo != 0 || hi != 0) && (it->message < lo || it->message > hi)) {
      ++it;
      continue;
    }
    // Resolving changes the queued entry itself, even for a peek, so a press is counted once
    // towards a double click. Input that no window takes is dropped.
    if (!it->hwnd && !ResolveInput(*it)) {
      it = g_input.erase(it);
      continue;
    }
    if (!Matches(*it, filter, lo, hi)) {
      ++it;
      continue;
    }
    *msg = *it;
    if (remove) g_input.erase(it);
    return true;
  }
  if ((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi)) {
    if (FindPaint(filter, msg)) return true;
  }
  if ((lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi)) {
    if (FindTimer(filter, remove, msg)) return true;
  }
  return false;
}

// A peek, but not without effects: it runs sent messages and may give queued input its window.
bool QueueHasAnything() {
  MSG m;
  return TakeMessage(&m, nullptr, 0, 0, false);
}

// Waits until something may have arrived. With the manual clock, a wait that only a timer can
// end moves the clock to that timer instead of waiting for ever.
void WaitForEvents() {
  bool anyTimer = false;
  const DWORD left = NextTimerDue(&anyTimer);
  if (IsManualClock()) {
    PumpEvents(0);
    // Input that has already arrived is handled before the clock jumps, or the timer would
    // overtake it.
    if (QueueHasAnything()) return;
    if (anyTimer) {
      AdvanceManualClock(left);
      return;
    }
    PumpEvents(10);
    return;
  }
  int timeout = -1;
  if (anyTimer) timeout = static_cast<int>(GameToWallMs(left)) + 1;
  PumpEvents(timeout);
}

// Mouse and keyboard input waits in the queue without a window: like the system's input queue, it
// finds its window when it is read, so a click or key that follows a click goes where that click
// has moved the capture or the focus, however late the program reads them.
void QueueInput(UINT msg, WPARAM wParam, LPARAM lParam, POINT pt) {
  // Stamped with the time of arrival, so the double-click test does not depend on how late the
  // program reads the press.
  g_input.push_back(MSG{nullptr, msg, wParam, lParam, timeGetTime(), pt});
  WakeMainThread();
}

// Gives queued input its window (and a press its double click); false when none takes it.
bool ResolveInput(MSG& m) {
  if (m.message == WM_MOUSEWHEEL) {
    // The wheel goes to the focus window first and to the one under the pointer otherwise. Its
    // lParam keeps screen coordinates.
    const HWND target = GetFocus() ? GetFocus() : WindowFromPoint(m.pt.x, m.pt.y);
    if (!target) return false;
    m.hwnd = target;
    m.lParam = MAKELPARAM(m.pt.x, m.pt.y);
    return true;
  }
  // What lies outside the mouse range is keyboard input, which goes to the focus window or,
  // without one, to the active window.
  if (m.message < WM_MOUSEMOVE || m.message > WM_MOUSEWHEEL) {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target) return false;
    m.hwnd = target;
    return true;
  }
  const int x = m.pt.x, y = m.pt.y;
  const HWND target = Lookup(g_capture) ? g_capture : WindowFromPoint(x, y);
  if (!target) return false;
  const POINT o = ScreenOrigin(target);
  m.hwnd = target;
  // Relative to the target, and negative for a capture window with the pointer outside: (245, 230)
  // over an origin of (250, 220) gives (-5, 10).
  m.lParam = MAKELPARAM(x - o.x, y - o.y);
  int button = -1;
  if (m.message == WM_LBUTTONDOWN) button = 0;
  if (m.message == WM_RBUTTONDOWN) button = 1;
  if (button < 0) return true;
  const bool dblClass = (ClassStyleOf(target) & CS_DBLCLKS) != 0;
  // The second press must hit the same window with the same button, within 500 ms and 4 pixels on
  // each axis. A press after a double click starts afresh: quick presses arrive as down, double,
  // down, double. The unsigned time difference stays right when the clock wraps.
  if (dblClass && !g_lastPressWasDouble && g_lastPressWnd == target && g_lastPressButton == button &&
      m.time - g_lastPressTime <= kDoubleClickMs && std::abs(x - g_lastPressX) <= kDoubleClickDistance &&
      std::abs(y - g_lastPressY) <= kDoubleClickDistance) {
    m.message = button == 0 ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    g_lastPressWasDouble = true;
  } else {
    g_lastPressWasDouble = false;
  }
  g_lastPressWnd = target;
  g_lastPressButton = button;
  g_lastPressTime = m.time;
  g_lastPressX = x;
  g_lastPressY = y;
  return true;
}

WPARAM MouseKeyState() {
  WPARAM k = 0;
  if (g_keys[VK_LBUTTON] & 0x8000) k |= MK_LBUTTON;
  if (g_keys[VK_RBUTTON] & 0x8000) k |= MK_RBUTTON;
  if (g_keys[VK_SHIFT] & 0x8000) k |= MK_SHIFT;
  if (g_keys[VK_CONTROL] & 0x8000) k |= MK_CONTROL;
  return k;
}

// Sends WM_DESTROY to the window, destroys its children, sends WM_NCDESTROY and then unlinks and
// frees the record. The handle stays usable in both handlers.
void DestroyRecursive(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w || w->destroying) return;
  w->destroying = true;
  if (w->visible && w->parent == nullptr) MarkScreenDirty();
  CallProc(hwnd, WM_DESTROY, 0, 0);
  // Children go after their parent got WM_DESTROY.
  w = Lookup(hwnd);
  if (!w) return;
  // A copy, because each child removes itself from the parent's list as it goes.
  const std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyRecursive(c);
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  w = Lookup(hwnd);
  if (!w) return;
  if (Window* p = Lookup(w->parent)) {
    auto& ch = p->children;
    ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
  }
  g_topLevel.erase(std::remove(g_topLevel.begin(), g_topLevel.end(), hwnd), g_topLevel.end());
  g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 g_timers.end());
  if (g_focus == hwnd) g_focus = nullptr;
  if (g_capture == hwnd) g_capture = nullptr;
  if (g_active == hwnd) g_active = nullptr;
  if (g_main == hwnd) g_main = nullptr;
  if (g_lastPressWnd == hwnd) g_lastPressWnd = nullptr;
  const auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  Slot& s = g_slots[(v & 0xFFFFF) - 1];
  delete s.window;
  s.window = nullptr;
  ++s.generation;
  // Generations run from 1 to 2047, so with the 20-bit slot number a handle fits in 31 bits.
  if (s.generation >= (1u << 11)) s.generation = 1;
}

}  // namespace

}  // namespace platform

using namespace platform;

// Class names ignore case, and a name already in use is refused with 0. The returned number is
// just a sign of success: CreateWindowEx finds classes by name.
ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  NoteMainThread();
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  const std::string key = Lower(wc->lpszClassName);
  if (g_classes.count(key)) return 0;
  g_classes[key] = WindowClass{wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hInstance};
  return static_cast<ATOM>(g_classes.size());
}

BOOL UnregisterClass(const char* className, HINSTANCE) { return g_classes.erase(Lower(className)) ? TRUE : FALSE; }

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, std::intptr_t menuOrId, HINSTANCE instance, void* param) {
  auto it = g_classes.find(Lower(className));
  if (it == g_classes.end() && RegisterSystemClass(className)) it = g_classes.find(Lower(className));
  if (it == g_classes.end()) return nullptr;
  if (parent && !Lookup(parent)) return nullptr;
  auto* w = new Window;
  w->className = it->second.name;
  w->classStyle = it->second.style;
  w->proc = it->second.proc;
  // The window stays hidden until WM_CREATE has succeeded; ShowWindow at the end makes it visible.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->title = title ? title : "";
  w->rect = RECT{x, y, x + width, y + height};
  // For a window without WS_CHILD, `parent` is an owner: the window joins the top-level list, and
  // the owner is noted under -8 for GetParent.
  w->parent = (style & WS_CHILD) ? parent : nullptr;
  w->id = (style & WS_CHILD) ? static_cast<int>(menuOrId) : 0;
  w->instance = instance;
  if (!(style & WS_CHILD) && parent) w->longs[-8 /*GWLP_HWNDPARENT*/] = reinterpret_cast<LONG_PTR>(parent);

  std::size_t index = g_slots.size();
  for (std::size_t i = 0; i < g_slots.size(); ++i)
    if (!g_slots[i].window) {
      index = i;
      break;
    }
  if (index == g_slots.size()) {
    // The index plus one has to fit into the 20 low bits of a handle.
    if (index >= 0xFFFFE) {
      delete w;
      return nullptr;
    }
    g_slots.push_back(Slot{});
  }
  g_slots[index].window = w;
  const HWND hwnd = MakeHandle(index, g_slots[index].generation);
  // Linked before WM_CREATE is sent, so the handler can already use the handle and create
  // children.
  if (w->parent) {
    Lookup(w->parent)->children.push_back(hwnd);
  } else {
    g_topLevel.push_back(hwnd);
    if (!g_main) g_main = hwnd;
  }

  // Points at the caller's strings and lives on the stack, so a handler must copy what it wants to
  // keep after WM_CREATE.
  CREATESTRUCT cs{param, instance, nullptr, parent, height, width, y, x, static_cast<LONG>(style), title, className, exStyle};
  if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The handler may have destroyed the window without answering -1.
  if (!Lookup(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!Lookup(hwnd)) return FALSE;
  const bool wasActiveTop = (Lookup(hwnd)->parent == nullptr) && (g_active == hwnd);
  DestroyRecursive(hwnd);
  // The topmost window that is left becomes the active one.
  if (wasActiveTop && !g_topLevel.empty()) g_active = g_topLevel.back();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Lookup(hwnd) ? TRUE : FALSE; }

// A null class or title matches anything. The class name ignores case, the title does not, and the
// search starts at the bottom window.
HWND FindWindow(const char* className, const char* title) {
  for (HWND h : g_topLevel) {
    Window* w = Lookup(h);
    if (!w) continue;
    if (className && strcasecmp(className, w->className.c_str()) != 0) continue;
    if (title && w->title != title) continue;
    return h;
  }
  return nullptr;
}

// Answers whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  const BOOL was = w->visible ? TRUE : FALSE;
  switch (cmd) {
    case SW_HIDE:
      w->visible = false;
      if (g_focus && IsDescendantOrSelf(g_focus, hwnd)) g_focus = nullptr;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      w->visible = true;
      w->iconic = true;
      break;
    case SW_MAXIMIZE:
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->visible = true;
      w->iconic = false;
      break;
    // SW_SHOW lands here and leaves a minimized window minimized; the restoring commands above
    // clear that state.
    default:
      w->visible = true;
      break;
  }
  if (w->visible && !w->parent && cmd != SW_SHOWNOACTIVATE && cmd != SW_MINIMIZE && cmd != SW_SHOWMINIMIZED) {
    // Showing a top-level window raises it.
    g_topLevel.erase(std::remove(g_topLevel.begin(), g_topLevel.end(), hwnd), g_topLevel.end());
    g_topLevel.push_back(hwnd);
    // Windows it owns (its dialogs) stay above it, in their order.
    std::vector<HWND> owned;
    // Follows each window's chain of owners, so a dialog of a dialog is found too. The depth limit
    // of 16 ends a chain that runs in a circle.
    for (HWND h : g_topLevel) {
      int depth = 0;
      for (HWND o = GetParent(h); o && o != h && depth < 16; o = GetParent(o), ++depth) {
        if (o == hwnd) {
          owned.push_back(h);
          break;
        }
        if (Window* ow = Lookup(o); !ow || ow->parent) break;
      }
    }
    // Moving them in list order keeps that order: raising M in D1, M, D2 first gives D1, D2, M and
    // then M, D1, D2.
    for (HWND h : owned) {
      g_topLevel.erase(std::remove(g_topLevel.begin(), g_topLevel.end(), h), g_topLevel.end());
      g_topLevel.push_back(h);
      if (Window* ow = Lookup(h); ow && ow->visible) ow->needsPaint = true;
    }
    if (!g_active) g_active = hwnd;
    // The first window of a program started in the foreground activates the application.
    if (!g_appActive && hwnd == g_main && IsApplicationActive() == false) InjectActivation(true);
  }
  w->needsPaint = w->visible;
  MarkScreenDirty();
  return was;
}

BOOL IsWindowVisible(HWND hwnd) { return EffectivelyVisible(hwnd) && Lookup(hwnd) ? TRUE : FALSE; }
BOOL IsIconic(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Equal means changed, since one value says disabled and the other enable: a disabled window
  // being enabled compares true with true.
  const bool changed = (wasDisabled != 0) == (enable != 0);
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (changed) {
    if (!enable && g_focus && IsDescendantOrSelf(g_focus, hwnd)) g_focus = nullptr;
    CallProc(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    if (Window* again = Lookup(hwnd)) again->needsPaint = again->visible;
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// WM_SIZE is sent even when just the position changes, and its handler runs before the window is
// marked for painting.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  w->rect = RECT{x, y, x + width, y + height};
  CallProc(hwnd, WM_SIZE, 0, MAKELPARAM(width, height));
  if (Window* again = Lookup(hwnd); again && repaint) again->needsPaint = again->visible;
  MarkScreenDirty();
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Lookup(hwnd);
  if (!w || !rect) return FALSE;
  const POINT o = ScreenOrigin(hwnd);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Lookup(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

// Goes through WM_SETTEXT, so a control can keep its text its own way; DefWindowProc stores it as
// the title.
BOOL SetWindowText(HWND hwnd, const char* text) {
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string in the buffer if the window's procedure ignores WM_GETTEXT.
  buffer[0] = '\0';
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Gives the parent of a child window and the owner of a top-level one, or null when there is
// neither.
HWND GetParent(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  auto it = w->longs.find(-8);
  return it == w->longs.end() ? nullptr : reinterpret_cast<HWND>(it->second);
}

// Searches direct children only; with a repeated id the earliest in the list wins.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Lookup(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Lookup(c);
    if (cw && cw->id == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w ? w->id : 0;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
  Window* w = Lookup(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  return static_cast<int>(CopyText(buffer, static_cast<std::size_t>(size), w->className.c_str()));
}

// The rectangle is ignored and the whole window is marked. A null handle marks every visible
// window, children included.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!hwnd) {
    for (auto& s : g_slots)
      if (s.window && s.window->visible) s.window->needsPaint = true;
    WakeMainThread();
    return TRUE;
  }
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (w->visible) w->needsPaint = true;
  WakeMainThread();
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  w->needsPaint = false;
  return TRUE;
}

// Paints at once, ahead of the queue. The handler must validate the window, or the message loop
// will paint it again.
BOOL UpdateWindow(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (w->needsPaint) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style | (w->visible ? static_cast<DWORD>(WS_VISIBLE) : 0u));
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    default: {
      auto it = w->longs.find(index);
      return it == w->longs.end() ? 0 : it->second;
    }
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      // The former procedure is returned, so code that replaces it can pass messages on with
      // CallWindowProc.
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID:
      w->id = static_cast<int>(value);
      break;
    case GWL_STYLE:
      // Splits the visible bit off again, as CreateWindowEx does.
      w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
      w->visible = (static_cast<DWORD>(value) & WS_VISIBLE) != 0;
      break;
    default:
      w->longs[index] = value;
      break;
  }
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc || !Lookup(hwnd)) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      // Without this the window would be offered the same WM_PAINT without end.
      w->needsPaint = false;
      return 0;
    case WM_SETTEXT:
      w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
      w->needsPaint = w->visible;
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      return static_cast<LRESULT>(CopyText(reinterpret_cast<char*>(lParam), wParam, w->title.c_str()));
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->title.size());
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // On the main thread the procedure runs directly, before any queued message.
  if (IsMainThread()) return Lookup(hwnd) ? CallProc(hwnd, msg, wParam, lParam) : 0;
  // From another thread the message is handled by the main thread's next look at its queue.
  SentMessage s;
  s.msg = MSG{hwnd, msg, wParam, lParam, timeGetTime(), {0, 0}};
  std::unique_lock<std::mutex> lock(g_queueMutex);
  g_sent.push_back(&s);
  WakeMainThread();
  // Waiting releases the mutex, which ProcessSentMessages needs to fetch the message. The sender
  // stays blocked until the main thread next looks at its queue.
  g_sentDone.wait(lock, [&] { return s.done; });
  return s.result;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window table has no lock, so only the main thread checks it. A message posted elsewhere to
  // a window that is gone is dropped by CallProc.
  if (IsMainThread() && hwnd && !Lookup(hwnd)) return FALSE;
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_posted.push_back(MSG{hwnd, msg, wParam, lParam, timeGetTime(), {0, 0}});
  }
  WakeMainThread();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_quitPosted = true;
    g_quitCode = exitCode;
  }
  WakeMainThread();
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  PumpEvents(0);
  MSG m;
  if (!TakeMessage(&m, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    PumpEvents(0);
    MSG m;
    if (TakeMessage(&m, hwnd, filterMin, filterMax, true)) {
      if (msg) *msg = m;
      // The FALSE for WM_QUIT is what ends a usual message loop.
      return m.message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForEvents();
  }
}

BOOL WaitMessage() {
  PumpEvents(0);
  if (QueueHasAnything()) return TRUE;
  WaitForEvents();
  return TRUE;
}

namespace {

// The character a key makes on the US layout, which the 2-set Hangul keyboard lies on; 0 none.
int CharOfKey(int vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
  // The digit indexes the shifted row: Shift with '2' takes element 2, '@'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  // The numeric pad: 0x65 gives '5', with or without Shift.
  if (vk >= 0x60 && vk <= 0x69) return '0' + (vk - 0x60);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  // Keys pressed with Alt arrive as WM_SYSKEYDOWN and so make no character.
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // Characters are made from keys, as the system's keyboard layout does; text that an input
  // method commits arrives as characters of its own.
  if ((msg->lParam & kKeyControl) || (msg->lParam & (1 << 29))) return FALSE;
  const int ch = CharOfKey(static_cast<int>(msg->wParam), (msg->lParam & kKeyShift) != 0);
  if (!ch) return FALSE;
  // A syllable being composed lands before the Tab or Enter that follows it.
  if (ch == '\t' || ch == '\r') CommitComposition(msg->hwnd);
  // Delivered right after its key, ahead of later input.
  g_input.push_front(MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // A timer killed between its posting and its dispatch does not fire.
    const bool alive = std::any_of(g_timers.begin(), g_timers.end(),
                                   [&](const Timer& t) { return t.hwnd == msg->hwnd && t.id == msg->wParam; });
    if (alive) proc(msg->hwnd, WM_TIMER, msg->wParam, timeGetTime());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Setting a timer that exists restarts it with the new interval instead of adding another. Without
// a window the given id is ignored and a fresh one is returned, which KillTimer then needs.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !Lookup(hwnd)) return 0;
  if (elapseMs < 10) elapseMs = 10;
  if (!hwnd) id = ++g_nextTimerId;
  const DWORD due = timeGetTime() + elapseMs;
  for (Timer& t : g_timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = elapseMs;
      t.proc = proc;
      t.due = due;
      return hwnd ? 1 : id;
    }
  }
  g_timers.push_back(Timer{hwnd, id, elapseMs, proc, due});
  WakeMainThread();
  // Zero means failure, so a window's timer with id 0 answers 1.
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  const auto before = g_timers.size();
  g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
                 g_timers.end());
  return g_timers.size() != before ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
  const HWND old = g_focus;
  if (hwnd && !Lookup(hwnd)) return nullptr;
  if (old == hwnd) return old;
  // Changed before any message goes out, so both handlers already see the new focus.
  g_focus = hwnd;
  if (old && Lookup(old)) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have destroyed the window or moved the focus on; then no
  // WM_SETFOCUS is sent here.
  if (hwnd && Lookup(hwnd) && g_focus == hwnd) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND SetCapture(HWND hwnd) {
  const HWND old = Lookup(g_capture) ? g_capture : nullptr;
  g_capture = Lookup(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  g_capture = nullptr;
  return TRUE;
}

HWND GetCapture() { return Lookup(g_capture) ? g_capture : nullptr; }

HWND GetFocus() { return Lookup(g_focus) ? g_focus : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND old = g_active;
  if (!Lookup(hwnd)) return nullptr;
  // A child passes activation to its top-level window. The stacking order stays as it is.
  g_active = TopLevelOf(hwnd);
  return old;
}

HWND GetActiveWindow() { return Lookup(g_active) ? g_active : nullptr; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Lookup(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

int ShowCursor(BOOL show) {
  g_cursorCount += show ? 1 : -1;
  return g_cursorCount;
}

BOOL SetCursorPos(int x, int y) {
  platform::WarpPointer(x, y);
  // Queued explicitly, so the program sees the move even when there is no window whose pointer
  // could be moved.
  platform::InjectMouseMove(x, y);
  return TRUE;
}

short GetAsyncKeyState(int vk) { return (vk >= 0 && vk < 256) ? g_keys[vk] : 0; }
short GetKeyState(int vk) { return GetAsyncKeyState(vk); }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return 800;
    case SM_CYSCREEN:
      return 600;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickDistance;
    default:
      return 0;
  }
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

namespace {

// Where a message box keeps its text.
constexpr int kBoxTextSlot = 1001;

LRESULT MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT type = static_cast<UINT>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  const int kind = static_cast<int>(type & 0xF);
  // The answer is left in the window's data for the loop in MessageBox to find. Zero means no
  // answer yet, which works because the ID values are not zero.
  auto finish = [&](int answer) { SetWindowLongPtr(hwnd, DWLP_MSGRESULT + 1000, answer); };
  switch (msg) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_SPACE) finish(kind == static_cast<int>(MB_YESNO) ? IDYES : IDOK);
      if (wParam == VK_ESCAPE) finish(kind == static_cast<int>(MB_OKCANCEL) ? IDCANCEL : kind == static_cast<int>(MB_YESNO) ? IDNO : IDOK);
      return 0;
    case WM_LBUTTONUP: {
      // Two-button boxes: the left half answers yes/OK, the right half no/cancel.
      RECT r{};
      GetClientRect(hwnd, &r);
      // In a box 300 wide, x from 151 on is the right half.
      const bool right = GET_X_LPARAM(lParam) > (r.right / 2);
      if (kind == static_cast<int>(MB_YESNO))
        finish(right ? IDNO : IDYES);
      else if (kind == static_cast<int>(MB_OKCANCEL))
        finish(right ? IDCANCEL : IDOK);
      else
        finish(IDOK);
      return 0;
    }
    case WM_PAINT:
      if (g_painter) {
        char text[512], caption[128];
        GetWindowText(hwnd, caption, sizeof caption);
        const char* t = reinterpret_cast<const char*>(GetWindowLongPtr(hwnd, kBoxTextSlot));
        CopyText(text, t ? t : "");
        g_painter->Paint(hwnd, text, caption, type);
      }
      // Validated even without a painter, or WM_PAINT would keep coming back.
      ValidateRect(hwnd, nullptr);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Shows the box and runs a message loop of its own until there is an answer, so timers and other
// windows go on working. The owner is disabled meanwhile, and it and the focus are restored
// afterwards.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxRecord rec{};
  CopyText(rec.text, text ? text : "");
  CopyText(rec.caption, caption ? caption : "");
  rec.type = type;
  OutputBoxToTerminal(rec.caption, rec.text);
  // While recording, no window appears and the preset answer returns at once.
  if (g_recordBoxes) {
    g_boxes.push_back(rec);
    return g_recordAnswer;
  }
  if (!g_classes.count("#32770")) {
    WNDCLASSEX wc{};
    wc.lpfnWndProc = MessageBoxProc;
    wc.lpszClassName = "#32770";
    RegisterClassEx(&wc);
  }
  // The box holds a pointer to this string, not a copy, so it must live until the box is destroyed
  // below.
  const std::string body = text ? text : "";
  const HWND box = CreateWindowEx(WS_EX_TOPMOST, "#32770", caption ? caption : "", WS_POPUP, 250, 220, 300, 160,
                                  owner, 0, nullptr, nullptr);
  if (!box) return IDOK;
  SetWindowLongPtr(box, GWLP_USERDATA, static_cast<LONG_PTR>(type));
  SetWindowLongPtr(box, kBoxTextSlot, reinterpret_cast<LONG_PTR>(body.c_str()));
  const HWND ownerTop = owner ? TopLevelOf(owner) : nullptr;
  // An owner that was already disabled, say by an outer box, must stay disabled when this one
  // closes.
  const bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  if (ownerWasEnabled) EnableWindow(ownerTop, FALSE);
  const HWND oldFocus = GetFocus();
  ShowWindow(box, SW_SHOW);
  SetActiveWindow(box);
  SetFocus(box);
  int answer = 0;
  for (;;) {
    // The box can vanish without an answer, for instance through WM_CLOSE, and that counts as OK.
    if (!IsWindow(box)) {
      answer = IDOK;
      break;
    }
    answer = static_cast<int>(GetWindowLongPtr(box, DWLP_MSGRESULT + 1000));
    if (answer) break;
    if (g_modalExit) {
      answer = IDCANCEL;
      break;
    }
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // Hand the quit on to the loop that owns it.
        PostQuitMessage(static_cast<int>(m.wParam));
        answer = IDCANCEL;
        break;
      }
      // Input for other windows of the program is held back while the box is up.
      const bool input = (m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) ||
                         (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL);
      if (input && m.hwnd != box) {
        // Keys meant for another window are handed to the box, so Enter and Escape work wherever
        // the focus is. Mouse input for other windows is dropped.
        if (m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) {
          MSG k = m;
          k.hwnd = box;
          TranslateMessage(&k);
          DispatchMessage(&k);
        }
        continue;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    } else {
      WaitMessage();
    }
  }
  if (ownerWasEnabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  if (IsWindow(box)) DestroyWindow(box);
  if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
  if (oldFocus && IsWindow(oldFocus)) SetFocus(oldFocus);
  return answer;
}

namespace platform {

void RequestModalExit() {
  g_modalExit = true;
  // Wakes a box that is waiting for messages, so that it notices the flag.
  WakeMainThread();
}
bool ModalExitRequested() { return g_modalExit; }
void ClearModalExit() { g_modalExit = false; }

void RecordMessageBoxes(bool on, int answer) {
  g_recordBoxes = on;
  g_recordAnswer = answer;
}
int RecordedMessageBoxCount() { return static_cast<int>(g_boxes.size()); }
MessageBoxRecord RecordedMessageBox(int index) {
  if (index < 0 || index >= static_cast<int>(g_boxes.size())) return MessageBoxRecord{};
  return g_boxes[static_cast<std::size_t>(index)];
}
void ClearRecordedMessageBoxes() { g_boxes.clear(); }
void SetMessageBoxPainter(MessageBoxPainter* painter) { g_painter = painter; }

// Null for a window that is not a message box. The pointer lasts only as long as the box's
// MessageBox call.
const char* MessageBoxText(HWND box) {
  Window* w = Lookup(box);
  if (!w || w->className != "#32770") return nullptr;
  return reinterpret_cast<const char*>(GetWindowLongPtr(box, kBoxTextSlot));
}

void InjectMouseMove(int x, int y) {
  // Consecutive moves collapse into the newest, as the system's queue does.
  if (!g_input.empty() && g_input.back().message == WM_MOUSEMOVE && !g_input.back().hwnd) g_input.pop_back();
  QueueInput(WM_MOUSEMOVE, MouseKeyState(), 0, POINT{x, y});
}

void InjectMouseButton(int button, bool down, int x, int y) {
  static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, 0x04};
  if (button < 0 || button > 2) return;
  // Updated before MouseKeyState is read: a left press carries MK_LBUTTON and its release does
  // not.
  g_keys[vks[button]] = down ? static_cast<short>(0x8000) : 0;
  static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  QueueInput(down ? downs[button] : ups[button], MouseKeyState(), 0, POINT{x, y});
}

void InjectMouseWheel(int delta, int x, int y) {
  // The turn goes into the high word, the held keys into the low word.
  QueueInput(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyState()), delta), 0, POINT{x, y});
}

void InjectKey(int vk, bool down, bool extended) {
  if (vk <= 0 || vk >= 256) return;
  g_keys[vk] = down ? static_cast<short>(0x8000) : 0;
  const bool alt = (g_keys[VK_MENU] & 0x8000) != 0;
  // Alt itself, keys pressed with it and F10 count as system keys. Alt is named separately because
  // on its release `alt` is already false.
  const bool sys = (alt && vk != VK_MENU) || vk == VK_MENU || vk == VK_F1 + 9 /*F10*/;
  const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Follows the Win32 layout: a repeat count of 1, bit 24 for an extended key and bit 29 for Alt.
  // Alt with an extended key gives 0x21000001 before the Shift and Control marks.
  LPARAM lp = 1;
  if (extended) lp |= (1 << 24);
  if (alt) lp |= (1 << 29);
  // The modifiers as they were when the key went down, for the handling of queued keys.
  if (g_keys[VK_SHIFT] & 0x8000) lp |= kKeyShift;
  if (g_keys[VK_CONTROL] & 0x8000) lp |= kKeyControl;
  // Bits 30 and 31 say that the key was down and is now released.
  if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
  QueueInput(msg, static_cast<WPARAM>(vk), lp, POINT{0, 0});
}

void InjectChar(unsigned int cp949Char) {
  // A double-byte character arrives as its two bytes, lead byte first.
  const LPARAM lp = 1 | kCommittedChar;
  if (cp949Char > 0xFF) {
    // 0xB0A1 is queued as 0xB0 and then 0xA1; the two must stay next to each other in this order.
    QueueInput(WM_CHAR, (cp949Char >> 8) & 0xFF, lp, POINT{0, 0});
    QueueInput(WM_CHAR, cp949Char & 0xFF, lp, POINT{0, 0});
  } else {
    QueueInput(WM_CHAR, cp949Char, lp, POINT{0, 0});
  }
}

void InjectActivation(bool active) {
  if (g_appActive == active) return;
  g_appActive = active;
  // A copy, as a handler may open, close or raise windows while the list is walked.
  const std::vector<HWND> tops = g_topLevel;
  for (HWND h : tops)
    if (Lookup(h)) SendMessage(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void InjectClose() {
  HWND target = g_main ? g_main : (g_topLevel.empty() ? nullptr : g_topLevel.front());
  // Posted rather than sent, so the program meets the request in its own loop and its handler can
  // decide what to do.
  if (target) PostMessage(target, WM_CLOSE, 0, 0);
}

int CursorShowCount() { return g_cursorCount; }
bool IsApplicationActive() { return g_appActive; }
HWND MainWindow() { return Lookup(g_main) ? g_main : nullptr; }

// The topmost visible window containing the point decides. If it and the children hit are
// disabled, the answer is null and no window below is tried, so clicks on a disabled owner go
// nowhere.
HWND WindowFromPoint(int x, int y) {
  for (auto it = g_topLevel.rbegin(); it != g_topLevel.rend(); ++it) {
    Window* w = Lookup(*it);
    if (!w || !w->visible || w->iconic) continue;
    if (x >= w->rect.left && y >= w->rect.top && x < w->rect.right && y < w->rect.bottom) {
      const HWND hit = ChildFromPoint(*it, x, y);
      // Disabled windows do not take the mouse; a disabled child gives it to its parent.
      HWND h = hit;
      while (h && !EffectivelyEnabled(h)) h = Lookup(h) ? Lookup(h)->parent : nullptr;
      return h;
    }
  }
  return nullptr;
}

POINT ClientOrigin(HWND hwnd) { return ScreenOrigin(hwnd); }

UINT ClassStyleOf(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w ? w->classStyle : 0;
}

// Lists direct children from bottom to top and stops quietly at `max`.
int ChildWindows(HWND parent, HWND* out, int max) {
  Window* w = Lookup(parent);
  if (!w) return 0;
  int n = 0;
  for (HWND c : w->children) {
    if (n >= max) break;
    out[n++] = c;
  }
  return n;
}

int TopLevelWindows(HWND* out, int max) {
  int n = 0;
  for (HWND h : g_topLevel) {
    if (n >= max) break;
    if (Lookup(h)) out[n++] = h;
  }
  return n;
}

void PumpHooks() { PumpEvents(0); }

// Goes by slot, not by stacking order, and includes hidden windows. `visible` takes the ancestors
// into account, `enabled` just the window's own style.
int EnumerateWindows(WindowInfo* out, int max) {
  int n = 0;
  for (std::size_t i = 0; i < g_slots.size() && n < max; ++i) {
    Window* w = g_slots[i].window;
    if (!w) continue;
    const HWND h = MakeHandle(i, g_slots[i].generation);
    WindowInfo& info = out[n++];
    info.hwnd = h;
    info.parent = w->parent;
    CopyText(info.className, w->className.c_str());
    CopyText(info.title, w->title.c_str());
    info.id = w->id;
    info.visible = EffectivelyVisible(h);
    info.enabled = !(w->style & WS_DISABLED);
    GetWindowRect(h, &info.rect);
  }
  return n;
}

// Drops all windows without sending them WM_DESTROY. The slots stay and their generations rise, so
// handles from before the reset find nothing. The message box painter and the recording mode are
// kept.
void ResetWindowing() {
  for (auto& s : g_slots) {
    delete s.window;
    s.window = nullptr;
    ++s.generation;
  }
  g_topLevel.clear();
  g_classes.clear();
  {
    // The sent queue is left alone: its entries belong to threads still waiting for their results.
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_posted.clear();
    g_quitPosted = false;
    g_quitCode = 0;
  }
  g_input.clear();
  g_timers.clear();
  g_focus = g_active = g_main = g_capture = nullptr;
  g_appActive = false;
  g_cursorCount = 0;
  std::memset(g_keys, 0, sizeof g_keys);
  g_lastPressWnd = nullptr;
  g_lastPressWasDouble = false;
  g_boxes.clear();
  g_modalExit = false;
}

}  // namespace platform
