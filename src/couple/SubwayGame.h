// The subway-ticket couple game (4:4 rooms only): two ticket booths side by side, the man's on
// the left and the woman's on the right. Passengers come one after another and show one of six
// tickets; the attendant answers with that ticket's key while the passenger stands at the
// window. Each client runs its own booth and mirrors the partner's from his state messages.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "couple/CoupleGameFrame.h"

class CBitmap;
class CWavePrimary;

class SubwayGame : public CoupleGameFrame {
 public:
  // m_iType: the game's own phases.
  enum { TYPE_SETUP = 0, TYPE_START = 1, TYPE_PLAY = 2, TYPE_END = 3, TYPE_HANDOVER = 4 };
  // A booth's ticket states (they travel in the state message).
  enum {
    TICKET_CHOOSE = 0,    // choose a new passenger (one frame)
    TICKET_APPROACH = 1,  // the passenger walks up, 500 ms
    TICKET_WINDOW = 2,    // at the window, keys count, 800 ms
    TICKET_LEAVE = 3,     // the passenger leaves (one frame)
    TICKET_RIGHT = 4,     // 200 ms
    TICKET_WRONG = 5,     // 200 ms
    TICKET_LATE = 6,      // 500 ms
    TICKET_STAMP = 7,     // a key was taken: 300 ms raised, 300 ms stamping
  };
  // The partner mirror's fields, in the order of the state message.
  enum { P_KIND, P_STATE, P_STEP, P_LOOK, P_KEY, P_VARIANT, P_SCORE, P_COUNT };
  static constexpr int KINDS = 6;
  // Kind 6, the special passenger: 150 points either way.
  static constexpr int SPECIAL = 6;

  SubwayGame();
  ~SubwayGame() override;

  // Run by the game's own set-up frame, not by the meeting's reset.
  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_COUPLEGAME_SUBWAY.
  void Main();

  // The partner's state message, applied on the main thread: a record of no ticket kind or of
  // no ticket state is ignored; the partner's booth times its new state from here.
  void SetPartnerTicket(const std::int32_t values[P_COUNT]);

  // The ticket key of a kind 1-6 (0 for none) and the kind of a key code (0 for none).
  static WORD KeyOfKind(int kind);
  // The passenger sprite (0-12) of a kind and variant; `previous` when the variant is not one
  // of the kind's.
  static int SpriteIndex(int kind, int variant, int previous);
  // The kind of a new passenger from the drawn kind, counting repeats of the kind before:
  // every second repeat changes it.
  int NextKind(int drawn);

  CBitmap* m_pFront = nullptr;   // "Images\CoupleSelect\SubWay\Front.pic", 753x247: the booth fronts
  CBitmap* m_pBack = nullptr;    // "Back.pic", 753x494: the station
  CBitmap* m_pMan = nullptr;     // "Man.pic": 13 rows of three 203x244 faces
  CBitmap* m_pManSm = nullptr;   // "ManSm.pic": 13 approaching passengers, 103x171
  CBitmap* m_pHand = nullptr;    // "Hand.pic": the hands, stamp marks and signs
  CWavePrimary* m_pTicket = nullptr;  // "Sounds\subway\ticket.wav": the stamp
  CWavePrimary* m_pGood = nullptr;    // "good.wav": right
  CWavePrimary* m_pError = nullptr;   // "error.wav": wrong or too late

  CTimer m_MyTimer;
  CTimer m_PartnerTimer;
  std::int32_t m_iType = TYPE_SETUP;
  // Only logged: 1 after the partner's passenger left.
  std::int32_t PartnerSw = 1;
  // The partner's ticket as last received (kind, state, stamp step, look, pressed key, variant,
  // score); the mirror moves its state on by itself between messages.
  std::int32_t m_iPartnerTicket[P_COUNT] = {-1, -1, -1, -1, -1, -1, 0};

  DWORD m_dwFrameTime = 0;
  std::int32_t m_iMyKind = 0;     // 1-6, 0 between passengers
  std::int32_t m_iMyLook = 0;     // 0-4
  std::int32_t m_iMyVariant = 1;  // 1-4
  std::int32_t m_iMyKey = 0;      // the key taken, 1-6, 0 none
  std::int32_t m_iMyState = TICKET_CHOOSE;
  std::int32_t m_iMyStep = 0;     // the stamping: 0 raised, 1 stamping
  std::int32_t m_iRight = 0;      // the key taken was the kind's
  std::int32_t m_iMyScore = 0;
  std::int32_t m_iLastKind = 0;
  std::int32_t m_iRepeat = 0;
  std::int32_t m_iMySprite = 0;
  std::int32_t m_iPartnerSprite = 0;
  // 0 my booth is the left one (a man's), 1 the right one.
  std::int32_t m_iMyBooth = 0;

 private:
  void NewPassenger();
  void UpdateMyTicket();
  void UpdatePartnerTicket();
  void CheckTicket();
  void TakeKey(int key, bool right);
  void SendState(int newPassenger);
  void SetPartnerPassenger();
  void DrawBackground();
  void DrawPassenger(int booth, int state, int kind, int look, int sprite);
  // The stamping of a booth; while `timed`, it moves from raised to stamping and answers true
  // when the stamping has ended.
  bool DrawJudgement(int booth, int key, int* step, CTimer& timer, bool timed, bool sound);
  void DrawMarks(int booth, int state, int step, int key, bool sound);
  void DrawBooths();
  // The top bar's and the end board's two scores from my score and the partner's.
  void ShowScores();
  void AddScore(int points);
};
