// The CD-catching couple game: Adam (the man) and Eve (the woman) walk along the bottom of the
// board and catch falling CDs, 70 points each; two kinds of obstacles knock them down for a
// moment. The man's client alone makes the items and sends each to the woman's; each client
// judges and counts its own character and shows the partner's from his messages.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CTimer.h"
#include "couple/CoupleGameFrame.h"

class CBitmap;
class CWavePrimary;

class CAdamEve : public CoupleGameFrame {
 public:
  enum { AE_STARTMENT = 0, AE_PROGRESS = 1, AE_RESULT = 3, AE_INTRO = 4 };
  // Walking directions.
  enum { DIR_STAND = 0, DIR_LEFT = 1, DIR_RIGHT = 2 };
  // Item kinds; 0 marks a free place.
  static constexpr int ITEM_FREE = 0, ITEM_OBSTACLE1 = 1, ITEM_CD = 2, ITEM_OBSTACLE2 = 3;
  // Poses: 0 standing, 1-6 walking, 7 caught a CD, 8 and 9 knocked down.
  enum { POSE_CAUGHT = 7, POSE_KNOCKED = 8, POSE_GETTING_UP = 9 };
  static constexpr int kItemCount = 50;
  static constexpr int kCharacterY = 430;
  static constexpr int kCdPoints = 70;

  CAdamEve();
  ~CAdamEve() override;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_BANANA.
  void Main();

  // My character's x, truncated, and its score.
  int GetMyPosition();
  int GetMyScore();
  // The partner's character, written by the peer session's receivers while the game runs.
  void SetPartnerPosition(int x);
  void SetPartnerDirection(int direction);
  void SetPartnerScore(int score);
  void SetPartnerState(int state);
  // A falling item in the first free of the 50 places; dropped when all are taken or when its
  // kind, frame or place is not one an item can have.
  void AddItem(int kind, int frame, int x, int y);

  struct Item {
    double kind;
    double frame;  // 0-5
    double x, y;   // top-left corner
    double time;   // ms toward the next frame
  };

  // Board alternation during play.
  DWORD m_dwBackTime = 0;
  std::int32_t m_bBack1 = 0;
  DWORD m_dwNow = 0;
  DWORD m_dwPrev = 0;

  CBitmap* m_pBackground[2] = {};  // "Images\CoupleSelect\AdamEve\AEBackground1.pic", "...2.pic", 754x494
  // Each board with the frame over it (see MakeFramedBoard), made at its first play frame.
  IDirectDrawSurface4* m_pFramedBoard[2] = {};
  bool m_bFramedBoardTried[2] = {};
  // This play frame started from a framed board: the sprites drawn since, to put the frame back over.
  bool m_bFramed = false;
  std::vector<RECT> m_Sprites;
  CBitmap* m_pCharacter = nullptr;  // "AEAdamEve.pic": the characters' poses, see DrawCharacters
  CBitmap* m_pItem = nullptr;       // "AEItem.pic": the items' six frames, see DrawItems
  // "Sounds\AdamEve\AEInit.wav", "AEAdamOk.wav", "AEAdamOops.wav", "AEEveOk.wav", "AEEveOops.wav"
  enum { SOUND_INIT, SOUND_ADAM_OK, SOUND_ADAM_OOPS, SOUND_EVE_OK, SOUND_EVE_OOPS, SOUND_COUNT };
  CWavePrimary* m_pSound[SOUND_COUNT] = {};

  std::int32_t m_iAdamDirection = 0;
  std::int32_t m_iEveDirection = 0;
  std::int32_t m_iNewItemKind = 0;
  double m_dAdamX = 0;
  double m_dEveX = 0;
  // 0 facing left, 1 facing right.
  std::int32_t m_iAdamFacing = 1;
  std::int32_t m_iEveFacing = 0;
  std::int32_t m_iAdamAnim = 0;
  std::int32_t m_iEveAnim = 0;
  std::int32_t current_state = AE_INTRO;
  CTimer m_FrameTimer;
  DWORD m_dwFrameTime = 0;
  Item m_Item[kItemCount] = {};
  // The frame's two scores by the characters' names.
  std::int32_t& m_iAdamScore = m_iManScore;
  std::int32_t& m_iEveScore = m_iWomanScore;

 private:
  // One character's fields, so that Adam's and Eve's rules are written once.
  struct Character {
    double& x;
    std::int32_t& direction;
    std::int32_t& facing;
    std::int32_t& anim;
    std::int32_t& score;
    int okSound, oopsSound;
  };
  Character Adam() { return {m_dAdamX, m_iAdamDirection, m_iAdamFacing, m_iAdamAnim, m_iAdamScore, SOUND_ADAM_OK, SOUND_ADAM_OOPS}; }
  Character Eve() { return {m_dEveX, m_iEveDirection, m_iEveFacing, m_iEveAnim, m_iEveScore, SOUND_EVE_OK, SOUND_EVE_OOPS}; }
  Character Mine() { return m_iMySide == 1 ? Eve() : Adam(); }
  Character Partners() { return m_iMySide == 1 ? Adam() : Eve(); }

  // The walk and pose time of one of the six steps (stand, left, right of each character).
  struct StepTime {
    DWORD walk = 0;
    DWORD pose = 0;
  };

  void Play();
  void SpawnItem();
  void ReadInput();
  void CheckCatch();
  void MoveCharacters();
  void Step(Character c, int direction, StepTime& t, double low, double high);
  void FallItems();
  void DrawBackground();
  void DrawItems();
  void DrawCharacters();
  // A cell of a sprite sheet, its place kept for the frame to be put back over it.
  void DrawSprite(CBitmap* sheet, int sx, int sy, int w, int h, int x, int y);
  void DrawBoard();
  void PlaySound(int sound);
  void StopPositionTimer();
  void FreeResource();

  DWORD m_dwSpawnTime = 0;
  StepTime m_StepTime[2][3] = {};  // [Adam, Eve][stand, left, right]
  // Window timer 1, which sends my position once a second during play (0 while it does not run).
  UINT_PTR m_uPositionTimer = 0;
};
