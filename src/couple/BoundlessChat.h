// The video chat of a matched couple: webcam pictures, a text chat and presents, composed on the
// chat's own surface and copied onto the visible one with pure blue as the transparent colour.
#pragma once

#include <cstdint>

#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class IDirectDrawSurface4;

class BoundlessChat {
 public:
  BoundlessChat() = default;
  virtual ~BoundlessChat() = default;

  void InitializeValue();
  // Creates / frees the composing surface and the chat's pictures and sounds.
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_BOUNDLESSCHAT, drawn on the visible surface.
  void Main();

  // Refills the gift list with the member's items; nothing while the list does not exist.
  void RefreshItemList();
  int OnDrawItem(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColor(WPARAM wParam, LPARAM lParam);
  int OnItemListCommand(WPARAM wParam, LPARAM lParam);

  // Null until the chat's resources are loaded.
  IDirectDrawSurface4* pBackSurface2 = nullptr;
  std::int32_t m_iInit = 0;
  DPID m_dpidPartner = 0;
  std::int32_t m_iPartnerExpression = 0;
  std::int32_t m_bCamera = 0;
  std::int32_t m_bCameraOn = 0;
  std::int32_t m_bPartnerCamera = 0;
  std::int32_t m_bPartnerCameraOn = 0;
  // The gift list box (control 100); null while the gift panel is closed.
  HWND m_hItemList = nullptr;
};
