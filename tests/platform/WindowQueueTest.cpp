/*
 * Drives the platform's Win32-style windows with injected input and a manual clock, and checks
 * which messages arrive, in what order and at which window. Most tests make a window, drain what
 * its creation left behind, clear the recorded lists, cause something and then read the queue
 * again. The fixture resets windowing and the clock around each of them, while the tests with a
 * second thread switch to the real clock. The last test uses no window: it times the event loop's
 * wait on pipes and counts what the following pump serves.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/EventLoop.h"
#include "platform/Window.h"

namespace {

std::vector<UINT> g_seen;
// Gets the same entries as g_seen, with wParam kept for tests that compare characters. Clearing
// one list does not clear the other, so a test has to clear the one it reads.
std::vector<std::pair<UINT, WPARAM>> g_seenWithParam;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Creation, activation and focus messages are left out so that making a window records nothing;
  // DestroyedHandleIsANoOp makes a second window and still expects an empty list.
  if (msg != WM_CREATE && msg != WM_ACTIVATEAPP && msg != WM_SETFOCUS && msg != WM_KILLFOCUS) {
    g_seen.push_back(msg);
    g_seenWithParam.emplace_back(msg, wParam);
  }
  // As in Win32, WM_PAINT is offered again for as long as part of the window is invalid, and a
  // loop such as Drain would then not come to an end.
  if (msg == WM_PAINT) ValidateRect(hwnd, nullptr);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WindowQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetWindowing();
    // This is 4096 ms before the 32-bit clock wraps, so a test that advances further than that
    // also crosses zero, as TimerProcRunsAndKilledTimerStops does.
    platform::UseManualClock(0xFFFFF000u);
    g_seen.clear();
    g_seenWithParam.clear();
  }
  void TearDown() override {
    platform::ResetWindowing();
    platform::UseRealClock();
  }
  // A window class fixes its style and procedure, so a test that wants others passes a class name
  // of its own. The result of the registration is ignored, which lets a test call this twice with
  // the same name.
  HWND MakeWindow(UINT classStyle = 0, WNDPROC proc = RecordingProc, const char* name = "TestClass") {
    WNDCLASSEX wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassEx(&wc);
    return CreateWindowEx(0, name, "test", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr, nullptr);
  }
  // Drains and dispatches everything that is ready now.
  void Drain() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Turns key presses into the WM_CHAR messages that the character tests look for.
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
};

TEST_F(WindowQueue, RetrievalOrderIsPostedInputPaintTimer) {
  HWND w = MakeWindow();
  Drain();
  g_seen.clear();
  // The four causes are set up in the reverse of the order in which they must be read, so plain
  // arrival order cannot pass. The clock then moves 200 ms against a period of 100, yet a single
  // WM_TIMER is expected.
  SetTimer(w, 7, 100, nullptr);
  platform::AdvanceManualClock(200);
  InvalidateRect(w, nullptr, FALSE);
  platform::InjectMouseMove(10, 20);
  PostMessage(w, WM_USER + 5, 0, 0);
  MSG m;
  std::vector<UINT> order;
  for (int i = 0; i < 4 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    // Dispatching lets RecordingProc validate the window; otherwise WM_PAINT would stay pending
    // ahead of the timer.
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 5, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
  // A timer gives one WM_TIMER per expiry, not one per poll.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowQueue, QuitComesAfterPostedMessages) {
  HWND w = MakeWindow();
  Drain();
  // Quit is requested before the message is posted, but is held back until the posted one has been
  // read. GetMessage then returns false and carries the exit code, 3, in wParam.
  PostQuitMessage(3);
  PostMessage(w, WM_USER + 1, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowQueue, DestroyedHandleIsANoOp) {
  HWND w = MakeWindow();
  ASSERT_TRUE(DestroyWindow(w));
  // Destroying the window records messages too, so the list is cleared after it; from here on no
  // procedure may be called through the old handle.
  g_seen.clear();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(w));
  // The slot is reused with a new generation: the old handle still finds nothing.
  HWND again = MakeWindow();
  EXPECT_NE(again, w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(WindowQueue, DestroyOrderParentThenChildren) {
  HWND parent = MakeWindow();
  HWND child = CreateWindowEx(0, "TestClass", "child", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, parent, 5, nullptr, nullptr);
  ASSERT_TRUE(child);
  EXPECT_EQ(GetDlgItem(parent, 5), child);
  g_seenWithParam.clear();
  std::vector<HWND> destroyed;
  // Subclass both to see which window gets WM_DESTROY first.
  static std::vector<HWND>* sink;
  // The lambda below becomes a plain function pointer and cannot capture, so it reaches the list
  // and the former procedure through statics. They are assigned on each run because they outlive
  // the test.
  sink = &destroyed;
  static WNDPROC old;
  old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(parent, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_DESTROY) sink->push_back(h);
        return CallWindowProc(old, h, m, wp, lp);
      })));
  // The child takes the same replacement. Both windows are of TestClass, so the one saved
  // procedure is right for either.
  SetWindowLongPtr(child, GWLP_WNDPROC, GetWindowLongPtr(parent, GWLP_WNDPROC));
  DestroyWindow(parent);
  EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child}));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowQueue, TimerProcRunsAndKilledTimerStops) {
  HWND w = MakeWindow();
  Drain();
  static int fired;
  fired = 0;
  // The callback adds the timer's id, which is 1, so the sum equals the number of calls. Each
  // round moves the clock 1001 ms, just past the period, and gives one call.
  SetTimer(w, 1, 1000, [](HWND, UINT, UINT_PTR id, DWORD) { fired += static_cast<int>(id); });
  for (int i = 0; i < 3; ++i) {
    platform::AdvanceManualClock(1001);
    Drain();
  }
  EXPECT_EQ(fired, 3);
  KillTimer(w, 1);
  platform::AdvanceManualClock(5000);
  Drain();
  EXPECT_EQ(fired, 3);
}

TEST_F(WindowQueue, TimersRunAcrossTheClockWrap) {
  // The clock starts 256 ms before the wrap. After 400 ms it reads 144 and the timer, due at 244,
  // must stay quiet; after 200 more it reads 344 and the timer fires.
  platform::SetManualClock(0xFFFFFF00u);
  HWND w = MakeWindow();
  Drain();
  g_seen.clear();
  SetTimer(w, 2, 500, nullptr);
  platform::AdvanceManualClock(400);  // clock now wrapped past zero
  Drain();
  EXPECT_TRUE(g_seen.empty());
  platform::AdvanceManualClock(200);
  Drain();
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_TIMER}));
}

// A handler that runs a modal loop keeps getting posted messages, descriptor notifications and
// timers inside it.
TEST_F(WindowQueue, NestedModalLoopStillServesQueue) {
  static bool gotPosted, gotSocket, gotTimer;
  gotPosted = gotSocket = gotTimer = false;
  static int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  static HWND self;
  WNDPROC proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    switch (m) {
      case WM_USER + 20: {
        PostMessage(h, WM_USER + 2, 0, 0);
        // Nothing in this test advances the manual clock, so the 2000 ms have to pass within the
        // message box's own waiting.
        SetTimer(h, 9, 2000, nullptr);
        // The callback takes the byte out, so the descriptor does not stay ready, and passes the
        // news on as a posted message.
        platform::AddFdWatch(pipeFds[0], POLLIN, [](short) {
          char c;
          [[maybe_unused]] ssize_t n = read(pipeFds[0], &c, 1);
          PostMessage(self, WM_SOCKET, 0, 0);
        });
        [[maybe_unused]] ssize_t n = write(pipeFds[1], "x", 1);
        const int answer = MessageBox(h, "wait", "nested", MB_OK);
        EXPECT_EQ(answer, IDOK);
        return 0;
      }
      case WM_USER + 2:
        gotPosted = true;
        break;
      case WM_SOCKET:
        gotSocket = true;
        break;
      case WM_TIMER:
        gotTimer = true;
        KillTimer(h, 9);
        break;
      default:
        return DefWindowProc(h, m, wp, lp);
    }
    // Return closes the box once all three have come, in whatever order. If one is not served
    // inside the box's loop, the key is not pressed and the box stays open.
    if (gotPosted && gotSocket && gotTimer) platform::InjectKey(VK_RETURN, true);
    return 0;
  };
  self = MakeWindow(0, proc, "Nested");
  Drain();
  PostMessage(self, WM_USER + 20, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  DispatchMessage(&m);  // returns once the box has closed
  EXPECT_TRUE(gotPosted);
  EXPECT_TRUE(gotSocket);
  EXPECT_TRUE(gotTimer);
  // Drops the watch while its descriptor is still open; the pipe is closed after that.
  platform::ResetEventLoop();
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(WindowQueue, SendMessageFromAnotherThreadRunsOnMainThread) {
  // The time limit below is measured with timeGetTime, which has to move on by itself while the
  // other thread runs.
  platform::UseRealClock();
  static std::thread::id handled;
  WNDPROC proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 3) {
      handled = std::this_thread::get_id();
      return 42;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  HWND w = MakeWindow(0, proc, "Sent");
  Drain();
  std::atomic<LRESULT> result{0};
  std::thread t([&] { result = SendMessage(w, WM_USER + 3, 0, 0); });
  const DWORD start = timeGetTime();
  // The sending thread is blocked until this thread handles the message, so the queue must be
  // served before the join. Zero means no answer yet, which is why the handler returns something
  // else.
  while (result.load() == 0 && timeGetTime() - start < 5000) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    platform::PumpEvents(10);
  }
  t.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(handled, std::this_thread::get_id());
}

TEST_F(WindowQueue, PostFromAnotherThreadWakesWaitMessage) {
  platform::UseRealClock();
  HWND w = MakeWindow();
  // A message left over from creation would end the wait below too early and with the wrong
  // number.
  Drain();
  g_seen.clear();
  std::thread t([&] {
    // The pause gives the main thread time to be inside WaitMessage when the post arrives. The
    // limit of 2000 ms checked below is far above it, so a slow machine still passes.
    Sleep(50);
    PostMessage(w, WM_USER + 9, 0, 0);
  });
  const DWORD start = timeGetTime();
  MSG m;
  while (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) WaitMessage();
  const DWORD took = timeGetTime() - start;
  t.join();
  EXPECT_EQ(m.message, WM_USER + 9u);
  EXPECT_LT(took, 2000u);
}

// One button press of a case: atMs counts from the start of the case, not from the press before
// it.
struct Press {
  DWORD atMs;
  int x, y;
  UINT expected;
};

TEST_F(WindowQueue, DoubleClickRule) {
  struct Case {
    const char* name;
    UINT classStyle;
    std::vector<Press> presses;
  };
  // A second press 200 ms later and 1 by 2 pixels away makes a double click, while 501 ms or 5
  // pixels is too much. A double click uses up both presses, so a third one counts as a first
  // again.
  const std::vector<Case> cases = {
      {"quick second press", CS_DBLCLKS, {{0, 100, 100, WM_LBUTTONDOWN}, {200, 101, 102, WM_LBUTTONDBLCLK}}},
      {"third press is a press", CS_DBLCLKS,
       {{0, 100, 100, WM_LBUTTONDOWN}, {100, 100, 100, WM_LBUTTONDBLCLK}, {200, 100, 100, WM_LBUTTONDOWN}}},
      {"too slow", CS_DBLCLKS, {{0, 100, 100, WM_LBUTTONDOWN}, {501, 100, 100, WM_LBUTTONDOWN}}},
      {"too far", CS_DBLCLKS, {{0, 100, 100, WM_LBUTTONDOWN}, {100, 105, 100, WM_LBUTTONDOWN}}},
      {"class without double clicks", 0, {{0, 100, 100, WM_LBUTTONDOWN}, {100, 100, 100, WM_LBUTTONDOWN}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Without the reset, the last press of one case could pair with the first press of the next,
    // which may come at the same clock time and place.
    platform::ResetWindowing();
    std::string cls = "Dbl" + std::to_string(n++);
    MakeWindow(c.classStyle, RecordingProc, cls.c_str());
    Drain();
    g_seen.clear();
    const DWORD base = timeGetTime();
    for (const Press& p : c.presses) {
      // All presses are queued before any is read, so the interval has to be judged by the time of
      // injection; at the drain the clock stands at the last press for all of them.
      platform::SetManualClock(base + p.atMs);
      platform::InjectMouseButton(0, true, p.x, p.y);
      platform::InjectMouseButton(0, false, p.x, p.y);
    }
    Drain();
    std::vector<UINT> downs;
    for (UINT m : g_seen)
      if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) downs.push_back(m);
    std::vector<UINT> expected;
    for (const Press& p : c.presses) expected.push_back(p.expected);
    EXPECT_EQ(downs, expected) << c.name;
  }
}

TEST_F(WindowQueue, MessageBoxRecordingAnswersAtOnce) {
  platform::RecordMessageBoxes(true, IDOK);
  EXPECT_EQ(MessageBox(nullptr, "본문", "공지", MB_OK), IDOK);
  ASSERT_EQ(platform::RecordedMessageBoxCount(), 1);
  EXPECT_STREQ(platform::RecordedMessageBox(0).caption, "공지");
  EXPECT_STREQ(platform::RecordedMessageBox(0).text, "본문");
  // Recording is switched off again because ModalExitEndsAMessageBox needs a box that really
  // waits.
  platform::RecordMessageBoxes(false);
  platform::ClearRecordedMessageBoxes();
}

TEST_F(WindowQueue, ModalExitEndsAMessageBox) {
  HWND w = MakeWindow();
  Drain();
  static bool requested;
  requested = false;
  // The timer comes due inside the box's loop and asks it to end. The answer is then IDCANCEL,
  // although the box offers just an OK button.
  SetTimer(w, 3, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    requested = true;
    platform::RequestModalExit();
  });
  EXPECT_EQ(MessageBox(w, "x", "y", MB_OK), IDCANCEL);
  EXPECT_TRUE(requested);
  EXPECT_TRUE(IsWindowEnabled(w));  // the owner is enabled again
  platform::ClearModalExit();
}

TEST_F(WindowQueue, ActivationReachesTopLevelWindows) {
  HWND w = MakeWindow();
  (void)w;
  static std::vector<WPARAM> acts;
  acts.clear();
  // This window is created without WS_VISIBLE, so the test also shows that a hidden top-level
  // window is told of activation. Its procedure alone fills acts, so each change counts once.
  HWND second = CreateWindowEx(0, "TestClass", "2", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
  SetWindowLongPtr(second, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ACTIVATEAPP) acts.push_back(wp);
    return DefWindowProc(h, m, wp, lp);
  }));
  ASSERT_TRUE(platform::IsApplicationActive());  // the first shown window activated it
  platform::InjectActivation(false);
  platform::InjectActivation(false);  // no change, no message
  platform::InjectActivation(true);
  EXPECT_EQ(acts, (std::vector<WPARAM>{0, 1}));
}

TEST_F(WindowQueue, CursorCounterAndKeyState) {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  MakeWindow();
  platform::InjectKey(VK_SHIFT, true);
  // The key state follows the injection at once; no message has been read in between.
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  platform::InjectKey(VK_SHIFT, false);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  // Key codes outside the table, below or above it, count as not pressed.
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(9999), 0);
  // Placing the pointer tells the window under it.
  g_seenWithParam.clear();
  EXPECT_TRUE(SetCursorPos(416, 407));
  MSG m;
  bool moved = false;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    moved = moved || (m.message == WM_MOUSEMOVE && GET_X_LPARAM(m.lParam) == 416 && GET_Y_LPARAM(m.lParam) == 407);
    DispatchMessage(&m);
  }
  EXPECT_TRUE(moved);
}

TEST_F(WindowQueue, TranslateMakesControlCharacters) {
  MakeWindow();
  Drain();
  g_seenWithParam.clear();
  platform::InjectKey(VK_RETURN, true);
  // The character arrives as two WM_CHAR messages of one byte each, 0xB0 and then 0xA1, as a CP949
  // program expects.
  platform::InjectChar(0xB0A1);  // "가": two bytes, lead first
  Drain();
  std::vector<std::pair<UINT, WPARAM>> chars;
  for (auto& p : g_seenWithParam)
    if (p.first == WM_CHAR) chars.push_back(p);
  EXPECT_EQ(chars, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, '\r'}, {WM_CHAR, 0xB0}, {WM_CHAR, 0xA1}}));
}

// Where each message of the two children below went, in order.
std::vector<std::pair<int, UINT>> g_childSeen;

// Child 1 holds the mouse from press to release, as a button does; child 2 takes the focus on a
// press, as an edit does.
LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int id = GetDlgCtrlID(hwnd);
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_CHAR) g_childSeen.emplace_back(id, msg);
  if (msg == WM_LBUTTONDOWN && id == 1) SetCapture(hwnd);
  if (msg == WM_LBUTTONUP && id == 1) ReleaseCapture();
  if (msg == WM_LBUTTONDOWN && id == 2) SetFocus(hwnd);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowQueue, InputFindsItsWindowWhenItIsRead) {
  HWND parent = MakeWindow();
  WNDCLASSEX wc{};
  wc.lpfnWndProc = ChildProc;
  wc.lpszClassName = "QueueChild";
  RegisterClassEx(&wc);
  HWND button = CreateWindowEx(0, "QueueChild", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent, 1, nullptr, nullptr);
  CreateWindowEx(0, "QueueChild", "", WS_CHILD | WS_VISIBLE, 10, 100, 200, 20, parent, 2, nullptr, nullptr);
  // Focus starts on child 1, so a WM_CHAR at child 2 proves that reading the press on child 2
  // moved it.
  SetFocus(button);
  Drain();
  g_childSeen.clear();
  // The button's press is read (it takes the mouse) before the click on the edit and the typing
  // after it arrive; its release is still queued.
  platform::InjectMouseButton(0, true, 20, 20);
  platform::InjectMouseButton(0, false, 20, 20);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&m);
  // At this moment child 1 holds the mouse and the focus. Were the target chosen on arrival, this
  // click and the typed character would go to child 1; chosen on reading, the queued release first
  // frees the mouse and the press then moves the focus.
  platform::InjectMouseButton(0, true, 50, 110);
  platform::InjectMouseButton(0, false, 50, 110);
  platform::InjectChar('x');
  Drain();
  EXPECT_EQ(g_childSeen, (std::vector<std::pair<int, UINT>>{
                             {1, WM_LBUTTONDOWN}, {1, WM_LBUTTONUP}, {2, WM_LBUTTONDOWN}, {2, WM_LBUTTONUP}, {2, WM_CHAR}}));
}

}  // namespace

// A paced frame's wait watches the pump's descriptors: it keeps its length when one becomes
// ready, and the pump after it serves that one. The pump after a wait in which none became ready
// polls nothing of its own, unless a watch was added or the main thread was woken since.
TEST(EventLoop, PacedWaitWatchesThePumpsDescriptors) {
  platform::ResetEventLoop();
  static int pipeFds[2], otherFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(pipe(otherFds), 0);
  static int served;
  served = 0;
  // Builds a watch callback that takes one byte per call, so served counts bytes as well as calls.
  auto reader = [](int fd) {
    return [fd](short) {
      char c;
      if (read(fd, &c, 1) == 1) ++served;
    };
  };
  platform::AddFdWatch(pipeFds[0], POLLIN, reader(pipeFds[0]));
  auto put = [](int fd) { ASSERT_EQ(write(fd, "x", 1), 1); };
  auto waitMs = [](double ms) {
    auto now = [] {
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
    };
    const double t0 = now();
    platform::SleepWatching(ms);
    return now() - t0;
  };
  // Polls once with the watch in place, so that it no longer counts as newly added when the first
  // wait begins.
  platform::PumpEvents(0);

  std::thread writer([&] {
    usleep(5000);
    put(pipeFds[1]);
  });
  EXPECT_GE(waitMs(30), 29.0) << "a descriptor that becomes ready does not cut the wait short";
  writer.join();
  // The wait notices the byte but runs no callback; that is left to the pump that follows.
  EXPECT_EQ(served, 0);
  platform::PumpEvents(0);
  EXPECT_EQ(served, 1);

  // After each quiet wait a byte comes; what the pump right after it serves, and what the pump
  // after the next wait (which sees a skipped byte at once) has served by then.
  struct Case {
    const char* name;
    std::function<void()> then;
    // Both numbers count from the start of the case, so the second includes the first. In the last
    // case the bytes of both pipes are served at once, giving 2 and 2.
    int servedAtOnce, servedByNextFrame;
  };
  const Case cases[] = {
      {"nothing new: not polled", [] {}, 0, 1},
      {"a wake", [] { platform::WakeMainThread(); }, 1, 1},
      {"a new watch",
       [&] {
         put(otherFds[1]);
         platform::AddFdWatch(otherFds[0], POLLIN, reader(otherFds[0]));
       },
       2, 2},
  };
  for (const Case& c : cases) {
    const int before = served;
    EXPECT_GE(waitMs(5), 4.0) << c.name;
    // Written after the wait has ended, so the wait cannot have seen it; the pump finds it if it
    // polls for itself.
    put(pipeFds[1]);
    c.then();
    platform::PumpEvents(0);
    EXPECT_EQ(served - before, c.servedAtOnce) << c.name;
    waitMs(5);
    platform::PumpEvents(0);
    EXPECT_EQ(served - before, c.servedByNextFrame) << c.name;
  }
  platform::ResetEventLoop();
  for (int fd : {pipeFds[0], pipeFds[1], otherFds[0], otherFds[1]}) close(fd);
}
