// The shared image table: surfaces that belong to fixed screens, held in one place. Each slot's
// owner loads it with LoadPIC, draws it and releases it; the table only keeps the pointers.
#pragma once

#include "platform/DirectDraw.h"

class CSurfaceTable {
 public:
  CSurfaceTable() = default;
  // Releases nothing: what a slot still holds goes with the display.
  virtual ~CSurfaceTable() = default;

  // Releases the slot's surface, if any, and empties the slot, so a second call does nothing.
  void SafeRelease(IDirectDrawSurface4*& slot);

  IDirectDrawSurface4* m_pLoading = nullptr;             // "Images\Loading.pic"
  IDirectDrawSurface4* m_pLoadingButton = nullptr;       // "Images\LoadingButton.pic"
  IDirectDrawSurface4* m_pSeaBackGround = nullptr;       // "Images\Sea\BackGround.pic"
  IDirectDrawSurface4* m_pSelectCharBack = nullptr;      // "Images\SelectCharBack.pic"
  IDirectDrawSurface4* m_pSelectFace = nullptr;          // "Images\SelectFace.pic"
  IDirectDrawSurface4* m_pSelectControl = nullptr;       // "Images\SelectControl.pic", blue key
  IDirectDrawSurface4* m_pEyeViewControl = nullptr;      // "Images\NewEyeView\EyeViewControl.pic", blue key
  IDirectDrawSurface4* m_pSeaBackAni = nullptr;          // "Images\Sea\BackAni.pic"
  IDirectDrawSurface4* m_pSeaBackAniMC = nullptr;        // "Images\Sea\BackAniMC.pic"
  IDirectDrawSurface4* m_pWomanDressingroom = nullptr;   // "Images\Dressingroom\WomanDressingroom.pic"
  IDirectDrawSurface4* m_pWbri = nullptr;                // "Images\Dressingroom\wbri.pic", blue key
  IDirectDrawSurface4* m_pWsmallselect = nullptr;        // "Images\Dressingroom\wsmallselect.pic"
  IDirectDrawSurface4* m_pWbigselect = nullptr;          // "Images\Dressingroom\wbigselect.pic"
  IDirectDrawSurface4* m_pWhinfo = nullptr;              // "Images\Dressingroom\whinfo.pic"
  IDirectDrawSurface4* m_pManDressingroom = nullptr;     // "Images\Dressingroom\manDressingroom.pic"
  IDirectDrawSurface4* m_pMbri = nullptr;                // "Images\Dressingroom\mbri.pic", blue key
  IDirectDrawSurface4* m_pMsmallselect = nullptr;        // "Images\Dressingroom\msmallselect.pic"
  IDirectDrawSurface4* m_pMbigselect = nullptr;          // "Images\Dressingroom\mbigselect.pic"
  IDirectDrawSurface4* m_pMhinfo = nullptr;              // "Images\Dressingroom\mhinfo.pic"
  IDirectDrawSurface4* m_pDoor = nullptr;                // "Images\Dressingroom\Door.pic"
  IDirectDrawSurface4* m_pDressButton = nullptr;         // "Images\Dressingroom\Button.pic", blue key
  IDirectDrawSurface4* m_pPfmShadow = nullptr;           // "Images/profile/pfmshadow.pic", blue key
  IDirectDrawSurface4* m_pPfmBody = nullptr;             // "Images/profile/pfmbody.pic", blue key
  IDirectDrawSurface4* m_pPfwShadow = nullptr;           // "Images/profile/pfwshadow.pic", blue key
  IDirectDrawSurface4* m_pPfwBody = nullptr;             // "Images/profile/pfwbody.pic", blue key
};
