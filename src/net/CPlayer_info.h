// The shared record of the current room: the member's own profile, money, items and clothes, and
// for each of the eight places (slots 0-3 men, 4-7 women) that player's copy, ids, stages, marks,
// scores and choices, plus the chat-time and video-chat logs.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class CBitmap;

class CPlayer_info {
 public:
  // The member's 16 profile texts, 620 bytes together.
  struct Profile {
    char Name[9];
    char ID[13];
    char Age[7];
    char Address[57];
    char Height[7];
    char Weight[7];
    char Blood[5];
    char Hobby[21];
    char Special[21];
    char Workplace[37];
    char Job[37];
    char Drink[37];
    char Smoke[37];
    char LikeStyle[37];
    char DislikeStyle[37];
    char Attitude[251];
  };

  struct ChatLineInfo {
    std::int32_t sex;     // 0 empty line, 1 man, 2 woman
    std::int32_t number;  // seat 1-4, 0 a notice
    std::int32_t target;  // non-zero: a whisper
  };

  // One line of a log as it is drawn: where, in which colour, and the text.
  struct DrawnLine {
    int x;
    int y;
    COLORREF colour;
    char text[256];
  };

  CPlayer_info();
  virtual ~CPlayer_info();

  void InitializeValue();
  void InitializeBmp();
  void DeleteResource();

  // The stage barrier, polled once per frame until it answers true. Entering a stage announces it;
  // the barrier opens when every slot has reached it or is absent (-1), or 90 s after this client
  // entered it. It draws the waiting heart on the back buffer.
  bool MiddleSync(int stage);
  void DrawHeartPiece(int slot);

  // The slot holding `id`, or -1 when no slot holds it even after one refresh of the table.
  int GetPlayerIDNumber(DPID id);
  DPID GetOppositeDPID(int sex, int number);
  bool IsMentalCoupleGone();
  bool IsAloneCoupleGame();

  void AddChat(int sex, int number, int target, const char* text);
  void ScrollChat();
  void DrawChat();
  void AddBlChat(int kind, const char* text);
  void ScrollBlChat();
  void DrawBlChat();
  // The lines DrawChat and DrawBlChat draw, in drawing order; returns their number. An empty
  // text is still a line (it draws nothing visible).
  int ChatLinesToDraw(DrawnLine out[9]) const;
  int BlChatLinesToDraw(DrawnLine out[17]) const;

  CBitmap* m_pHeartBmp = nullptr;
  std::int32_t m_iHeartX = 332;
  std::int32_t m_iHeartY = 98;
  Profile MyProfile = {};
  std::int32_t MyLevel = 0;
  std::int32_t MyItemCount = 0;
  std::int32_t MyMoney = 0;
  char MyItemCode[100][15] = {};

  char Name[8][9] = {};
  char ID[8][13] = {};
  char Age[8][7] = {};
  char Address[8][57] = {};
  char Height[8][7] = {};
  char Weight[8][7] = {};
  char Blood[8][5] = {};
  char Hobby[8][21] = {};
  char Special[8][21] = {};
  char Workplace[8][37] = {};
  char Job[8][37] = {};
  char Drink[8][37] = {};
  char Smoke[8][37] = {};
  char LikeStyle[8][37] = {};
  char DislikeStyle[8][37] = {};
  char Attitude[8][251] = {};

  std::int32_t Level[8] = {};
  std::int32_t MySyncStage = 0;
  std::int32_t GameSync[8] = {};
  DPID dpipPlayer[8] = {};
  std::int32_t Face[8] = {};
  std::int32_t Emotion[8] = {};
  std::int32_t View[8] = {};
  std::int32_t IntroResult[8][8] = {};
  std::int32_t CoupleGameScore[8] = {};
  std::int32_t CoupleGameTotal[8] = {};
  std::int32_t ViewHistory[8][1000] = {};
  std::int32_t QuizScore[8] = {};
  std::int32_t MentalCouple[8] = {};
  std::int32_t FinalSelectCount[8] = {};
  char LastMentText[8][700] = {};
  std::int32_t Up[8] = {};
  std::int32_t Down[8] = {};
  std::int32_t One[8] = {};
  std::int32_t Shoes[8] = {};
  std::int32_t Accessary[8] = {};
  std::int32_t MentalAnswer[8][5] = {};
  std::int32_t CoupleSelect[8] = {};
  std::int32_t FinalSelect[8] = {};
  std::uint8_t AloneGameCreated = 0;
  std::int32_t IncreaseMoneyType[8][4] = {};
  std::int32_t MyFace = 0;
  std::int32_t MyUp = 0;
  std::int32_t MyDown = 0;
  std::int32_t MyOne = 0;
  std::int32_t MyShoes = 0;
  std::int32_t MyAccessary = 0;
  ChatLineInfo ChatLine[10] = {};
  char ChatText[10][200] = {};
  std::uint8_t BlockChat[4] = {};
  std::int32_t BlPartner = 0;
  std::int32_t BlChatKind[17] = {};
  char BlChatText[17][200] = {};

  // The barrier's own state, shared by all stages: the 90 s limit, the 150 ms animation step, the
  // animation frame (-1 none, 0-5) and whether the limit has opened the current stage.
  CTimer m_SyncTimer;
  CTimer m_HeartTimer;
  std::int32_t m_iHeartFrame = -1;
  bool m_bSyncTimedOut = false;
};
