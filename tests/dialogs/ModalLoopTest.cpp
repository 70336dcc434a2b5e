/*
 * Checks that modal dialogs can nest and end in unusual orders, and how a modal loop treats keys,
 * clicks and quit requests. Most tests post a message to the main window; s_mainHandler then opens
 * a dialog and blocks in DialogBoxIndirectParam, whose own loop serves the queue meanwhile. From
 * there the dialog procedures advance by timers, which open further dialogs, inject input or end
 * dialogs. Results go into g_log, g_commands or a local variable, and their order shows how
 * control unwinds. Procedures that capture nothing share state through globals and function
 * statics.
 */
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace {

std::vector<std::string> g_log;
// Dialog handles by nesting level, counted from 1, so that a timer procedure can end dialogs other
// than the innermost.
HWND g_level[8];
// A copy of the fixture's m_main for plain procedures and captureless lambdas, which have no
// fixture object to read it from.
HWND g_mainWnd = nullptr;

LRESULT PassiveProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// --- A timer procedure ends the outer dialog from inside the inner one -----------------------

void EndBoth(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  // Ends the outer dialog while the inner one's loop is still running. The outer
  // DialogBoxIndirectParam call sits below the inner one on the stack, so it can return 7 only
  // after the inner call has returned 8.
  EndDialog(g_level[1], 7);
  // The outer dialog is gone from the screen and its owner is free at once.
  g_log.push_back(std::string("outer visible=") + (IsWindowVisible(g_level[1]) ? "1" : "0") +
                  " main enabled=" + (IsWindowEnabled(g_mainWnd) ? "1" : "0"));
  EndDialog(g_level[2], 8);
}

LRESULT InnerProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    g_level[2] = hwnd;
    // The main window's own loop is blocked beneath both dialogs, so the inner dialog's loop has
    // to deliver this message. It must be logged before the 100 ms timer ends both.
    PostMessage(g_mainWnd, WM_APP + 1, 0, 0);
    SetTimer(nullptr, 0, 100, EndBoth);
    return TRUE;
  }
  return FALSE;
}

LRESULT OuterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    g_level[1] = hwnd;
    SetTimer(hwnd, 1, 50, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER && wParam == 1) {
    // Killed before the inner dialog opens, because the inner loop dispatches this window's timers
    // too and another tick would open a second inner dialog.
    KillTimer(hwnd, 1);
    const INT_PTR r = DialogBoxIndirectParam(nullptr, SimpleTemplate(), hwnd, InnerProc, 0);
    g_log.push_back("inner returned " + std::to_string(r) + " outer visible=" + (IsWindowVisible(hwnd) ? "1" : "0"));
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, InnerTimerEndsOuterDialogWhileBothLoopsServeTheQueue) {
  g_log.clear();
  g_mainWnd = m_main;
  bool done = false;
  // The WM_APP branch does not return until both dialogs have unwound, so RunUntil looks at done
  // again only after the whole nested run.
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_APP) {
      const INT_PTR r = DialogBoxIndirectParam(nullptr, SimpleTemplate(), m_main, OuterProc, 0);
      g_log.push_back("outer returned " + std::to_string(r));
      done = true;
      return true;
    }
    if (msg == WM_APP + 1) {
      g_log.push_back("posted message served");
      return true;
    }
    return false;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return done; });
  const std::vector<std::string> expected = {"posted message served", "outer visible=0 main enabled=1",
                                             "inner returned 8 outer visible=0", "outer returned 7"};
  EXPECT_EQ(g_log, expected);
  EXPECT_TRUE(IsWindowEnabled(m_main));
  EXPECT_FALSE(IsWindow(g_level[1]));
  EXPECT_FALSE(IsWindow(g_level[2]));
}

// --- Socket-style notifications: the second is handled inside the loop the first opened ---------

TEST_F(DialogTest, NotificationIsServedInsideTheDialogOpenedByThePreviousOne) {
  g_log.clear();
  g_mainWnd = m_main;
  int handled = 0;
  bool done = false;
  // Static because the dialog procedure below must be captureless to convert to a function
  // pointer. Non-null means that the dialog is open.
  static HWND s_dialog = nullptr;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_SOCKET) return false;
    ++handled;
    g_log.push_back("notification " + std::to_string(handled) + (s_dialog ? " in dialog" : ""));
    if (handled == 1) {
      // Queued before the dialog opens, so the dialog's loop finds it. If that loop did not serve
      // it, done would stop RunUntil with only the first notification logged. The test on handled
      // keeps the second one from opening another dialog.
      PostMessage(m_main, WM_SOCKET, 0, 0);
      DialogBoxIndirectParam(nullptr, SimpleTemplate(), m_main,
                             [](HWND hwnd, UINT m, WPARAM, LPARAM) -> LRESULT {
                               if (m == WM_INITDIALOG) {
                                 s_dialog = hwnd;
                                 SetTimer(hwnd, 9, 200, nullptr);
                                 return TRUE;
                               }
                               if (m == WM_TIMER) EndDialog(hwnd, 1);
                               return FALSE;
                             },
                             0);
      s_dialog = nullptr;
      done = true;
    }
    return true;
  };
  PostMessage(m_main, WM_SOCKET, 0, 0);
  RunUntil([&] { return done; });
  EXPECT_EQ(g_log, (std::vector<std::string>{"notification 1", "notification 2 in dialog"}));
}

// --- Four levels; the innermost ends the outermost first ---------------------------------------

void EndAllFromInnermost(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  // Gives the levels the results 10, 20, 30 and 40, outermost first. The calls still return
  // innermost first, so the log starts with level 4 and each result has to survive until its own
  // loop gets control back.
  for (int level = 1; level <= 4; ++level) EndDialog(g_level[level], level * 10);
}

// Serves all four levels. The level arrives as the init parameter and is kept in GWLP_USERDATA,
// because a timer message does not carry it. On its tick, levels 1 to 3 each open the next level
// with themselves as owner; level 4 starts the windowless timer that ends them all.
LRESULT LevelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    const int level = static_cast<int>(lParam);
    g_level[level] = hwnd;
    SetWindowLongPtr(hwnd, GWLP_USERDATA, level);
    if (level < 4)
      SetTimer(hwnd, 1, 30, nullptr);
    else
      SetTimer(nullptr, 0, 30, EndAllFromInnermost);
    return TRUE;
  }
  if (msg == WM_TIMER && wParam == 1) {
    KillTimer(hwnd, 1);
    const int level = static_cast<int>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    const INT_PTR r = DialogBoxIndirectParam(nullptr, SimpleTemplate(), hwnd, LevelProc, level + 1);
    g_log.push_back("level " + std::to_string(level + 1) + " returned " + std::to_string(r));
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, FourNestedLevelsEachReturnTheirResultAsControlUnwinds) {
  g_log.clear();
  bool done = false;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    const INT_PTR r = DialogBoxIndirectParam(nullptr, SimpleTemplate(), m_main, LevelProc, 1);
    g_log.push_back("level 1 returned " + std::to_string(r));
    done = true;
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return done; });
  EXPECT_EQ(g_log, (std::vector<std::string>{"level 4 returned 40", "level 3 returned 30", "level 2 returned 20",
                                             "level 1 returned 10"}));
  HWND open[8];
  EXPECT_EQ(platform::ModalDialogs(open, 8), 0);
  EXPECT_TRUE(IsWindowEnabled(m_main));
}

// --- A modal-exit request ends every nested loop --------------------------------------------------

TEST_F(DialogTest, ModalExitRequestEndsNestedDialogsWithCancel) {
  g_log.clear();
  bool done = false;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    const INT_PTR r = DialogBoxIndirectParam(
        nullptr, SimpleTemplate(), m_main,
        [](HWND hwnd, UINT m, WPARAM w, LPARAM) -> LRESULT {
          if (m == WM_INITDIALOG) {
            SetTimer(hwnd, 1, 30, nullptr);
            return TRUE;
          }
          if (m == WM_TIMER && w == 1) {
            KillTimer(hwnd, 1);
            const INT_PTR inner = DialogBoxIndirectParam(
                nullptr, SimpleTemplate(), hwnd,
                [](HWND h, UINT m2, WPARAM, LPARAM) -> LRESULT {
                  if (m2 == WM_INITDIALOG) {
                    SetTimer(h, 2, 30, nullptr);
                    return TRUE;
                  }
                  // Neither procedure calls EndDialog, so both IDCANCEL results come from this one
                  // request. The fixture clears the request before and after each test, so that it
                  // cannot end the dialogs of the next one.
                  if (m2 == WM_TIMER) platform::RequestModalExit();
                  return FALSE;
                },
                0);
            g_log.push_back("inner " + std::to_string(inner));
          }
          return FALSE;
        },
        0);
    g_log.push_back("outer " + std::to_string(r));
    done = true;
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return done; });
  EXPECT_EQ(g_log, (std::vector<std::string>{"inner " + std::to_string(IDCANCEL), "outer " + std::to_string(IDCANCEL)}));
  EXPECT_TRUE(IsWindowEnabled(m_main));
}

// --- Two dialogs of one owner: the owner stays disabled until both are gone -----------------------

TEST_F(DialogTest, OwnerOfTwoOpenDialogsIsFreedOnlyWhenBothEnd) {
  g_log.clear();
  g_mainWnd = m_main;
  bool done = false;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    DialogBoxIndirectParam(
        nullptr, SimpleTemplate(), m_main,
        [](HWND hwnd, UINT m, WPARAM w, LPARAM) -> LRESULT {
          if (m == WM_INITDIALOG) {
            SetTimer(hwnd, 1, 30, nullptr);
            return TRUE;
          }
          if (m == WM_TIMER && w == 1) {
            KillTimer(hwnd, 1);
            // The second dialog has the main window as its owner too.
            DialogBoxIndirectParam(
                nullptr, SimpleTemplate(), g_mainWnd,
                [](HWND h, UINT m2, WPARAM, LPARAM) -> LRESULT {
                  if (m2 == WM_INITDIALOG) {
                    SetTimer(h, 2, 30, nullptr);
                    return TRUE;
                  }
                  if (m2 == WM_TIMER) EndDialog(h, 2);
                  return FALSE;
                },
                0);
            // The second dialog has ended but the first is still open, so the shared owner must
            // still be disabled. Enabling the owner whenever any dialog ends would log 1 here.
            g_log.push_back(std::string("after second: main enabled=") + (IsWindowEnabled(g_mainWnd) ? "1" : "0"));
            EndDialog(hwnd, 1);
          }
          return FALSE;
        },
        0);
    g_log.push_back(std::string("after first: main enabled=") + (IsWindowEnabled(m_main) ? "1" : "0"));
    done = true;
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return done; });
  EXPECT_EQ(g_log, (std::vector<std::string>{"after second: main enabled=0", "after first: main enabled=1"}));
}

TEST_F(DialogTest, QuitInsideADialogEndsItAndReachesTheOuterLoop) {
  INT_PTR r = 0;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    // Posted before the dialog opens, so the dialog's own loop meets WM_QUIT, returns -1 and
    // passes the quit on to the loop below. PassiveProc never calls EndDialog, so -1 cannot be a
    // result it chose.
    PostQuitMessage(3);
    r = DialogBoxIndirectParam(nullptr, SimpleTemplate(), m_main, PassiveProc, 0);
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  MSG m{};
  int quitCode = -1;
  // The test pumps for itself because RunUntil does not look for WM_QUIT and would lose the exit
  // code. The 100 rounds bound the wait, and quitCode stays -1 if no quit arrives.
  for (int i = 0; i < 100; ++i) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_QUIT) {
      quitCode = static_cast<int>(m.wParam);
      break;
    }
    DispatchMessage(&m);
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(quitCode, 3);
}

// --- Dialog keyboard ------------------------------------------------------------------------------

struct KeyCase {
  int vk;
  int command;
};

class DialogKeys : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

int g_key = 0;
std::vector<int> g_commands;

LRESULT KeyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetTimer(hwnd, 1, 20, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER) {
    KillTimer(hwnd, 1);
    // Injected from a timer, so the key meets a running modal loop and that loop's handling of
    // dialog keys.
    platform::InjectKey(g_key, true);
    platform::InjectKey(g_key, false);
    SetTimer(hwnd, 2, 500, nullptr);  // a key that did nothing ends the dialog here
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    g_commands.push_back(LOWORD(wParam));
    EndDialog(hwnd, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

TEST_P(DialogKeys, KeyPressesTheButtonAndTheEditGetsNoCharacter) {
  g_key = GetParam().vk;
  g_commands.clear();
  static HWND s_edit = nullptr;
  INT_PTR r = 0;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    r = DialogBoxIndirectParam(
        nullptr, SimpleTemplate(), m_main,
        [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
          if (m == WM_INITDIALOG) s_edit = GetDlgItem(h, 100);
          // Notes the length of the edit's text before KeyProc adds the command id, so Enter must
          // give {0, IDOK}. A character that reached the edit would make the first number nonzero.
          if (m == WM_COMMAND && LOWORD(w) != 100) {
            char t[32];
            GetWindowText(s_edit, t, sizeof t);
            g_commands.push_back(static_cast<int>(std::string(t).size()));
          }
          // The edit's own notifications stop here. KeyProc would take one for a command and end
          // the dialog with 100.
          if (m == WM_COMMAND && LOWORD(w) == 100) return TRUE;
          return KeyProc(h, m, w, l);
        },
        0);
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  // IDOK and IDCANCEL are both nonzero, so r leaves 0 only once the dialog has returned.
  RunUntil([&] { return r != 0; });
  // First the edit's length (nothing typed into it), then the command.
  EXPECT_EQ(g_commands, (std::vector<int>{0, GetParam().command}));
  EXPECT_EQ(r, GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(EnterAndEscape, DialogKeys,
                         ::testing::Values(KeyCase{VK_RETURN, IDOK}, KeyCase{VK_ESCAPE, IDCANCEL}));

// --- An edit that wants Enter (a subclassed chat line) gets it as a character ----------------------

WNDPROC g_editProc = nullptr;

// Replaces the edit's window procedure. Adding DLGC_WANTALLKEYS to the edit's own codes makes the
// dialog's key handling leave Enter alone, so it is translated and arrives as the character '\r',
// which ends the dialog with 55. Everything else goes to the former procedure in g_editProc, which
// must be set by then.
LRESULT WantsEnterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProc(g_editProc, hwnd, msg, wParam, lParam);
  if (msg == WM_CHAR && wParam == '\r') {
    EndDialog(GetParent(hwnd), 55);
    return 0;
  }
  return CallWindowProc(g_editProc, hwnd, msg, wParam, lParam);
}

TEST_F(DialogTest, EnterReachesAnEditThatWantsItInsteadOfTheDefaultButton) {
  INT_PTR r = 0;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    r = DialogBoxIndirectParam(
        nullptr, SimpleTemplate(), m_main,
        [](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
          if (m == WM_INITDIALOG) {
            const HWND edit = GetDlgItem(h, 100);
            // SetWindowLongPtr returns the procedure it replaces. It is stored before SetFocus,
            // because the focus messages already go through WantsEnterProc, which forwards them to
            // g_editProc.
            g_editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WantsEnterProc)));
            SetFocus(edit);
            SetTimer(h, 1, 20, nullptr);
            return FALSE;
          }
          if (m == WM_TIMER) {
            KillTimer(h, 1);
            platform::InjectKey(VK_RETURN, true);
            platform::InjectKey(VK_RETURN, false);
            return TRUE;
          }
          // 99 would show that Enter pressed the default button; 55 shows that the edit received
          // it.
          if (m == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(h, 99);
          return FALSE;
        },
        0);
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return r != 0; });
  EXPECT_EQ(r, 55);
}

}  // namespace

// --- A click into an edit gives it the keyboard ---------------------------------------------------

TEST_F(DialogTest, AClickIntoAnEditTypesIntoIt) {
  // Static so that the captureless dialog procedure can reach it, and cleared because its value
  // would otherwise carry over when the test is repeated in one process.
  static std::string typed;
  typed.clear();
  INT_PTR r = 0;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    r = DialogBoxIndirectParam(
        nullptr, SimpleTemplate(), m_main,
        [](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
          if (m == WM_INITDIALOG) {
            SetFocus(GetDlgItem(h, IDCANCEL));
            SetTimer(h, 1, 20, nullptr);
            // FALSE keeps the focus on the Cancel button. TRUE would let the dialog focus its
            // first tab stop, which is the edit itself, and the test would then pass without the
            // click doing anything.
            return FALSE;
          }
          // Three timers run one after another: the first clicks the middle of the edit, the
          // second types, the third reads the text back. The 50 ms between them lets the loop
          // handle each input before the next step depends on it.
          if (m == WM_TIMER && w == 1) {
            KillTimer(h, 1);
            RECT e{};
            GetWindowRect(GetDlgItem(h, 100), &e);
            const int x = (e.left + e.right) / 2, y = (e.top + e.bottom) / 2;
            platform::InjectMouseButton(0, true, x, y);
            platform::InjectMouseButton(0, false, x, y);
            SetTimer(h, 2, 50, nullptr);
            return TRUE;
          }
          if (m == WM_TIMER && w == 2) {
            KillTimer(h, 2);
            // The character carries no target and goes to the window with the focus, so it lands
            // in the edit only if the click moved the focus there.
            platform::InjectChar('a');
            SetTimer(h, 3, 50, nullptr);
            return TRUE;
          }
          if (m == WM_TIMER && w == 3) {
            char t[32];
            GetWindowText(GetDlgItem(h, 100), t, sizeof t);
            typed = t;
            EndDialog(h, 1);
            return TRUE;
          }
          return FALSE;
        },
        0);
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return r != 0; });
  EXPECT_EQ(typed, "a");
}
