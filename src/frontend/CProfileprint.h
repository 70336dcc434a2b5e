// The profile card shown after the dressing room: the member's avatar, profile texts, level marks
// and medal, with the buttons to modify the profile and to go on to the lobby.
#pragma once

#include <cstdint>

class CBitmap;
class CWavePrimary;

class CProfileprint {
 public:
  enum : std::int32_t { STATE_CARD = 1, STATE_MODIFY = 2, STATE_LEAVE = 3 };

  CProfileprint() = default;
  virtual ~CProfileprint();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_PROFILEPRINT.
  void Main();

  // Asks the server for the member's own information; the reply fills the room record later.
  void ExchangeData();
  // Marks in the catalogue the first owned item of each worn clothes kind.
  void MarkWornItems();

  void DrawCard();
  void UpdateButtons();
  void RunModify();
  void CheckLeave();
  // 0-based positions in the dressing room's lists of the member's sex; -1 draws nothing.
  void DrawFace();
  void DrawUp(int position);
  void DrawDown(int position);
  void DrawOne(int position);
  void DrawShoes(int position);
  void DrawTexts();
  void DrawLevelMarks(int x, int y, int n);
  void DrawMedal(int x, int y, int n);

  CBitmap* m_pWomanProfile = nullptr;
  CBitmap* m_pManProfile = nullptr;
  CBitmap* m_pPrintButton = nullptr;
  CWavePrimary* m_pClickSound = nullptr;
  CWavePrimary* m_pMoveSound = nullptr;
  std::int32_t m_iState = 0;
  std::int32_t m_iLevelMarks = 0;
  std::int32_t m_iMedal = 0;
  std::uint8_t m_bExchanged = 0;
  std::int32_t m_iUp = 0;
  std::int32_t m_iDown = 0;
  std::int32_t m_iOne = 0;
  std::int32_t m_iShoes = 0;
  std::int32_t m_iAccessary = 0;
  // Set when the move sound plays over either button; cleared only off both.
  std::uint8_t m_bHoverSounded = 0;

 private:
  void ComputeLevel();
  void FreeResources();
};
