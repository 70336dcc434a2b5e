// The chat window of the chat time, owned by the eye view: a line to every player and a
// whisper line to one player of the other sex, over the room's chat log.
#include <cstring>

#include "core/CButtonGroup.h"
#include "core/CLog.h"
#include "core/CTimer.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "meeting/EyeView.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

namespace {

constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The window's animation, kept between uses.
int s_iStarFrame = 0;
int s_iOpenStep = 0;
int s_iCloseStep = 11;
bool s_bStarDone = false;
CTimer s_StarTimer;
CTimer s_OpenTimer;
CTimer s_CloseTimer;

bool In(int x, int y, int left, int right, int top, int bottom) { return x >= left && x <= right && y >= top && y <= bottom; }

void DrawWindow(CBitmap* window, int x) {
  if (!window || !g_pDD) return;
  window->SetRect(0, 0, 577, 256);
  window->DirectDrawDest(x, 339, g_pDD->m_pBackSurface, TRUE);
}

void DrawLine(int x, int y, const char* text, bool caret) {
  if (!g_pDD) return;
  if (caret)
    g_pDD->InputDrawText(g_pDD->m_pBackSurface, x, y, text, 12, 6, TRANSPARENT, kWhite, 0, kFaceList);
  else
    g_pDD->DrawText(g_pDD->m_pBackSurface, x, y, text, 12, 6, TRANSPARENT, kWhite, 0, kFaceList);
}

}  // namespace

// Called each frame until it returns true. First the star runs through six frames of 75 ms, then
// the window slides in by 50 pixels a step, from x 580 to 80, and the eleventh step puts it at 9.
// The counters are file statics, so the last frame resets them for the next opening.
bool EyeView::DisplayChat() {
  if (!s_bStarDone) {
    if (s_StarTimer.IsElapsed(75)) {
      if (++s_iStarFrame >= 6) {
        s_iStarFrame = 0;
        s_StarTimer.Reset();
        s_bStarDone = true;
      }
    }
    if (!s_bStarDone) {
      if (m_pChatStar && g_pDD) {
        m_pChatStar->SetRect(0, 80 * s_iStarFrame, 180, 80);
        m_pChatStar->LightenDraw(455, 415, g_pDD->m_pBackSurface, TRUE);
      }
      return false;
    }
  }
  if (s_OpenTimer.IsElapsed(30)) ++s_iOpenStep;
  if (s_iOpenStep >= 11) {
    if (m_pChatButtons && PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8)
      m_pChatButtons->SetSelect(PI->View[g_iMyPlayerNo] + 1);
    DrawWindow(m_pChatWindow, 9);
    s_iOpenStep = 0;
    s_bStarDone = false;
    s_OpenTimer.Reset();
    return true;
  }
  DrawWindow(m_pChatWindow, 580 - 50 * s_iOpenStep);
  return false;
}

// Runs the slide the other way: step 11 is x 30 and step 1 is x 530. Below 1 it refills the
// counter and returns true without drawing the window.
bool EyeView::HideChat() {
  if (s_CloseTimer.IsElapsed(30)) --s_iCloseStep;
  if (s_iCloseStep < 1) {
    s_iCloseStep = 11;
    s_CloseTimer.Reset();
    if (m_pEyeChatBox) m_pEyeChatBox->ApplyImeMode();
    return true;
  }
  DrawWindow(m_pChatWindow, 580 - 50 * s_iCloseStep);
  return false;
}

// One frame of the open window. Each line has its own buffer; only the focused one is read from
// its box, and the other is drawn from what was last stored.
void EyeView::ExecuteChat() {
  DrawWindow(m_pChatWindow, 9);
  int target = m_pChatButtons ? m_pChatButtons->Update() : 0;
  const bool click = g_iClickX != 0 || g_iClickY != 0;
  if (click && In(g_iClickX, g_iClickY, 134, 558, 531, 548)) {
    input_focus = 0;
    g_iClickX = g_iClickY = 0;
    // The box gets the stored line back when the focus returns to it, because the copy below
    // overwrites the buffer with the box's text.
    if (m_pChatAllBox) m_pChatAllBox->SetText(m_szChatAll);
  } else if (click && In(g_iClickX, g_iClickY, 298, 560, 558, 575)) {
    input_focus = 1;
    g_iClickX = g_iClickY = 0;
    if (m_pWhisperBox) m_pWhisperBox->SetText(m_szWhisper);
  }

  if (input_focus == 0) {
    if (m_pChatAllBox) {
      platform::CopyText(m_szChatAll, m_pChatAllBox->GetText());
      if (m_szChatAll[0] == '\0') {
        // An Enter on an empty line is spent, so the first character typed later is not sent alone.
        m_pChatAllBox->IsEnterPressed();
      } else if (m_pChatAllBox->IsEnterPressed()) {
        if (DP) DP->SendChat(g_iMySex, nMyIndex, 0, m_szChatAll);
        m_szChatAll[0] = '\0';
        m_pChatAllBox->Clear();
      }
    }
    DrawLine(135, 532, m_szChatAll, true);
    DrawLine(299, 559, m_szWhisper, false);
  } else if (input_focus == 1) {
    DrawLine(135, 532, m_szChatAll, false);
    if (m_pWhisperBox) {
      platform::CopyText(m_szWhisper, m_pWhisperBox->GetText());
      if (m_pChatButtons) target = m_pChatButtons->Update();
      // Enter is tested last in the sending condition, after the target, so it is not spent while
      // no target is chosen.
      if (m_szWhisper[0] == '\0') {
        m_pWhisperBox->IsEnterPressed();
      } else if (target >= 1 && target <= 4 && m_pWhisperBox->IsEnterPressed()) {
        // Target 2 is slot 5 for a man and slot 1 for a woman. The slot serves the absence test
        // only; SendChat gets the number 1-4, where the line to all passes 0.
        const int slot = g_iMySex == 1 ? target + 3 : target - 1;
        if (PI && PI->GameSync[slot] == -1) {
          // Nothing is sent to an absent player: the line is dropped and a notice goes into the
          // chat log instead.
          m_szWhisper[0] = '\0';
          m_pWhisperBox->Clear();
          PI->AddChat(g_iMySex, 0, 0, "지금 귀속말을 보낸 사용자는 접속이 끊어졌습니다");
        } else {
          if (DP) DP->SendChat(g_iMySex, nMyIndex, target, m_szWhisper);
          m_szWhisper[0] = '\0';
          m_pWhisperBox->Clear();
        }
      }
    }
    DrawLine(299, 559, m_szWhisper, true);
  } else {
    g_Log.Write("Eyeview - execute chat - input_focus exception error : input_focus : %d", input_focus);
  }
  // The buttons and the log come last, so the window drawn at the top does not cover them.
  if (m_pChatButtons) m_pChatButtons->Draw(TRUE);
  if (PI) PI->DrawChat();
}
