// The lobby's look on the visible surface while its dialog runs inside the whole client: the
// button cells at their screen places, the chat-mode cells, the title animation, the adverts and
// the click sound.
#include <gtest/gtest.h>

#include <string>

#include "../LiveClient.h"
#include "../card/CardTestSupport.h"
#include "common/LocalGameServer.h"
#include "core/ScreenModes.h"
#include "engine/CBitmap.h"
#include "frontend/CLobby.h"
#include "net/CMySocket2.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Settings.h"
#include "resources/LobbyTemplates.h"

namespace {

using cardtest::Plays;
using cardtest::Shows;

class LobbySkin : public LiveClient {
 protected:
  LobbySkin() {
    clockStart_ = 100000;
    recordAudio_ = true;
    withServer_ = true;
  }
};

platform::Surface& Primary() { return g_pDD->m_pPrimarySurface->surface(); }
int Key() { return cardtest::Blue(); }

// The rectangle `source` of a button sheet shown at (x, y), the colour key left out.
bool CellShown(CBitmap* sheet, RECT source, int x, int y) {
  return sheet && Shows(sheet->m_pSurface->surface(), source, x, y, Key(), &Primary());
}

TEST_F(LobbySkin, ButtonsTitleAndAdvertsAreDrawnOnTheVisibleSurface) {
  static bool channelMove, channelCancelClicks, channelCell, allChosen, whisperChosen, allUnchosen;
  static bool titleFrames, advertAdvanced, advertShown;
  static int stage, clicks;
  static DWORD since;
  channelMove = channelCancelClicks = channelCell = allChosen = whisperChosen = allUnchosen = false;
  titleFrames = advertAdvanced = advertShown = false;
  stage = 0;
  Run([](int n) {
    CLobby* lobby = g_pLobby;
    HWND dialog = CS ? CS->m_hLobbyDlg : nullptr;
    switch (stage) {
      case 0:  // straight into the lobby
        if (n < 2) return true;
        SCREENMODE = ID_SCREENMODE_LOBBY;
        stage = 1;
        return true;
      case 1:  // the channel dialog opens over it with its two cells
        if (!CS || !CS->m_hChannelDlg || !lobby->m_pChannelButton) {
          since = n;
          return n < 5000;
        }
        if (n < static_cast<int>(since) + 200) return true;  // the first paint of both dialogs
        channelMove = CellShown(lobby->m_pChannelButton, RECT{0, 0, 82, 41}, 490, 296);
        clicks = Plays("ClickButton.wav");
        SendMessage(CS->m_hChannelDlg, WM_COMMAND, IDC_CHANNEL_CANCEL, 0);
        channelCancelClicks = Plays("ClickButton.wav") == clicks + 1;
        stage = 2;
        since = n;
        return true;
      case 2:  // the lobby's own cells; "전체" is the chosen chat mode
        if (n < static_cast<int>(since) + 100) return true;
        channelCell = CellShown(lobby->m_pButtonSkin, RECT{0, 0, 79, 58}, 0, 108);
        allChosen = CellShown(lobby->m_pButtonSkin, RECT{85, 348, 162, 404}, 463, 544) &&
                    CellShown(lobby->m_pButtonSkin, RECT{0, 404, 77, 460}, 529, 544);
        SendMessage(dialog, WM_COMMAND, IDC_WHISPER, 0);
        whisperChosen = CellShown(lobby->m_pButtonSkin, RECT{0, 348, 77, 404}, 463, 544) &&
                        CellShown(lobby->m_pButtonSkin, RECT{85, 404, 162, 460}, 529, 544);
        SendMessage(dialog, WM_COMMAND, IDC_ALL, 0);
        allUnchosen = CellShown(lobby->m_pButtonSkin, RECT{85, 348, 162, 404}, 463, 544);
        advertShown = Shows(lobby->m_ppAdvertLeft[lobby->m_iAdvertIndexLeft]->m_pSurface->surface(), RECT{0, 0, 188, 77}, 19,
                            17, -1, &Primary());
        stage = 3;
        return true;
      case 3: {  // the 200 ms timer: one title frame a tick, the next adverts every 13 ticks
        static const int kFrames[13] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 5, 6, 5, 6};
        const int first = lobby->m_iAdvertTick;
        const int advert = lobby->m_iAdvertIndexLeft;
        titleFrames = true;
        for (int k = 1; k <= 13; ++k) {
          const int tick = (first + k) % 13;
          platform::AdvanceManualClock(200);
          MSG msg;
          for (int peek = 0; peek < 100 && lobby->m_iAdvertTick != tick; ++peek)
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
              TranslateMessage(&msg);
              DispatchMessage(&msg);
            }
          const int frame = kFrames[tick];
          titleFrames = titleFrames && lobby->m_iAdvertTick == tick &&
                        Shows(lobby->m_pTitle->m_pSurface->surface(), RECT{0, 64 * frame, 183, 64 * frame + 64}, 315, 31, -1,
                              &Primary());
        }
        const int next = (advert + 1) % CLobby::kAdverts;
        advertAdvanced = lobby->m_iAdvertIndexLeft == next && lobby->m_iAdvertIndexRight == next &&
                         Shows(lobby->m_ppAdvertLeft[next]->m_pSurface->surface(), RECT{0, 0, 188, 77}, 19, 17, -1, &Primary()) &&
                         Shows(lobby->m_ppAdvertRight[next]->m_pSurface->surface(), RECT{0, 0, 188, 77}, 595, 17, -1, &Primary());
        return false;
      }
    }
    return false;
  });
  EXPECT_TRUE(channelMove);
  EXPECT_TRUE(channelCancelClicks);
  EXPECT_TRUE(channelCell);
  EXPECT_TRUE(allChosen);
  EXPECT_TRUE(whisperChosen);
  EXPECT_TRUE(allUnchosen);
  EXPECT_TRUE(advertShown);
  EXPECT_TRUE(titleFrames);
  EXPECT_TRUE(advertAdvanced);
}

}  // namespace
