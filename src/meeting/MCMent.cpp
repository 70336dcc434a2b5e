/*
 * Shows the MC's lines from a script, one at a time, and runs the welcome screen that uses them
 * first. InitializeValue reads the script, and ShowMent then gathers the lines of one mode on its
 * first call, steps through them by the clock and frees them when it reports the end. Callers must
 * keep calling ShowMent every frame until it returns true, because the line index and the
 * collected lines live on between calls.
 */
#include "meeting/MCMent.h"

#include <cstring>
#include <new>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "engine/CDMusic.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/EyeView.h"
#include "meeting/SelectPartner.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

DWORD g_dwMentLastStep = 0;

namespace {
constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
}

MCMent::MCMent() { InitializeValue(); }

MCMent::~MCMent() {
  FreeMent();
  // The script belongs to this object and is freed here or when it is read again; DeleteResource
  // releases the sound alone.
  delete m_pScript;
  delete m_pWelcome;
}

void MCMent::FreeMent() {
  delete[] m_pMentLines;
  m_pMentLines = nullptr;
}

void MCMent::InitializeValue() {
  g_Log.Write("MCMent - InitializeValue - start");
  m_iState = 0;
  m_bScriptRead = false;
  m_bSpeaking = 0;
  m_iMentCount = 0;
  m_iRecordCount = 0;
  // -1 means no line is up yet; the first step in ShowMent brings it to 0.
  m_iMentIndex = -1;
  m_bMentCollected = false;
  FreeMent();
  if (!m_bScriptRead) LoadMentScript();
  g_Log.Write("MCMent - InitializeValue - end");
}

void MCMent::LoadMentScript() {
  g_Log.Write("스크립트파일 읽기전");
  delete m_pScript;
  m_pScript = new Script("TextFile\\mcment.skr", FALSE);
  m_iRecordCount = m_pScript->CountRecords();
  m_bScriptRead = true;
  g_Log.Write("스크립트파일 파일 사이즈 읽기 = %d", m_iRecordCount);
}

void MCMent::InitializeResource() {
  g_Log.Write("MCMent - InitializeResource - start");
  delete m_pWelcome;
  m_pWelcome = new CWavePrimary("Sounds\\SelectMC\\welcome.wav", 10);
  g_Log.Write("MCMent - InitializeResource - end");
}

void MCMent::DeleteResource() {
  g_Log.Write("MCMent - DeleteResource - start");
  delete m_pWelcome;
  m_pWelcome = nullptr;
  g_Log.Write("MCMent - DeleteResource - end");
}

void MCMent::CollectMent(int mode) {
  int count = 0;
  // Records count from 1. This pass counts the lines of the mode to size the array; the second
  // pass places each by its position column, so their order in the script does not matter. With
  // positions 2, 1, 3 the rows 1, 0, 2 are filled.
  for (int r = 1; r <= m_iRecordCount; ++r)
    if (m_pScript->GetInt(r, 1) == mode) ++count;
  m_iMentCount = count;
  g_Log.Write("스크립트파일 메모리 할당전, mode = %d이고 파일라인은 = %d ", mode, count);
  FreeMent();
  if (count > 0) m_pMentLines = new (std::nothrow) char[count][kLineSize]();
  // Covers both a mode without lines and a failed allocation. With a count of 0, ShowMent ends at
  // its next step instead of drawing from a null array.
  if (!m_pMentLines) m_iMentCount = count = 0;
  g_Log.Write("스크립트파일 메모리 할당");
  for (int r = 1; r <= m_iRecordCount && count > 0; ++r) {
    if (m_pScript->GetInt(r, 1) != mode) continue;
    const int position = m_pScript->GetInt(r, 3);
    // A position outside the sequence has no slot.
    if (position < 1 || position > count) continue;
    platform::CopyText(m_pMentLines[position - 1], m_pScript->GetString(r, 4));
    g_Log.Write("mc ment, mode = %d, %s", mode, m_pMentLines[position - 1]);
  }
  g_Log.Write("스크립트파일 읽기종료");
  m_bMentCollected = true;
}

bool MCMent::ShowMent(int mentMode) {
  const DWORD now = timeGetTime();
  m_bSpeaking = 1;
  if (!m_bMentCollected) CollectMent(mentMode);
  // The step time is shared by all sequences. If more than 5 s have passed since the last one, the
  // first line appears at once; otherwise the balloon stays empty until they have.
  if (now - g_dwMentLastStep > g_iMentTime) {
    ++m_iMentIndex;
    g_dwMentLastStep = now;
    // With two lines, the steps give index 0, then 1, then 2, which ends the sequence. Everything
    // is reset here so that the next call collects the lines of whatever mode it names.
    if (m_iMentIndex >= m_iMentCount) {
      m_iMentIndex = -1;
      m_bMentCollected = false;
      m_bSpeaking = 0;
      m_iMentCount = 0;
      FreeMent();
      return true;
    }
  }
  if (m_iMentIndex >= 0 && m_iMentIndex < m_iMentCount && m_pMentLines) DrawMent(m_pMentLines[m_iMentIndex]);
  return false;
}

void MCMent::DrawMent(const char* text) {
  if (!g_pDD) return;
  g_pDD->DrawText2(g_pDD->m_pBackSurface, 136, 30, 394, 73, text, 12, 6, TRANSPARENT, RGB(255, 255, 255), 0,
                   kFaceList);
}

void MCMent::Initialize() {
  g_Log.Write("MCMent - Initialize : Delete previous-resource / Load resource - start");
  g_pMainGameMode->UnloadClassResource12();
  g_pMainGameMode->LoadClassResource3();
  // A new meeting: the seats dropped from the last one are forgotten.
  if (g_pSelectPartner) g_pSelectPartner->ForgetDropped();
  g_pEyeView->SetMode(1);
  g_pSea->Draw();
  // Moves on at once, so the resource swap, the music and the welcome sound happen in a single
  // frame.
  m_iState = 1;
  g_DMusic[2].PlayBackground();
  if (m_pWelcome) m_pWelcome->Play();
  g_Log.Write("MCMent - Initialize : Delete previous-resource / Load resource- end");
}

void MCMent::Main() {
  switch (m_iState) {
    case 0:
      Initialize();
      break;
    case 1:
      g_pSea->Draw();
      // The lines are drawn onto the back surface, so the sea has to be drawn before them.
      if (ShowMent(1)) m_iState = 2;
      break;
    default:
      g_pSea->Draw();
      SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY;
      break;
  }
}
