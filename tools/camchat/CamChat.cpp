// One partner of a video chat, without the chat's screen: hosts or joins a room of two, opens the
// webcam areas as the chat does on entry, then every frame shows its own camera (which samples it
// every 500 ms and sends it to the partner) and the partner's latest picture doubled beside it.
// Used by the two-process webcam test until the video chat drives the camera.
//
//   camchat host|join BIND_ADDRESS HOST_ADDRESS SEX(1|2) USER_ID START_MS END_MS
//
// Prints "frames N" (pictures received from the partner) and, when the partner's area on the
// screen repeats the last received picture doubled, "shown ok distinct=D" (D different pixels).
// The port, the camera and the pixel layout come from the settings.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "couple/BoundlessChat.h"
#include "engine/CCamera.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) ValidateRect(hwnd, nullptr);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// True when the partner's area shows `frame` doubled, pixel for pixel (both layouts equal).
bool ShownDoubled(const WORD* frame) {
  IDirectDrawSurface4* primary = g_pDD ? g_pDD->m_pPrimarySurface : nullptr;
  if (!primary) return false;
  const platform::Surface& s = primary->surface();
  for (int c = 0; c < 80; ++c)
    for (int r = 0; r < 60; ++r)
      for (int d = 0; d < 4; ++d)
        if (s.PixelAt(421 + 2 * c + d % 2, 169 + 2 * r + d / 2) != frame[c * 60 + r]) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: camchat host|join BIND HOST SEX USER START_MS END_MS\n");
    return 2;
  }
  const bool hosting = std::strcmp(argv[1], "host") == 0;
  setenv("TELLURIVAN_BIND_ADDRESS", argv[2], 1);
  platform::ReloadSettings();
  const DWORD startMs = static_cast<DWORD>(std::atoi(argv[6]));
  const DWORD endMs = static_cast<DWORD>(std::atoi(argv[7]));
  platform::PumpEvents(0);
  const DWORD t0 = timeGetTime();

  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "CamChatMain";
  RegisterClassEx(&wc);
  g_hWnd = CreateWindowEx(0, "CamChatMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr,
                          nullptr);
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  if (!g_pDD->IsReady()) return 1;
  Check565555();
  PI = new CPlayer_info();
  PI->InitializeValue();
  g_pBoundlessChat = new BoundlessChat();
  g_pCC = new CCamera();
  g_iMySex = std::atoi(argv[4]);
  nMyIndex = 1;
  // The couple of the meeting: man 1 and woman 1.
  PI->BlPartner = g_iMySex == 1 ? 5 : 1;
  SCREENMODE = ID_SCREENMODE_LOBBY;

  while (timeGetTime() - t0 < startMs) {
    Pump();
    Sleep(5);
  }
  DP = new CDirectPlay4();
  const bool ok = hosting ? DP->HostConnection("", argv[5], ROOM_TYPE_4_4)
                          : DP->JoinConnection(argv[3], argv[5], ROOM_TYPE_4_4);
  std::printf("%s %s slot=%d\n", hosting ? "hosted" : "joined", ok ? "ok" : "failed", g_iMyPlayerNo);
  std::fflush(stdout);
  if (!ok) return 1;
  const int partnerSlot = PI->BlPartner - 1;
  while (timeGetTime() - t0 < endMs && PI->dpipPlayer[partnerSlot] == 0) {
    Pump();
    Sleep(5);
  }

  // What the video chat does on entry: its partner, the camera set-up and the handshake.
  SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
  g_pBoundlessChat->m_dpidPartner = PI->dpipPlayer[partnerSlot];
  g_bCameraValue = 1;
  const BOOL camera = g_pCC->initialize(g_hWnd, 243, 169, 18);
  DP->SendCameraYes(camera ? 1 : 0, g_b565 ? 1 : 0);

  int frames = 0;
  bool shown = false;
  int distinct = 0;
  WORD last[CCamera::FRAME_PIXELS] = {};
  while (timeGetTime() - t0 < endMs) {
    Pump();
    g_pCC->ShowMyCamera(1);
    g_pCC->ShowPartnerCamera(1);
    if (std::memcmp(last, g_pCC->m_wPartnerFrame, sizeof last) != 0) {
      std::memcpy(last, g_pCC->m_wPartnerFrame, sizeof last);
      ++frames;
      std::set<WORD> values(last, last + CCamera::FRAME_PIXELS);
      if (ShownDoubled(last) && values.size() > 1) {
        shown = true;
        distinct = static_cast<int>(values.size());
      }
    }
    Sleep(16);
  }
  std::printf("frames %d\n", frames);
  if (shown) std::printf("shown ok distinct=%d\n", distinct);
  std::fflush(stdout);
  g_pCC->Release();
  delete DP;
  DP = nullptr;
  delete g_pCC;
  g_pCC = nullptr;
  delete g_pBoundlessChat;
  g_pBoundlessChat = nullptr;
  delete PI;
  PI = nullptr;
  delete g_pDD;
  g_pDD = nullptr;
  return 0;
}
