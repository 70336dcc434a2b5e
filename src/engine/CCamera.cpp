#include "engine/CCamera.h"

#include <cstring>

#include "core/CLog.h"
#include "core/CTimer.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "engine/CDirectDraw4.h"
#include "engine/ddutil.h"
#include "net/CDirectPlay4.h"
#include "platform/Capture.h"
#include "platform/Window.h"

namespace {

constexpr int kAreaWidth = 160;
constexpr int kAreaHeight = 120;
// Pure blue in both layouts: the key with which the chat's surface goes onto the screen.
constexpr DWORD kShowThrough = 0x1F;
constexpr DWORD kSendPeriod = 500;

// Once in the program's life, as the drawing's position is fixed for all chats.
bool g_bMain1Logged = false;

inline WORD To565(WORD p) { return static_cast<WORD>(((p & 0x7FE0) << 1) | (p & 0x1F)); }
inline WORD To555(WORD p) { return static_cast<WORD>(((p & 0xFFC0) >> 1) | (p & 0x1F)); }

// Locks just the camera's area at (x, y), so that the screen counts only it as written; `desc`
// then addresses the area from its top-left. False, nothing locked, when the area does not lie
// wholly on the surface: there is no clipping, and a picture off the surface would go past it.
bool LockArea(IDirectDrawSurface4* surface, int x, int y, RECT* area, DDSURFACEDESC2* desc) {
  *area = RECT{x, y, x + kAreaWidth, y + kAreaHeight};
  *desc = DDSURFACEDESC2{};
  desc->dwSize = sizeof *desc;
  return SUCCEEDED(surface->Lock(area, desc, DDLOCK_WAIT, nullptr));
}

IDirectDrawSurface4* Primary() { return g_pDD ? g_pDD->m_pPrimarySurface : nullptr; }

}  // namespace

CCamera::CCamera() = default;

CCamera::~CCamera() = default;

BOOL CCamera::initialize(HWND parent, int x, int y, int interval) {
  m_iX = x;
  m_iY = y;
  m_iInterval = interval;
  // A new chat: its composing surface is new, so the areas are filled again on the first show,
  // and the last chat's partner picture is not shown to this one.
  m_bMyShown = 0;
  m_bPartnerShown = 0;
  {
    std::lock_guard<std::mutex> lock(m_partnerFrameLock);
    std::memset(m_wPartnerFrame, 0, sizeof m_wPartnerFrame);
  }
  if (!g_bCameraValue) {
    g_Log.Write("g_bCameraValue = FALSE : 카메라 초기화를 하지 않음");
    return 0;
  }
  g_Log.Write("g_bCameraValue = TRUE");
  g_Log.Write("g_pCC CreateCaptureWindow");
  const BOOL result = CreateCaptureWindow(parent);
  g_Log.Write("g_pCC SetCameraStatur");
  SetCameraStatur();
  return result;
}

BOOL CCamera::CreateCaptureWindow(HWND parent) {
  // A second set-up without a release would otherwise leave the first window over the game.
  if (m_hCapWnd) Release();
  m_hCapWnd = capCreateCaptureWindow("VereduZado", WS_CHILD | WS_VISIBLE, m_iX, m_iY, kAreaWidth, kAreaHeight,
                                     parent, 100);
  LRESULT ok = 0;
  for (int driver = 0; driver < 10 && IsWindow(m_hCapWnd); ++driver) {
    ok = SendMessage(m_hCapWnd, WM_CAP_DRIVER_CONNECT, static_cast<WPARAM>(driver), 0);
    if (ok) break;
  }
  if (!ok) {
    g_Log.Write("g_pCC에서 bOK가 FALSE");
    // A window without a driver would only cover the chat's own noise picture.
    if (m_hCapWnd) DestroyWindow(m_hCapWnd);
    m_hCapWnd = nullptr;
    return 0;
  }
  g_Log.Write("g_pCC에서 bOK가 TRUE");
  return static_cast<BOOL>(ok);
}

void CCamera::SetCameraStatur() {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kAreaWidth;
  bi.bmiHeader.biHeight = kAreaHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  bi.bmiHeader.biSizeImage = kAreaWidth * kAreaHeight * 3;
  if (SendMessage(m_hCapWnd, WM_CAP_SET_VIDEOFORMAT, sizeof bi, reinterpret_cast<LPARAM>(&bi)) != 1)
    g_Log.Write("카메라를 160*120으로 설정하지 못했읍니다!");
}

void CCamera::FillChatArea(int left, int top) {
  if (!g_pDD || !g_pBoundlessChat || !g_pBoundlessChat->pBackSurface2) return;
  g_pDD->FillSurfaceRect(g_pBoundlessChat->pBackSurface2, kShowThrough, left, top, left + kAreaWidth,
                         top + kAreaHeight);
}

void CCamera::ShowMyCamera(BOOL show) {
  if (show != m_bMyShown) {
    m_bMyShown = show;
    FillChatArea(m_iX, m_iY);
  }
  if (!m_pSendTimer) m_pSendTimer = std::make_unique<CTimer>();
  if (m_pSendTimer->IsElapsed(kSendPeriod) && show == 1) {
    SampleFrame(m_iX, m_iY, m_wMyFrame);
    if (DP) DP->SendCameraFrame(m_wMyFrame);
  }
  if (show && m_hCapWnd) SendMessage(m_hCapWnd, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
}

void CCamera::SampleFrame(int x, int y, WORD* out) {
  IDirectDrawSurface4* primary = Primary();
  if (!primary || !out) return;
  RECT area;
  DDSURFACEDESC2 desc;
  if (!LockArea(primary, x, y, &area, &desc)) return;
  WORD* next = out;
  for (int column = 0; column < kAreaWidth; column += 2)
    for (int row = 0; row < kAreaHeight; row += 2) *next++ = GetPixel16(column, row, &desc);
  primary->Unlock(&area);
}

void CCamera::ShowPartnerCamera(BOOL show) {
  const bool here565 = g_b565 != 0, partner565 = m_bPartner565 != 0;
  m_iConvert = here565 == partner565 ? 1 : here565 ? 2 : 3;
  if (show != m_bPartnerShown) {
    m_bPartnerShown = show;
    FillChatArea(m_iX + kAreaWidth + m_iInterval, m_iY);
  }
  if (!show) return;
  std::lock_guard<std::mutex> lock(m_partnerFrameLock);
  if (m_iConvert == 2)
    Main1To565(m_iX + kAreaWidth, m_iY, m_wPartnerFrame);
  else if (m_iConvert == 3)
    Main1To555(m_iX + kAreaWidth, m_iY, m_wPartnerFrame);
  else
    Main1(m_iX + kAreaWidth, m_iY, m_wPartnerFrame);
}

void CCamera::Main1(int x, int y, WORD* frame) {
  if (!g_bMain1Logged) {
    g_bMain1Logged = true;
    g_Log.Write("Main1 - x point:%d, y point:%d, m_iInterval:%d", x, y, m_iInterval);
  }
  DrawDoubled(x, y, frame, Conversion::kNone);
}

void CCamera::Main1To565(int x, int y, WORD* frame) { DrawDoubled(x, y, frame, Conversion::kTo565); }

void CCamera::Main1To555(int x, int y, WORD* frame) { DrawDoubled(x, y, frame, Conversion::kTo555); }

void CCamera::DrawDoubled(int x, int y, const WORD* frame, Conversion conversion) {
  IDirectDrawSurface4* primary = Primary();
  if (!primary || !frame) return;
  RECT area;
  DDSURFACEDESC2 desc;
  // Drawn whole or not at all.
  if (!LockArea(primary, x + m_iInterval, y, &area, &desc)) return;
  for (int c = 0; c < FRAME_WIDTH; ++c) {
    for (int r = 0; r < FRAME_HEIGHT; ++r) {
      WORD p = frame[c * FRAME_HEIGHT + r];
      if (conversion == Conversion::kTo565)
        p = To565(p);
      else if (conversion == Conversion::kTo555)
        p = To555(p);
      const int px = 2 * c, py = 2 * r;
      PutPixel16(px, py, p, &desc);
      PutPixel16(px + 1, py, p, &desc);
      PutPixel16(px, py + 1, p, &desc);
      PutPixel16(px + 1, py + 1, p, &desc);
    }
  }
  primary->Unlock(&area);
}

void CCamera::MakeFrameMessage(const WORD* frame, BYTE* out) {
  const DWORD type = FRAME_MESSAGE_TYPE;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(type >> (8 * i));
  for (int i = 0; i < FRAME_PIXELS; ++i) {
    out[4 + 2 * i] = static_cast<BYTE>(frame[i] & 0xFF);
    out[5 + 2 * i] = static_cast<BYTE>(frame[i] >> 8);
  }
}

BOOL CCamera::ReceiveFrameMessage(const void* message, std::size_t size) {
  if (!message || size != FRAME_MESSAGE_SIZE) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(message);
  const DWORD type = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                     static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
  if (type != FRAME_MESSAGE_TYPE) return FALSE;
  std::lock_guard<std::mutex> lock(m_partnerFrameLock);
  for (int i = 0; i < FRAME_PIXELS; ++i)
    m_wPartnerFrame[i] = static_cast<WORD>(bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8);
  return TRUE;
}

void CCamera::Release() {
  if (IsWindow(m_hCapWnd)) {
    SendMessage(m_hCapWnd, WM_CAP_SET_PREVIEW, FALSE, 0);
    SendMessage(m_hCapWnd, WM_CAP_DRIVER_DISCONNECT, 0, 0);
  }
  if (m_hCapWnd) DestroyWindow(m_hCapWnd);
  m_hCapWnd = nullptr;
}
