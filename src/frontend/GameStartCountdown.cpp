/*
 * Counts a room down to the game start on a timer: each tick posts the seconds left to the room's
 * chat list and lowers g_pLobby->m_iStartCount. Once the count drops below zero, the procedure
 * stops the timer, switches the screen mode, closes the room and lobby dialogs and sets GameSync
 * to -1 for the slots whose face is 0.
 */
#include "frontend/GameStartCountdown.h"

#include <cstdio>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "frontend/CLobby.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Window.h"

namespace {
constexpr int kRoomChatList = 1000;  // IDC_ROOM_CHAT_LIST
}

void GameStartReadyProc(HWND, UINT, UINT_PTR, DWORD) {
  g_Log.Write("GameStartReadyProc");
  if (g_pLobby == nullptr) return;
  HWND room = CS != nullptr ? CS->m_hRoomDlg : nullptr;
  if (room != nullptr) {
    char line[64];
    std::snprintf(line, sizeof line, "--- 게임을 시작하기 %d초전입니다 ---", g_pLobby->m_iStartCount);
    HWND list = GetDlgItem(room, kRoomChatList);
    if (list != nullptr) {
      const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      // A failed insert gives a negative index, which must not be used for scrolling.
      if (index >= 0) SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    }
  }
  g_pLobby->m_iStartCount -= 1;
  // The line for 0 is shown too: from 5 the ticks print 5, 4, 3, 2, 1, 0, and the sixth, which
  // leaves -1, goes on to start the game.
  if (g_pLobby->m_iStartCount >= 0) return;

  g_Log.Write("게임 시작 프락이 완성 - start");
  g_pLobby->m_bGameStarting = 0;
  KillTimer(g_hWnd, ID_GAME_START_TIMER);
  g_pLobby->m_iStartCount = 5;
  SCREENMODE = ID_SCREENMODE_MCINTRODUCE;
  if (room != nullptr) EndDialog(room, 0);
  if (CS != nullptr && CS->m_hLobbyDlg != nullptr) EndDialog(CS->m_hLobbyDlg, 0);
  g_Log.Write("게임 시작 프락이 완성 - end");

  if (PI == nullptr) return;
  for (int slot = 0; slot < 8; ++slot) {
    g_Log.Write("Name:%.8s/Face:%d/Up:%d/Down:%d/One:%d/Shoes:%d", PI->Name[slot], PI->Face[slot], PI->Up[slot],
                PI->Down[slot], PI->One[slot], PI->Shoes[slot]);
    if (PI->Face[slot] == 0) {
      PI->GameSync[slot] = -1;
      g_Log.Write("Face값이 0이라서 %d의 GameSync에 -1 대입", slot);
    }
  }
}

void InstallGameStartCountdown() { CDirectPlay4::s_link.gameStartReadyProc = GameStartReadyProc; }
