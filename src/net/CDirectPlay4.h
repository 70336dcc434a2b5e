// The peer session of a room: one object while the member is in a room (the global DP), with the
// senders the screens call. A message sent to all players never comes back to its sender.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class CDirectPlay4 {
 public:
  CDirectPlay4() = default;
  // Ends the session and waits for its receive thread before anything it writes goes away.
  virtual ~CDirectPlay4();

  // Eye-contact view and chat time.
  void SendView(int number);
  void SendEmotion(int emotion);
  void SendEyeViewChat(const char* text);
  void SendChat(int sex, int seat, int target, const char* text);

  // The show's stages.
  void SendIntroResult(const int marks[8]);
  void SendMentalAnswer(const int answers[5]);
  void SendLastMent(const char* text);
  void SendLastSelect(int number);
  void SendViewHistory(const int history[1000]);
  void SendDropNumber(int seat);

  // Speed quiz.
  void SendSQHint(const char* text, bool guaranteed);
  void SendSQAnswer(const char* text);
  void SendSQState(int state);
  void SendSQQuestion(int word, int index);
  void SendSQScore(int correct, int wrong, int pass, int foul);

  // Couple-game choice and result.
  void SendCoupleSelect(int game);
  void SendCoupleSelectRandom();
  void SendCoupleSelectResult(int slot, int game);
  void SendCoupleGameResult(int score, int total);

  // CD catching.
  void SendAEDirection(int direction);
  void SendAEScore(int score);
  void SendAEState(int state);
  void SendAEPosition(int x);
  void SendAEItem(int kind, int reserved, int x, int y);
  // Window timer 1 of the CD game (main thread): sends the local position.
  static void AEPositionTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

  // Ramen eating.
  void SendEatState(int state, int value);
  void SendEatScore(int score);

  // Octopus whacking.
  void SendOctScore(int score);
  void SendOctHole(int hole);
  void SendOctFrame(int frame);
  void SendOctHammer(int down);
  void SendOctHammerPos(int x, int y);

  // Subway tickets.
  void SWSendDynamicStateSync(int kind, int state, int stampStep, int look, int key, int variant, int score,
                              int newPassenger);

  // Video chat.
  void SendBlChat(int kind, const char* text);
  void SendBlExpression(int expression);
  void SendCameraFrame(const WORD frame[80 * 60]);
  void SendCameraYes(int cameraOk, int layout565);
  void SendCameraOnOff(int myPictureOn, int partnerPictureOn);

  DPID dpidPlayer = 0;
  std::int32_t m_bHost = 0;
  // Set by the receive thread while it runs; read by the frame dispatcher on the main thread.
  std::atomic<bool> m_bThreadRunning{false};
};
