// The member form: registration and modification of a member's information over three pages.
#pragma once

#include <cstddef>
#include <cstdint>

class CBitmap;
class InputBox;

class CProfile {
 public:
  CProfile();
  // Frees whatever a run still holds, so that a client started again in the same process starts clean.
  virtual ~CProfile();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_PROFILE.
  void Main();
  // One frame of the modification overlay; true in the frame the server accepted the change.
  bool ModifyMain();

  void DrawPage();
  void UpdateButtons();
  void SendRegister();
  bool SendModify();
  bool CheckFields();
  static bool CheckRrn(const char* front, const char* back);
  static std::int32_t GetSexPeopleNum(const char* back);
  // The warning panel with message `n` (0..3), on the visible surface or on the back buffer.
  void ShowWarning(int n, bool toFront);

  void RunBasicPage();
  void RunBasicModifyPage();
  void RunDetailPage();
  void RunPreferencePage();
  void ClickBasicPage();
  void ClickBasicModifyPage();
  void ClickDetailPage();
  void ClickPreferencePage();
  void DrawBasicTexts();
  void DrawDetailTexts();
  void DrawPreferenceTexts();
  void RunJobPopup();
  void RunDrinkPopup();
  void RunSmokePopup();
  void RunEducationPopup();

  // Choices back from their stored texts (exact byte comparison with the rows of the tables).
  void SetJobByText(const char* text);
  void SetDrinkByText(const char* text);
  void SetSmokeByText(const char* text);
  void SetEducationByText(const char* text);
  void SetBuildByText(const char* text);
  void SetReligionByText(const char* text);
  void SetTimesByText(const char* text);
  void SetYesNoByText(const char* text);

  // Puts the field texts into the boxes that edit them (boxes not made are skipped).
  enum BoxSet { kBoxesBasicAndDetail, kBoxesPreference };
  void PutTextsIntoBoxes(BoxSet set);

  std::int32_t m_iPopup = 0;  // page 2's open list: 0 none, 1 job, 2 drinking, 3 smoking, 4 education
  std::int32_t m_iState = 1;  // 1 editing, 2 sending
  std::int32_t m_iImePage = 0;
  CBitmap* m_pBasicPage = nullptr;
  CBitmap* m_pPreferencePage = nullptr;
  CBitmap* m_pDetailPage = nullptr;
  CBitmap* m_pButtons = nullptr;
  CBitmap* m_pWarning = nullptr;
  std::int32_t m_bModifyMode = 0;
  std::int32_t m_iPage = 1;
  std::int32_t m_iBasicFocus = 1;
  std::int32_t m_iDetailFocus = 1;
  std::int32_t m_iPreferenceFocus = 1;
  std::int32_t m_iTextHeight = 12;
  std::int32_t m_iTextWidth = 6;
  char m_szWarning[100] = {};

  // Page 1.
  char m_szName[9] = {};
  char m_szId[13] = {};
  char m_szPassword[9] = {};
  char m_szPasswordCheck[9] = {};
  char m_szRrnFront[7] = {};
  char m_szRrnBack[8] = {};
  char m_szZipCode[7] = {};
  char m_szAddress[57] = {};
  char m_szTel1[2][9] = {};
  char m_szTel2[3][9] = {};
  char m_szTel3[3][9] = {};  // the first part holds at most 6 bytes
  char m_szEmail[61] = {};
  InputBox* m_pBasicBoxes[17] = {};

  // Page 2.
  char m_szHeight[7] = {};
  char m_szWeight[7] = {};
  char m_szBloodType[5] = {};
  char m_szHobby[21] = {};
  char m_szSpecialty[21] = {};
  char m_szWorkplace[37] = {};
  InputBox* m_pDetailBoxes[6] = {};
  std::int32_t m_iJob = 0;
  std::int32_t m_iDrink = 0;
  std::int32_t m_iSmoke = 0;
  std::int32_t m_iEducation = 0;
  std::int32_t m_iBuild = 0;
  std::int32_t m_iReligion = 0;
  std::int32_t m_iTimes = 0;
  std::int32_t m_iYesNo = 0;
  char m_szJobText[11][37] = {};
  char m_szDrinkText[5][37] = {};
  char m_szSmokeText[5][37] = {};
  char m_szEducationText[9][37] = {};
  char m_szBuildText[5][15] = {};
  char m_szReligionText[6][10] = {};
  char m_szTimesText[5][20] = {};
  char m_szYesNoText[3][10] = {};

  // Page 3.
  char m_szLikeStyle[37] = {};
  char m_szDislikeStyle[37] = {};
  char m_szAttitude[251] = {};
  InputBox* m_pPreferenceBoxes[3] = {};

 private:
  void FillChoiceTables();
  void FreeResources();
  // The focused box of the shown page: IME mode, Tab, its text into the field, drawn with the caret.
  void RunFocusedBox(InputBox* box, char* field, std::size_t size, int lastFocus, int x, int y, int kind);
  void ClearBoxes();
  bool SendForm(bool modify);
};
