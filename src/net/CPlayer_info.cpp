/*
 * Keeps the tables of a game's eight player slots, men in 0 to 3 and women in 4 to 7, and draws
 * the waiting heart and two chat logs from them. GameSync is the shared state: it holds the stage
 * each slot has reached, and -1 stands for a player who is not there, which MiddleSync and both
 * couple checks rely on. InitializeValue resets the tables and InitializeBmp loads the heart,
 * without which MiddleSync still counts but draws nothing. Chat is pushed in at the end of a fixed
 * log, turned into placed and coloured lines, and then drawn.
 */
#include "net/CPlayer_info.h"

#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/NoticeBox.h"
#include "net/CDirectPlay4.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

namespace {

// No player has this id, so a send to it goes nowhere (0 would mean every player).
constexpr DPID kNobody = 0xFFFFFFFF;

// Number 0 is no player and is red, as is a number outside 1 to 4. Otherwise number - 1 picks the
// colour: sex 2 with number 3 gives woman[2], RGB(100, 255, 0).
COLORREF ChatColour(int sex, int number) {
  if (number == 0) return RGB(255, 0, 0);
  static const COLORREF man[4] = {RGB(150, 150, 255), RGB(255, 100, 255), RGB(0, 255, 100), RGB(0, 250, 255)};
  static const COLORREF woman[4] = {RGB(255, 100, 100), RGB(100, 255, 100), RGB(100, 255, 0), RGB(255, 100, 0)};
  if (number < 1 || number > 4) return RGB(255, 0, 0);
  return sex == 1 ? man[number - 1] : woman[number - 1];
}

// The longest wait for the others at one stage, 90 seconds, and below it the time each picture of
// the heart stays up.
constexpr DWORD kSyncLimitMs = 90000;
constexpr DWORD kHeartStepMs = 150;

// One cell of the heart picture: the rectangle to cut out, and where it goes relative to m_iHeartX
// and m_iHeartY.
struct HeartCell {
  int sx, sy, w, h;  // in the picture
  int dx, dy;        // from the origin
};

const HeartCell kHeart = {137, 142, 137, 120, 0, 142};
// Growing (0, 1), then beating (2-5).
const HeartCell kHeartFrames[6] = {
    {0, 351, 89, 33, 25, 127},   {89, 351, 104, 67, 17, 93},  {0, 262, 108, 89, 15, 71},
    {108, 262, 108, 89, 15, 71}, {216, 262, 108, 89, 15, 71}, {108, 262, 108, 89, 15, 71},
};
// Where each slot's piece sits on the heart, indexed by slot, so the first four are the men's.
const POINT kPiecePlace[8] = {{0, 142}, {0, 157}, {30, 172}, {14, 202}, {62, 142}, {90, 146}, {60, 180}, {63, 197}};

}  // namespace

CPlayer_info::CPlayer_info() {}

CPlayer_info::~CPlayer_info() {
  // The picture is owned by this object. DeleteResource nulls the pointer, so deleting again here
  // does nothing.
  delete m_pHeartBmp;
  m_pHeartBmp = nullptr;
}

// Resets what belongs to one game. The member's money, his item list and dpipPlayer are not
// touched.
void CPlayer_info::InitializeValue() {
  for (int s = 0; s < 8; ++s) {
    Name[s][0] = ID[s][0] = Age[s][0] = Address[s][0] = Height[s][0] = Weight[s][0] = 0;
    Blood[s][0] = Hobby[s][0] = Special[s][0] = Workplace[s][0] = Job[s][0] = Drink[s][0] = 0;
    Smoke[s][0] = LikeStyle[s][0] = DislikeStyle[s][0] = Attitude[s][0] = 0;
    Level[s] = 0;
    // -1 keeps a slot from being waited for in MiddleSync until a stage is recorded for it.
    GameSync[s] = -1;
    Face[s] = 0;
    Emotion[s] = 0;
    // Everyone first looks at the player of the other sex with his own number.
    View[s] = s < 4 ? s : s - 4;
    if (s < 4) BlockChat[s] = 0;
    std::memset(IntroResult[s], 0, sizeof IntroResult[s]);
    CoupleGameScore[s] = 0;
    CoupleGameTotal[s] = 0;
    std::memset(ViewHistory[s], 0, sizeof ViewHistory[s]);
    QuizScore[s] = 0;
    MentalCouple[s] = 0;
    FinalSelectCount[s] = 0;
    LastMentText[s][0] = 0;
    Up[s] = Down[s] = One[s] = Shoes[s] = Accessary[s] = 0;
    std::memset(MentalAnswer[s], 0, sizeof MentalAnswer[s]);
    CoupleSelect[s] = 0;
    FinalSelect[s] = 0;
    std::memset(IncreaseMoneyType[s], 0, sizeof IncreaseMoneyType[s]);
  }
  for (int i = 0; i < 10; ++i) {
    // Sex 0 marks a free line, which ChatLinesToDraw skips.
    ChatLine[i] = ChatLineInfo{0, 0, 0};
    ChatText[i][0] = 0;
  }
  BlPartner = 0;
  for (int i = 0; i < 17; ++i) {
    BlChatKind[i] = 0;
    BlChatText[i][0] = 0;
  }
  MySyncStage = 0;
  AloneGameCreated = 0;
  nMyIndex = 1;
}

void CPlayer_info::InitializeBmp() {
  g_Log.Write("CPlayer_info - InitializeBmp - start");
  // Deleted first so that a repeated call does not leak the earlier picture.
  delete m_pHeartBmp;
  m_pHeartBmp = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\MiddleSync\\MiddleSyncHeart.pic");
  m_pHeartBmp->SetColorKey(RGB(0, 0, 255));
  m_iHeartX = 332;
  m_iHeartY = 98;
  g_Log.Write("CPlayer_info - InitializeBmp - end");
}

void CPlayer_info::DeleteResource() {
  g_Log.Write("CPlayer_info - DeleteResource - start");
  delete m_pHeartBmp;
  m_pHeartBmp = nullptr;
  g_Log.Write("CPlayer_info - DeleteResource - end");
}

// Meant to be called again and again while a screen waits: each call draws the heart and returns
// true once all present players have reached the stage or the time limit has passed.
bool CPlayer_info::MiddleSync(int stage) {
  const bool mySlot = g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8;
  // Only a change of stage is announced and restarts the timers; further calls with the same stage
  // just go on waiting. Without a session there is no one to tell, so the own slot is written
  // directly.
  if (stage != MySyncStage) {
    if (DP)
      DP->SendSyncMessage(stage);
    else if (mySlot)
      GameSync[g_iMyPlayerNo] = stage;
    MySyncStage = stage;
    m_SyncTimer.Reset();
    m_HeartTimer.Reset();
    m_bSyncTimedOut = false;
  }

  // Once the limit has opened a stage it stays open: a second screen polling the same stage
  // does not wait again, and the host tells the room only once.
  if (!m_bSyncTimedOut && m_SyncTimer.IsElapsed(kSyncLimitMs)) {
    m_bSyncTimedOut = true;
    // Every client runs its own limit, but only the host tells the others.
    if (DP && DP->m_bHost == 1) {
      g_Log.Write("지연되었다.는 메시지 보냄");
      DP->SendDelaySyncMessage(stage);
    }
  }

  m_iHeartY = SCREENMODE == ID_SCREENMODE_MENTAL_TEST ? 198 : 98;
  // For stage 3, a slot at 2 holds everyone up, while slots at 3 or more and slots at -1 do not.
  bool waiting = false;
  for (int s = 0; s < 8; ++s)
    if (GameSync[s] < stage && GameSync[s] != -1) waiting = true;
  if (m_pHeartBmp && g_pDD) {
    // The order matters: the base comes first, then the pieces of those who are ready, then the
    // moving picture on top.
    m_pHeartBmp->SetRect(kHeart.sx, kHeart.sy, kHeart.w, kHeart.h);
    m_pHeartBmp->DirectDrawDest(m_iHeartX + kHeart.dx, m_iHeartY + kHeart.dy, g_pDD->m_pBackSurface, TRUE);
    for (int s = 0; s < 8; ++s)
      if (GameSync[s] >= stage || GameSync[s] == -1) DrawHeartPiece(s);
    if (m_iHeartFrame >= 0 && m_iHeartFrame < 6) {
      const HeartCell& c = kHeartFrames[m_iHeartFrame];
      m_pHeartBmp->SetRect(c.sx, c.sy, c.w, c.h);
      m_pHeartBmp->DirectDrawDest(m_iHeartX + c.dx, m_iHeartY + c.dy, g_pDD->m_pBackSurface, TRUE);
    }
  }
  // The frames run 0, 1, 2, 3, 4, 5 and then back to 2, so the growing part is shown once and the
  // beating repeats.
  if (m_HeartTimer.IsElapsed(kHeartStepMs)) {
    ++m_iHeartFrame;
    if (m_iHeartFrame >= 6) m_iHeartFrame = 2;
  }

  if (waiting && !m_bSyncTimedOut) return false;
  // At -1 no moving picture is drawn, and the next wait starts again with the growing at frame 0.
  m_iHeartFrame = -1;
  return true;
}

void CPlayer_info::DrawHeartPiece(int slot) {
  if (slot < 0 || slot > 7 || !m_pHeartBmp || !g_pDD) return;
  // The seat is 1 to 4 within the sex. Slot 6 is seat 3, cut from x 136 in the lower row at y 71.
  const int seat = slot < 4 ? slot + 1 : slot - 3;
  m_pHeartBmp->SetRect(68 * (seat - 1), slot < 4 ? 0 : 71, 68, 71);
  m_pHeartBmp->DirectDrawDest(m_iHeartX + kPiecePlace[slot].x, m_iHeartY + kPiecePlace[slot].y,
                              g_pDD->m_pBackSurface, TRUE);
}

// Looks the id up, and if it is missing has the session refresh the player ids and looks once
// more. Id 0 is never searched for.
int CPlayer_info::GetPlayerIDNumber(DPID id) {
  for (int pass = 0; pass < 2; ++pass) {
    if (id != 0)
      for (int s = 0; s < 8; ++s)
        if (dpipPlayer[s] == id) return s;
    g_Log.Write("Error GetPlayer ID Number");
    if (pass == 0 && DP) DP->EnumPlayersForDPID();
  }
  // Unknown even after a refresh: the caller drops the message rather than charge a slot.
  return -1;
}

// The sex is the asker's and the number that of the player addressed on the other side: sex 1 with
// number 2 gives slot 5, sex 2 with number 2 gives slot 1.
DPID CPlayer_info::GetOppositeDPID(int sex, int number) {
  int slot = -1;
  if (sex == 1) slot = number + 3;
  else if (sex == 2) slot = number - 1;
  if (slot < 0 || slot > 7) {
    NoticeBox("%s", "채팅 알고리즘중 성별 번호로 ID를 리턴하는 과정에서 배열번호가 아닌값이 도출되었습니다");
    return kNobody;
  }
  return dpipPlayer[slot];
}

// MentalCouple holds 0 to 3, a place among the other sex, so a man's partner is at m + 4 and a
// woman's at m. Without a valid own slot or partner the answer is false.
bool CPlayer_info::IsMentalCoupleGone() {
  if (g_iMyPlayerNo < 0 || g_iMyPlayerNo > 7) return false;
  const int m = MentalCouple[g_iMyPlayerNo];
  if (m < 0 || m > 3) return false;
  return g_iMySex == 1 ? GameSync[m + 4] == -1 : GameSync[m] == -1;
}

// True when no player of the other sex with the same choice is still present. For a man who chose
// 2, one slot of 4 to 7 with choice 2 and a GameSync other than -1 makes it false.
bool CPlayer_info::IsAloneCoupleGame() {
  const int c = g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8 ? CoupleSelect[g_iMyPlayerNo] : 0;
  const int first = g_iMySex == 1 ? 4 : 0;
  for (int s = first; s < first + 4; ++s) {
    if (CoupleSelect[s] == c && GameSync[s] != -1) {
      g_Log.Write("IsAloneCoupleGame에서 false 세팅");
      return false;
    }
  }
  g_Log.Write("IsAloneCoupleGame에서 true 세팅");
  return true;
}

// The oldest line, index 0, is lost and index 9 is left empty for AddChat to fill.
void CPlayer_info::ScrollChat() {
  for (int i = 0; i < 9; ++i) {
    ChatLine[i] = ChatLine[i + 1];
    std::memcpy(ChatText[i], ChatText[i + 1], sizeof ChatText[i]);
  }
  ChatLine[9] = ChatLineInfo{0, 0, 0};
  ChatText[9][0] = 0;
}

void CPlayer_info::AddChat(int sex, int number, int target, const char* text) {
  ScrollChat();
  ChatLine[9] = ChatLineInfo{sex, number, target};
  platform::CopyText(ChatText[9], text ? text : "");
}

// Returns how many entries of `out` were filled. Index 0 is kept in the log but not drawn, so
// there are nine at most, from y 401 down to 505 in steps of 13.
int CPlayer_info::ChatLinesToDraw(DrawnLine out[9]) const {
  int n = 0;
  int y = 401;
  for (int i = 1; i < 10; ++i) {
    const ChatLineInfo& l = ChatLine[i];
    // A free line takes no place on the screen, while a line with an unknown sex still uses up its
    // 13 pixels.
    if (l.sex == 0) continue;
    const int lineY = y;
    y += 13;
    if (l.sex != 1 && l.sex != 2) continue;
    DrawnLine& d = out[n];
    d.x = 81;
    d.y = lineY;
    d.colour = ChatColour(l.sex, l.number);
    const bool man = l.sex == 1;
    // The text is shown as it is, never as a format.
    if (l.number != 0 && l.target != 0)
      std::snprintf(d.text, sizeof d.text, man ? "<남%d 귓속말> %s" : "<여%d 귓속말> %s", l.number, ChatText[i]);
    else if (l.number != 0)
      std::snprintf(d.text, sizeof d.text, man ? "[남%d] %s" : "[여%d] %s", l.number, ChatText[i]);
    else if (l.target == 0)
      std::snprintf(d.text, sizeof d.text, "*** %s", ChatText[i]);
    else
      continue;  // takes its place, draws nothing
    // snprintf may have cut the text in the middle of a two-byte character; this ends it at a
    // character boundary.
    d.text[platform::BoundaryPrefix(d.text, std::strlen(d.text))] = 0;
    ++n;
  }
  return n;
}

void CPlayer_info::DrawChat() {
  DrawnLine lines[9];
  const int n = ChatLinesToDraw(lines);
  if (!g_pDD) return;
  // The player's text is passed as an argument to "%s", so a percent sign in it is printed and not
  // read as a format.
  for (int i = 0; i < n; ++i) g_pDD->PrintText(lines[i].x, lines[i].y, 12, lines[i].colour, "%s", lines[i].text);
}

void CPlayer_info::ScrollBlChat() {
  for (int i = 0; i < 16; ++i) {
    BlChatKind[i] = BlChatKind[i + 1];
    std::memcpy(BlChatText[i], BlChatText[i + 1], sizeof BlChatText[i]);
  }
  BlChatKind[16] = 0;
  BlChatText[16][0] = 0;
}

// Kind 1 is a man's line, 2 a woman's, and 0 a line without a speaker.
void CPlayer_info::AddBlChat(int kind, const char* text) {
  ScrollBlChat();
  BlChatKind[16] = kind;
  platform::CopyText(BlChatText[16], text ? text : "");
}

int CPlayer_info::BlChatLinesToDraw(DrawnLine out[17]) const {
  int n = 0;
  for (int i = 0; i < 17; ++i) {
    DrawnLine& d = out[n];
    d.x = 242;
    // The height follows i and not n, so every line has its fixed place, the last at 306 + 13 * 16
    // = 514, and a kind that is not drawn leaves a gap.
    d.y = 306 + 13 * i;
    switch (BlChatKind[i]) {
      case 0:
        d.colour = RGB(255, 0, 0);
        std::snprintf(d.text, sizeof d.text, "%s", BlChatText[i]);
        break;
      case 1:
        d.colour = RGB(100, 255, 100);
        std::snprintf(d.text, sizeof d.text, "[남] %s", BlChatText[i]);
        break;
      case 2:
        d.colour = RGB(255, 255, 0);
        std::snprintf(d.text, sizeof d.text, "[여] %s", BlChatText[i]);
        break;
      default:
        continue;
    }
    d.text[platform::BoundaryPrefix(d.text, std::strlen(d.text))] = 0;
    ++n;
  }
  return n;
}

void CPlayer_info::DrawBlChat() {
  DrawnLine lines[17];
  const int n = BlChatLinesToDraw(lines);
  // This log goes to the chat screen's own surface, so nothing is drawn while that screen does not
  // exist.
  IDirectDrawSurface4* target = g_pBoundlessChat ? g_pBoundlessChat->pBackSurface2 : nullptr;
  if (!g_pDD || !target) return;
  for (int i = 0; i < n; ++i)
    g_pDD->DrawText(target, lines[i].x, lines[i].y, lines[i].text, 12, 6, TRANSPARENT, lines[i].colour, 0,
                    "굴림 & 굴림체 & 돋움 & 돋움체");
}
