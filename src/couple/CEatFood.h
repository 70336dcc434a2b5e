// The ramen-eating couple game: the man on the right half of the board and the woman on the left
// each watch one of four foods fall at the outer edge of their half and click, with the game's own
// cursor, the matching dish of their four before it drops: the right dish is eaten (100 points),
// a wrong one shows an X. Each client plays its own side and shows the partner's from his
// messages; both sides run on the same rules on both clients.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "couple/CoupleGameFrame.h"

class CBitmap;
class CWavePrimary;

class CEatFood : public CoupleGameFrame {
 public:
  // A side's state word. The play's states come first: the receivers take 1-3 from the partner.
  enum { EAT_DELAY = 0, EAT_FALLFOOD = 1, EAT_EATING = 2, EAT_ERROR = 3, EAT_INTRO = 4, EAT_STARTMENT = 5 };
  // Foods and dishes: 0 none, then water, cold noodles, pickled radish, kimchi.
  enum { FOOD_NONE = 0, FOOD_WATER = 1, FOOD_COOL = 2, FOOD_DANMOOJI = 3, FOOD_KIMCHI = 4 };
  // A food starts at this height and drops at the bottom one.
  static constexpr int kFoodTop = 120, kFoodBottom = 346;
  // The players' sheets: 0 at rest, two eating cells per food, 9 after a wrong dish.
  static constexpr int kWrongCell = 9;

  CEatFood();
  ~CEatFood() override;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_EATFOOD.
  void Main();

  // Side 0 the man's sounds, 1 the woman's; kind 1 eat, 2 one of the two errors, 3 out.
  void PlayEatSound(int side, int kind);
  int GetMyScore() const { return MyScore(); }

  // The partner's side, written by the peer session's receivers (on the main thread, from the
  // session's queue) while the game runs.
  void SetPartnerState(int state);
  void SetPartnerFood(int food);
  void SetPartnerButton(int button);
  void SetPartnerScore(int score);
  // The partner side's button 0 and its food back to the top.
  void ResetPartnerFood();

  // The dish 1-4 whose click area of the side holds (x, y), 0 for none (dishes tested in order).
  static int DishAt(int side, int x, int y);

  // The play's steps of each side, in the order a play frame runs them.
  void UpdateManSide();
  void UpdateWomanSide();
  void NewFoodMan() { NewFood(0); }
  void NewFoodWoman() { NewFood(1); }
  void ReadButtonsMan() { ReadButtons(0); }
  void ReadButtonsWoman() { ReadButtons(1); }
  void UpdateFoodMan() { UpdateFood(0); }
  void UpdateFoodWoman() { UpdateFood(1); }
  void DrawBackground();
  void DrawFoodMan() { DrawFood(0); }
  void DrawFoodWoman() { DrawFood(1); }
  void DrawMan() { DrawPlayer(0); }
  void DrawWoman() { DrawPlayer(1); }
  void DrawCursor();
  // The end board; hands the score over when it differs from what was last handed over.
  void DrawResultBoard();

  CBitmap* m_pBackground = nullptr;  // "Images\CoupleSelect\EatFood\EatBackground.pic", 753x494
  CBitmap* m_pGetUp = nullptr;       // "GetUp.pic": two 145x81 cells stacked
  CBitmap* m_pSheet[2] = {};         // "EatMan.pic" 261x250 cells, "EatWoman.pic" 218x241 cells
  CBitmap* m_pFood[5] = {};          // [1-4]: "EatFoodWater.pic", "EatFoodCool.pic", "EatFoodDanmooji.pic", "EatFoodKimchi.pic"
  CBitmap* m_pX = nullptr;           // "EatFoodX.pic", 52x32
  CBitmap* m_pCursor = nullptr;      // "EatCursor.pic", 50x50
  CWavePrimary* m_pInitSound = nullptr;
  // Per side: eat, first error, second error, out.
  CWavePrimary* m_pSideSound[2][4] = {};

  std::int32_t current_state = EAT_INTRO;   // the man's side
  std::int32_t current_state2 = EAT_INTRO;  // the woman's side
  std::uint8_t m_bResult = 0;               // my side's play is over: the end board runs
  CTimer m_ManTimer;                        // each side's fall
  CTimer m_WomanTimer;
  std::int32_t m_iManSpeed = 6;  // twentieths of a pixel per ms
  std::int32_t m_iWomanSpeed = 6;
  std::int32_t m_iManFood = 0;
  std::int32_t m_iWomanFood = 0;
  std::int32_t m_iManButton = 0;
  std::int32_t m_iWomanButton = 0;
  std::int32_t m_iManFoodY = kFoodTop;
  std::int32_t m_iWomanFoodY = kFoodTop;
  std::int32_t m_iManEatStep = 0;
  std::int32_t m_iWomanEatStep = 0;
  std::int32_t m_iManErrorStep = 0;
  std::int32_t m_iWomanErrorStep = 0;
  // The middle picture flips its cell every 300 ms.
  DWORD m_dwGetUpTime = 0;
  std::int32_t m_iGetUpCell = 0;
  DWORD m_dwGetUpNow = 0;
  DWORD m_dwGetUpPrev = 0;
  // When each side's eating and X animations last stepped.
  DWORD m_dwEatStepTime[2] = {};
  DWORD m_dwErrorStepTime[2] = {};
  // The score and couple total last handed over from the end board; none yet.
  bool m_bResultSent = false;
  std::int32_t m_iSentScore = 0;
  std::int32_t m_iSentTotal = 0;

 private:
  // One side's fields.
  struct Side {
    std::int32_t& state;
    std::int32_t& food;
    std::int32_t& button;
    std::int32_t& y;
    std::int32_t& eatStep;
    std::int32_t& errorStep;
    std::int32_t& score;
    std::int32_t& speed;
    CTimer& timer;
  };
  Side SideOf(int side);
  int PartnerSide() const { return m_iMySide == 1 ? 0 : 1; }
  // A frame phase's state for both words; a partner's word his messages have already moved into
  // play keeps its value.
  void SetBothStates(int state);
  void FreeResource();
  void UpdateSide(int side);
  void NewFood(int side);
  void ReadButtons(int side);
  void UpdateFood(int side);
  void DrawFood(int side);
  void DrawPlayer(int side);
};
