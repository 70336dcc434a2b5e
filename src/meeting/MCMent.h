// The MC of the show: the welcome at the start of a meeting and the lines of each ment mode,
// spoken one after the other in the balloon over the sea backdrop.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CWavePrimary;
class Script;

// How long each MC line stands, in ms.
constexpr DWORD g_iMentTime = 5000;
// The time of the last step of any MC sequence; shared by every mode for the whole run.
extern DWORD g_dwMentLastStep;

class MCMent {
 public:
  static constexpr int kLineSize = 200;

  MCMent();
  virtual ~MCMent();
  MCMent(const MCMent&) = delete;
  MCMent& operator=(const MCMent&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_MCINTRODUCE.
  void Main();
  void Initialize();
  // One frame of the lines of a ment mode (1 to 8), drawn after the frame's backdrop; true,
  // drawing nothing, once the last line has stood its time. A sequence once begun is finished
  // whatever mode later calls name.
  bool ShowMent(int mentMode);

  std::int32_t m_iState = 0;  // 0 set-up, 1 the opening lines, 2 leave
  Script* m_pScript = nullptr;
  bool m_bScriptRead = false;
  std::int32_t m_iRecordCount = 0;
  char (*m_pMentLines)[kLineSize] = nullptr;
  std::int32_t m_iMentCount = 0;
  bool m_bMentCollected = false;
  std::int32_t m_iMentIndex = -1;
  // 1 while a sequence is under way; the sea backdrop draws the talking MC then.
  std::int32_t m_bSpeaking = 0;
  CWavePrimary* m_pWelcome = nullptr;

 private:
  void LoadMentScript();
  void CollectMent(int mode);
  void FreeMent();
  void DrawMent(const char* text);
};
