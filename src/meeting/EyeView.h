// The eye-contact view that runs over the show's stages: the face of the player of the other sex
// I look at, turned toward whom that player looks at, the look-at and emotion buttons, the eye
// chat, the profile window and the gaze record; also the chat window of the chat time.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;
class CButtonGroup;
class CWavePrimary;
class InputBox;

// Each opposite-sex player's gaze as drawn at the last frame, for the eye-contact sound.
extern std::int32_t g_iEyeViewLastView[4];

class EyeView {
 public:
  EyeView();
  virtual ~EyeView();
  EyeView(const EyeView&) = delete;
  EyeView& operator=(const EyeView&) = delete;

  void InitializeValue();
  void LoadResource();
  void DeleteResource();
  // Called once per frame in every mode, after the mode's step; idle while hidden.
  void Main();
  // 0 hides, 1 shows (on g_pEyeView whatever object it is called on); true once the view is in
  // that state, else the request is stored.
  bool SetMode(int mode);
  // The front face of the player in `slot` at (x+57, y+55), or the absent face.
  void DrawEyeViewFace(int slot, int x, int y);

  // The chat window of the chat time: opening, one open frame, closing.
  bool DisplayChat();
  void ExecuteChat();
  bool HideChat();

  std::int32_t m_iViewState = 0;    // 0 hidden, 1 shown, 3 shown with the profile window open
  std::int32_t m_iViewRequest = 0;  // 0, 1 or 3
  std::int32_t m_iViewLogCount = 0;
  std::int32_t m_iEmotionButton = 1;
  std::int32_t m_iProfileNumber = 0;
  char m_szEyeChatInput[50] = {};
  // The last eye-chat text of each player of the other sex, by his number within his sex from 0.
  char m_szEyeChat[4][50] = {};
  std::uint8_t m_bFaceLoaded[4] = {};
  InputBox* m_pEyeChatBox = nullptr;

  // Chat window.
  std::int32_t input_focus = 0;  // 0 the line to all, 1 the whisper line
  char m_szChatAll[71] = {};
  char m_szWhisper[43] = {};
  InputBox* m_pChatAllBox = nullptr;
  InputBox* m_pWhisperBox = nullptr;
  CButtonGroup* m_pChatButtons = nullptr;

 private:
  // The opposite-sex player with number `n` (0-3) in the room's slots.
  static int OppositeSlot(int n);
  void EyeChatInput();
  void DrawView();
  void DrawFace();
  void DrawEmotionButtons();
  void DrawLookButtons();
  void DrawGazeMarks();
  void DrawProfileButton();
  void DrawBlockButton();
  void ProfileSlideIn();
  void ProfileOpen();
  void ProfileSlideOut();
  void DrawProfileWindow(int x, int y);
  // A cell of the control sheet at (x, y), with its colour key.
  void Sprite(int x, int y, int left, int top, int right, int bottom);
  // Sends my gaze and emotion again now and then, so one lost unguaranteed message does not
  // leave another client wrong for the rest of the meeting.
  void Refresh();

  CBitmap* m_pFace[4] = {};
  CBitmap* m_pSmallFace = nullptr;
  CBitmap* m_pDisconnectFace = nullptr;
  CBitmap* m_pProfileWindow = nullptr;
  CButtonGroup* m_pProfileButtons = nullptr;
  CBitmap* m_pChatWindow = nullptr;
  CBitmap* m_pChatStar = nullptr;
  CWavePrimary* m_pButtonSound = nullptr;
  CWavePrimary* m_pLookSound = nullptr;
  CWavePrimary* m_pEyeMeSound = nullptr;

  CTimer m_ViewLogTimer;
  CTimer m_RefreshTimer;
  DWORD m_dwProfileStep = 0;       // time of the profile window's last slide step
  std::int32_t m_iProfileIn = 0;    // slide-in steps taken, 0-11
  std::int32_t m_iProfileOut = 11;  // slide-out steps left, 11-0
  bool m_bProfileEntered = false;
  // The block button's set / cleared picture shown for the frame of the click.
  std::int32_t m_iBlockFlash = 0;
};
