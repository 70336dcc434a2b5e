// The octopus-whacking couple game: a board of 4 x 4 holes, the man's octopuses in the left two
// columns and the woman's in the right two. Each player hammers the octopuses of his half, 50
// points a hit; each client runs its own side and shows the partner's from his messages.
#pragma once

#include <cstdint>

#include "couple/CoupleGameFrame.h"

class CBitmap;
class CWavePrimary;

class COctopus : public CoupleGameFrame {
 public:
  // State words: the frame phases set both together; during play each client moves its own.
  enum { OCT_INTRO = 0, OCT_STARTMENT = 1, OCT_DELAY = 3, OCT_POPUP = 4, OCT_RESULT = 5 };
  // The octopus sheet's frames: 0-2 rising, 3 hit, 4 escaped.
  enum { FRAME_HIT = 3, FRAME_ESCAPED = 4 };
  static constexpr int MISS = 17;

  COctopus();
  ~COctopus() override;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_OCTOPUS.
  void Main();

  // The partner's side, written by the peer session's receivers while the game runs.
  void SetPartnerScore(int score);
  void SetPartnerHole(int hole);
  void SetPartnerFrame(int frame);
  void SetPartnerHammer(int down);
  void SetPartnerHammerPos(int x, int y);
  // 0 start, 1 my hammer, 2 the partner's hammer, 3 a hit (one of five), 4 an escape.
  void PlaySound(int kind);

  // Board geometry. The hole (1-16) under a hammer's cursor by the hit boxes of that sex (the
  // lower hole wins where rows overlap), MISS for none.
  static int HitHole(int x, int y, int sex);
  // Where an octopus of the hole is drawn.
  static void HolePosition(int hole, int* x, int* y);
  // Pick 1-8 mapped into a side's half of the board.
  static int HoleOfHalf(int pick, int side);

  CBitmap* m_pBackground[2] = {};  // "Images\CoupleSelect\Octopus\OctBackground1.pic", "...2.pic", 753x494
  CBitmap* m_pHammer = nullptr;    // "OctHammer.pic": four 151x162 cells, see DrawHammer
  CBitmap* m_pOctopus = nullptr;   // "OctOctopus.pic": five 160x184 frames side by side
  CWavePrimary* m_pSound[9] = {};  // "Sounds\Octopus\ocps-init.wav", "ocps-v-1.wav" to "ocps-v-8.wav"

  std::int32_t current_state = OCT_INTRO;   // the man's side
  std::int32_t current_state2 = OCT_INTRO;  // the woman's side
  DWORD m_dwCurrentTick = 0;
  DWORD m_dwPreviousTick = 0;
  // The local side's octopus hole (1-16, 0 none) and hammer hole (0 up, 1-16 or MISS down), by side.
  std::int32_t m_iOctopusHole[2] = {};
  std::int32_t m_iHammerHole[2] = {};
  // The partner as last received: his hammer's cursor (off the screen until the first message),
  // whether it is down, his octopus's frame and hole.
  std::int32_t m_iPartnerHammerX = 1000;
  std::int32_t m_iPartnerHammerY = 1000;
  std::int32_t m_iPartnerHammer = 0;
  std::int32_t m_iPartnerFrame = 0;
  std::int32_t m_iPartnerHole = 0;
  // The board blinks between its two pictures.
  DWORD m_dwBlinkTime = 0;
  std::int32_t m_iBlink = 0;
  // Per side: the octopus's frame and the time it has stood, the hammer's time down.
  std::int32_t m_iOctopusFrame[2] = {};
  DWORD m_dwOctopusTime[2] = {};
  DWORD m_dwHammerTime[2] = {};

 protected:
  // The single game's base: made without the couple game's log lines.
  struct Quiet {};
  explicit COctopus(Quiet) {}

  // How a side plays. The single game plays alone on the whole board with the man's fields, hit
  // boxes and hammer, sends nothing and counts the score on the player's own sex's side.
  struct Rules {
    bool single;
    int side;    // whose fields and state word move
    int hitSex;  // whose hit boxes and hammer look
    DWORD playTime;
  };
  void ResetOctopus();
  void LoadOctopusResource(const char* startPicture);
  void FreeOctopusResource();
  int& StateWord(int side) { return side == 1 ? current_state2 : current_state; }
  void SetBothStates(int state) { current_state = current_state2 = state; }
  // The frame phases both octopus games run: each draws its frame and answers true on the frame
  // its phase ends; the intro and the start then set both state words for the next phase and
  // log `log`.
  bool Intro(const char* seatLog, const char* log);
  bool Start(const char* log);
  bool EndBoard();
  // The shown board picture; `blink` lets it alternate every 180 ms.
  void DrawBackground(int blink);
  // One play frame of a side; true when the play time is over.
  bool Play(const Rules& r);
  void PickHole(const Rules& r);
  void Hammer(const Rules& r);
  void UpdateFrameTime();
  void UpdateOctopus(const Rules& r);
  void DrawPartner();
  void DrawHammer(const Rules& r);
  int& SideScore(int side) { return side == 1 ? m_iWomanScore : m_iManScore; }

 private:
  void UpdateMan();
  void UpdateWoman();
};
