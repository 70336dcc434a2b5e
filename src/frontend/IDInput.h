// The login screen: ID and password boxes, the OK button and the server's login reply.
#pragma once

#include <cstdint>

class CBitmap;
class CWavePrimary;
class InputBox;

class IDInput {
 public:
  IDInput();
  virtual ~IDInput();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_ID_INPUT.
  void Main();

  void DrawBackground();
  void AnimatePanel(int period, int highlightStep, int cell);
  void DrawPanelHighlight(int cell);
  void UpdateInput();
  void UpdateOkButton();
  void ProcessLogin();
  // The message panel with `message`, on the visible surface or on the back buffer.
  void ShowMessage(const char* message, bool toFront);

  std::int32_t m_iState = 1;  // 1 input, 2 login request pending
  std::uint8_t m_bRequestSent = 0;
  std::int32_t m_iFocus = 1;  // 1 ID, 2 password
  std::int32_t m_iLastFocus = 1;
  CBitmap* m_pIdCheck = nullptr;
  CBitmap* m_pWarning = nullptr;
  CWavePrimary* m_pClickSound = nullptr;
  CWavePrimary* m_pMoveSound = nullptr;
  char m_szId[13] = {};
  char m_szPassword[9] = {};
  char m_szMessage[106] = {};
  std::int32_t m_iPanelStep = 0;
  InputBox* m_pIdBox = nullptr;
  InputBox* m_pPasswordBox = nullptr;

 private:
  void DrawOkPressed();
  void FreeResources();
  // Copies the text of box 1 (ID) or 2 (password) into its field.
  void TakeText(int box);
};
