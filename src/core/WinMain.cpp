/*
 * Starts the client, runs its message and frame loop and takes everything down again. WinMain
 * claims the single instance, opens the log and the window, creates the screen objects as globals
 * and enters RunMainLoop, which empties the message queue before it draws a frame. Closing goes in
 * stages: WM_CLOSE only sets s_bClosePending, the loop then destroys the window, WM_DESTROY runs
 * Teardown, and the quit message posted there ends the loop.
 */
#include "core/WinMain.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <new>
#include <string>

#include "core/CCoupleGameClock.h"
#include "core/CCursor.h"
#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/COctopusSingle.h"
#include "couple/CoupleGameResult.h"
#include "couple/SelectGame.h"
#include "couple/SubwayGame.h"
#include "engine/CCamera.h"
#include "engine/CDMusic.h"
#include "engine/CDirectDraw4.h"
#include "engine/CDirectInput.h"
#include "engine/CFont.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/NoticeBox.h"
#include "engine/LoadPIC.h"
#include "frontend/Advertise.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/CProfile.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"
#include "frontend/CSelectChar.h"
#include "frontend/IDInput.h"
#include "frontend/Shoppingmall.h"
#include "frontend/Treaty.h"
#include "meeting/ChatTime.h"
#include "meeting/EyeView.h"
#include "meeting/FinalResult.h"
#include "meeting/IntroDisplayResult.h"
#include "meeting/JoinerIntroDisplayGM.h"
#include "meeting/LastMent.h"
#include "meeting/LastSelect.h"
#include "meeting/MCMent.h"
#include "meeting/MeetingResult.h"
#include "meeting/MentalTest.h"
#include "meeting/SelectPartner.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "resources/DialogTemplates.h"
#include "platform/Capture.h"
#include "platform/DirectXSetup.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Instance.h"
#include "platform/Memory.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace {

constexpr const char* kClassName = "Tellurivan Meeting";

// Set by WM_CLOSE and taken back at the top of RunMainLoop, so several close requests arriving
// before that lead to a single DestroyWindow.
bool s_bClosePending = false;

// The pointer is cleared only after the delete returns, so a destructor that looks at its own
// global still sees the old address.
template <typename T>
void SafeDelete(T*& p) {
  if (p) {
    delete p;
    p = nullptr;
  }
}

// Everything a previous run in this process left behind goes back to its first value.
void ResetProgramState() {
  s_bClosePending = false;
  g_hWnd = nullptr;
  g_hInstance = nullptr;
  g_bCameraValue = 1;
  std::memset(g_szServerIP, 0, sizeof g_szServerIP);
  g_iManFaceCount = g_iWomanFaceCount = 0;
  g_b565 = 1;
  g_bSoundOn = 1;
  // No frame is drawn until WM_ACTIVATEAPP sets this to 1; until then RunMainLoop only handles
  // messages.
  g_bActive = 0;
  g_iMouseX = g_iMouseY = g_iClickX = g_iClickY = 0;
  g_bQuit = 0;
  g_bPeerLost = 0;
  g_iMySex = nMyIndex = g_iMyPlayerNo = 0;
  g_iRoomType = ROOM_TYPE_4_4;
  g_iFaceNo = 0;
  g_iQuizTime = 180;
  SCREENMODE = 0;
}

void LogSettingsReport(const char* line) { g_Log.Write("%s", line); }

// The program's own platform services end with the run, so a test can start it again.
void EndPlatformServices() {
  // The sink writes to g_Log, which the early exits of WinMain close right after this function, so
  // it is detached first.
  platform::SetSettingsReportSink(nullptr);
  platform::StopAutomation();
  platform::ClearProbes();
  platform::ReleaseInstance();
  platform::CloseVideo();
  platform::ResetWindowing();
}

void RegisterProbes() {
  // The probes read the globals at the moment they are called, not at registration, so a test sees
  // current values.
  platform::RegisterProbe("screenmode", [] { return std::to_string(SCREENMODE); });
  platform::RegisterProbe("active", [] { return std::to_string(g_bActive); });
  platform::RegisterProbe("pid", [] { return std::to_string(static_cast<long>(getpid())); });
  platform::RegisterProbe("shell", [] { return platform::LastShellOpen(); });
  CDirectPlay4::RegisterProbes();
}

}  // namespace

// Reached through NewHandlerThunk, which drops the return value because a standard new-handler
// returns nothing. Operator new tries again whenever the handler returns, so the notice appears
// once for each failed try.
int NewHandler(std::size_t size) {
  g_Log.Write("***********************************************");
  g_Log.Write("**\t\t\tNew 할당 실패\t\t\t\t   **");
  g_Log.Write("***********************************************");
  NoticeBox("New 할당 실패 size : %d, SCREENMODE : %d", static_cast<int>(size), static_cast<int>(SCREENMODE));
  return 1;
}

namespace {

void NewHandlerThunk() {
  // The size of the failed request is not handed to a standard new-handler.
  NewHandler(0);
}

}  // namespace

// Runs inside DestroyWindow, by way of WM_DESTROY. SafeDelete skips null pointers, so it also
// copes with a start-up that had created only some of the objects. An object added to WinMain
// needs its line here too.
void Teardown() {
  // The peer session's thread writes the room record and the screens: it is ended first.
  SafeDelete(DP);
  SafeDelete(g_pFont);
  SafeDelete(PI);
  SafeDelete(g_pMainGameMode);
  SafeDelete(g_pIDInput);
  SafeDelete(g_pProfile);
  SafeDelete(g_pProfileprint);
  SafeDelete(g_pSelectChar);
  SafeDelete(g_pSelectAccessary);
  SafeDelete(g_pSea);
  SafeDelete(g_pMCMent);
  SafeDelete(g_pJoinerIntroDisplayGM);
  SafeDelete(g_pFinalResult);
  SafeDelete(g_pLastSelect);
  SafeDelete(g_pEyeView);
  SafeDelete(g_pWatch);
  SafeDelete(g_pAdvertise);
  SafeDelete(g_pChatTime);
  SafeDelete(g_pIntroDisplayResult);
  SafeDelete(g_pSpeedQuiz);
  SafeDelete(g_pSelectGame);
  SafeDelete(g_pAdamEve);
  SafeDelete(g_pOctopus);
  SafeDelete(g_pEatFood);
  SafeDelete(g_pLastMent);
  SafeDelete(g_pMentalTest);
  SafeDelete(g_pMeetingResult);
  SafeDelete(g_pCursor);
  SafeDelete(g_pLobby);
  SafeDelete(CS);
  SafeDelete(g_pBoundlessChat);
  SafeDelete(g_pCC);
  SafeDelete(g_pCoupleGameClock);
  SafeDelete(g_pShoppingmall);
  SafeDelete(g_pCoupleGameResult);
  SafeDelete(g_pItemList);
  SafeDelete(g_pSubwayGame);
  SafeDelete(g_pSelectPartner);
  SafeDelete(g_pTreaty);
  // Objects of a game that was running when the window went.
  SafeDelete(g_pOctopusSingle);
  SafeDelete(g_pDirectInput);
  ReleaseDMusic();
  ReleaseDSound();
  SafeDelete(g_pSurfaceTable);
  g_Log.Close();
  // The DirectDraw object goes after the screens, because they hold surfaces made from it, such as
  // the back surface and the bitmaps of BoundlessChat.
  SafeDelete(g_pDD);
  // Makes GetMessage return 0 in RunMainLoop, and the 0 given here becomes the exit code of
  // WinMain.
  PostQuitMessage(0);
}

// Cases that break go on to DefWindowProc; cases that return have answered the message themselves.
LRESULT WinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATEAPP:
      // g_bActive decides whether RunMainLoop draws frames or sleeps in WaitMessage, so a
      // minimized client uses no processor time for drawing.
      if (wParam == 1) {
        g_bActive = 1;
        ShowWindow(hwnd, SW_MAXIMIZE);
        g_Log.Write("윈프락 활성화");
      } else {
        g_bActive = 0;
        ShowWindow(hwnd, SW_MINIMIZE);
        g_Log.Write("윈프락 비활성화");
      }
      break;
    case WM_MOUSEMOVE:
      // The low word is x and the high word is y: an lParam of 0x00C80140 gives x 320 and y 200.
      g_iMouseX = LOWORD(static_cast<std::uintptr_t>(lParam));
      g_iMouseY = HIWORD(static_cast<std::uintptr_t>(lParam));
      break;
    case WM_LBUTTONDOWN:
      // The click stays in these globals until a screen sets them back to 0. Screens such as
      // BoundlessChat take (0, 0) as no click.
      g_iClickX = LOWORD(static_cast<std::uintptr_t>(lParam));
      g_iClickY = HIWORD(static_cast<std::uintptr_t>(lParam));
      if (g_pCursor) g_pCursor->OnClick();
      break;
    case WM_COMMAND:
      // List boxes report to their parent window, so the message is handed to whichever screen has
      // its lists open at the time.
      if (g_pShoppingmall && g_pShoppingmall->HasListBoxes()) g_pShoppingmall->OnCommand(wParam, lParam);
      if (g_pBoundlessChat && g_pBoundlessChat->m_hItemList) g_pBoundlessChat->OnItemListCommand(wParam, lParam);
      break;
    case WM_DRAWITEM:
      if (g_pShoppingmall && g_pShoppingmall->HasListBoxes()) g_pShoppingmall->OnDrawItem(wParam, lParam);
      if (g_pBoundlessChat && g_pBoundlessChat->m_hItemList) g_pBoundlessChat->OnDrawItem(wParam, lParam);
      return TRUE;
    case WM_MEASUREITEM:
      // HasListBoxes is not asked here, because Windows sends this message while an owner-drawn
      // list box is still being created, before its handle has been returned.
      if (g_pShoppingmall) g_pShoppingmall->OnMeasureItem(wParam, lParam);
      break;
    case WM_CTLCOLORLISTBOX:
      // The returned value is the brush for the list's background. Without a list to answer for,
      // the default procedure chooses it.
      if (SCREENMODE == ID_SCREENMODE_SHOPPINGMALL) {
        if (g_pShoppingmall && g_pShoppingmall->HasListBoxes())
          return reinterpret_cast<LRESULT>(g_pShoppingmall->OnCtlColorListBox(wParam, lParam));
      } else if (g_pBoundlessChat && g_pBoundlessChat->m_hItemList) {
        return reinterpret_cast<LRESULT>(g_pBoundlessChat->OnCtlColor(wParam, lParam));
      }
      break;
    case WM_CLOSE:
      // Closed from the outermost loop, so that no handler or modal loop still on the stack
      // outlives the objects the teardown deletes.
      s_bClosePending = true;
      platform::RequestModalExit();
      // Returning here keeps DefWindowProc from destroying the window at once, which is its
      // default answer to WM_CLOSE.
      return 0;
    case WM_SOCKET:
      // CS is null before WinMain creates it and after Teardown; a socket message arriving then is
      // dropped.
      if (CS) CS->SocketProc(wParam, lParam);
      return 0;
    case WM_DESTROY:
      // A second WM_DESTROY finds every pointer null and deletes nothing twice.
      Teardown();
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RunFrame() {
  g_pMainGameMode->Main();
  if (!IsUnflippedMode(SCREENMODE)) {
    if (g_pDD) g_pDD->Flip();
  } else {
    // These screens show their frame by a copy onto the screen, not by a flip: they wait for the
    // display tick as a flip does, or the loop would spin a processor.
    platform::WaitDisplayTick();
  }
}

// Each pass handles a pending close first, then one message, and draws only when the queue is
// empty. The result is the value carried by the quit message.
int RunMainLoop() {
  MSG msg;
  for (;;) {
    if (s_bClosePending) {
      s_bClosePending = false;
      DestroyWindow(g_hWnd);
      // DestroyWindow runs the whole teardown before it returns, so the request to leave modal
      // loops stays in force until the objects are gone.
      platform::ClearModalExit();
    }
    // The message is only looked at here and left for GetMessage, whose result of 0 tells the quit
    // message from the others.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessage(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (g_bActive == 1) {
      RunFrame();
      // Teardown has deleted g_pMainGameMode when this returns. The quit message is already
      // posted, so the next pass leaves the loop before another RunFrame could use the pointer.
      if (g_bQuit == 1) DestroyWindow(g_hWnd);
    } else {
      WaitMessage();
    }
  }
}

// Returns 1 for a bad port setting, and 0 when DirectX is too old, another instance runs or the
// window class cannot be registered. Otherwise the result comes from RunMainLoop. The command line
// and show command are ignored.
int WinMain(HINSTANCE instance, HINSTANCE, const char*, int) {
  ResetProgramState();
  platform::KeepLargeBlocksApart();

  DWORD version = 0, revision = 0;
  // The version is judged only if it could be read; when the query returns 0, start-up goes on.
  if (DirectXSetupGetVersion(&version, &revision) && IsDirectXTooOld(version, revision)) {
    MessageBox(nullptr, "DirectX의 버전이 틀립니다!! DirectX 7.0 이상을 설치하여 주십시요.", "DirectX Error", MB_OK);
    return 0;
  }

  // The instance comes first: the log belongs to the client that runs, and a second start must
  // not truncate it under the first one's feet.
  if (!platform::ClaimInstance()) {
    std::fprintf(stderr, "tellurivan: %s\n", platform::Cp949ToUtf8("다른 창에 텔루리반 미팅이 실행중입니다.").c_str());
    platform::AskOtherInstanceToShow();
    return 0;
  }
  g_Log.OpenAt(platform::LogFilePath());
  platform::SetSettingsReportSink(LogSettingsReport);
  if (const std::string problem = platform::PortSettingProblem(); !problem.empty()) {
    std::fprintf(stderr, "tellurivan: %s\n", problem.c_str());
    g_Log.Write("%s", problem.c_str());
    // The instance has been claimed by now, so the early exits from here on must give it back
    // before returning.
    EndPlatformServices();
    g_Log.Close();
    return 1;
  }

  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which WinProc
  // does not handle, so it does not set g_iClickX and g_iClickY again.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WinProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  if (!RegisterClassEx(&wc)) {
    EndPlatformServices();
    g_Log.Close();
    return 0;
  }

  ShowCursor(FALSE);
  g_Log.Write("CWinApp - InitApp 종료");
  InstallDialogTemplates();

  platform::OpenVideo(kClassName);
  g_hWnd = CreateWindowEx(WS_EX_APPWINDOW, kClassName, kClassName, WS_POPUP | WS_VISIBLE, 0, 0,
                          GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, 0, instance, nullptr);
  g_hInstance = instance;
  // Scripted tests reach the client from here on, also while start-up shows a notice.
  RegisterProbes();
  platform::StartAutomation();

  // Webcam probe: only capture driver 0 is tried here.
  HWND capture = capCreateCaptureWindow("VereduZado", WS_CHILD | WS_VISIBLE, 0, 0, 160, 120, g_hWnd, 0);
  if (!capture || !SendMessage(capture, WM_CAP_DRIVER_CONNECT, 0, 0)) {
    if (capture) DestroyWindow(capture);
    g_bCameraValue = 0;
  } else {
    // The probe only asks whether a driver answers; it lets go of the driver at once, and the
    // answer stays in g_bCameraValue.
    SendMessage(capture, WM_CAP_DRIVER_DISCONNECT, 0, 0);
    DestroyWindow(capture);
    g_bCameraValue = 1;
  }

  g_pDD = new CDirectDraw4(g_hWnd, 800, 600);
  std::set_new_handler(NewHandlerThunk);

  ReadConfigFile();

  Check565555();
  g_pFont = new CFont;
  PI = new CPlayer_info;
  g_pSurfaceTable = new CSurfaceTable;

  g_pDirectSound = nullptr;
  g_Log.Write("InitDSound");
  // Failing sound does not stop the client. Effects and music share g_bSoundOn, so a failure of
  // either one clears it for both.
  if (!InitDSound(g_hWnd, 22050, 16, 2)) {
    g_bSoundOn = 0;
    g_Log.Write("다이렉트 사운드 초기화에 실패했습니다.");
  }
  g_Log.Write("InitDMusic");
  if (!InitDMusic(g_hWnd)) {
    g_bSoundOn = 0;
    g_Log.Write("다이렉트 뮤직 초기화에 실패했습니다.");
  }

  g_Log.Write("new CMainGamemode");
  // The screen objects live from here to Teardown, and are created before the first frame because
  // RunFrame uses g_pMainGameMode without a null check.
  g_pMainGameMode = new CMainGameMode;
  g_pIDInput = new IDInput;
  g_pProfile = new CProfile;
  g_pProfileprint = new CProfileprint;
  g_pSelectChar = new CSelectChar;
  g_pSelectAccessary = new CSelectAccessary;
  g_pSea = new CSea;
  g_pMCMent = new MCMent;
  g_pJoinerIntroDisplayGM = new JoinerIntroDisplayGM;
  g_pFinalResult = new FinalResult;
  g_pLastSelect = new LastSelect;
  g_pEyeView = new EyeView;
  g_pWatch = new CWatch;
  g_pAdvertise = new Advertise;
  g_pChatTime = new ChatTime;
  g_pIntroDisplayResult = new IntroDisplayResult;
  g_pSpeedQuiz = new SpeedQuiz;
  g_pSelectGame = new SelectGame;
  g_pAdamEve = new CAdamEve;
  g_pOctopus = new COctopus;
  g_pEatFood = new CEatFood;
  g_pLastMent = new LastMent;
  g_pMentalTest = new MentalTest;
  g_pMeetingResult = new MeetingResult;
  g_pCursor = new CCursor;
  g_pLobby = new CLobby;
  CS = new CMySocket2;
  g_pBoundlessChat = new BoundlessChat;
  g_pCC = new CCamera;
  g_pCoupleGameClock = new CCoupleGameClock;
  g_pShoppingmall = new Shoppingmall;
  g_pCoupleGameResult = new CoupleGameResult;
  g_pTreaty = new Treaty;
  g_pItemList = new CItemList;
  g_pSelectPartner = new SelectPartner;
  g_pSubwayGame = new SubwayGame;

  // Entry 0 is unused because tracks are numbered from 1: g_DMusic[1] gets bgm1.mid and
  // g_DMusic[6] gets bgm6.mid.
  static const char* const kTracks[7] = {
      nullptr,
      "Sounds\\Background\\bgm1.mid",
      "Sounds\\Background\\bgm2.mid",
      "Sounds\\Background\\bgm3.mid",
      "Sounds\\Background\\bgm4.mid",
      "Sounds\\Background\\bgm5.mid",
      "Sounds\\Background\\bgm6.mid",
  };
  for (int i = 1; i <= 6; ++i) g_DMusic[i].Init(i, kTracks[i]);

  g_pMainGameMode->LoadClassResource1();
  SCREENMODE = ID_SCREENMODE_OPENINGAVI;
  CS->Connect(g_hWnd);

  const int code = RunMainLoop();

  // The objects are already gone here: the loop ends on the quit message that Teardown posts as
  // its last step.
  EndPlatformServices();
  std::set_new_handler(nullptr);
  return code;
}
