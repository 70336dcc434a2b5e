/*
 * Shows a text from a script in a modal dialog and reports whether its button was pressed. Main
 * clears the answer, loads the background brush and button picture, waits in RunTreatyDialog until
 * the dialog ends, then returns m_bAgree. The dialog procedure has no object of its own and works
 * through g_pTreaty, which must be set beforehand; without it every message goes unhandled. What
 * Main loads is freed when the dialog is destroyed, so each run loads it again. m_iType is 1 from
 * loading until that point and 0 afterwards.
 */
#include "frontend/Treaty.h"

#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/DebugPrint.h"
#include "platform/Dialog.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiText.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr COLORREF kBackColour = RGB(213, 226, 252);
constexpr COLORREF kTextColour = RGB(37, 63, 137);
constexpr int kLineHeight = 16;

// Exists while the dialog is up.
HBRUSH g_hSolidBrush = nullptr;

}  // namespace

Treaty::Treaty() { m_iType = 0; }

Treaty::~Treaty() = default;

int Treaty::Main() {
  g_Log.Write("Treaty Initialize   - m_iType = %d", m_iType);
  InitializeValue();
  InitializeResource();
  m_iType = 1;
  g_Log.Write("Treaty Main Start");
  // ShowCursor keeps a counter, so this call and the one after the dialog must stay paired.
  // FlipToGdi brings the surface GDI draws on to the front, without which the dialog could be
  // hidden.
  ShowCursor(TRUE);
  if (g_pDD) g_pDD->FlipToGdi();
  RunTreatyDialog();
  ShowCursor(FALSE);
  g_Log.Write("Treaty Main End");
  return m_bAgree;
}

void Treaty::InitializeValue() { m_bAgree = 0; }

void Treaty::InitializeResource() {
  auto* bitmap = static_cast<HBITMAP>(
      LoadImage(nullptr, "Images\\treaty\\TreatyMainSkin.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (bitmap) {
    m_hSkinBrush = CreatePatternBrush(bitmap);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(bitmap);
  }
  if (g_pDD) {
    m_pButton = new CBitmap(g_pDD->m_pDD4, "Images\\treaty\\skinbutton.pic");
    m_pButton->SetColorKey(RGB(0, 0, 255));
  }
}

// Handles and pointers are cleared after being freed, so a second call does no harm.
void Treaty::DeleteResource() {
  if (m_hSkinBrush) DeleteObject(m_hSkinBrush);
  m_hSkinBrush = nullptr;
  delete m_pButton;
  m_pButton = nullptr;
}

void Treaty::RunTreatyDialog() {
  DialogBoxIndirectParam(g_hInstance, FindDialogTemplate(IDD_TREATY), g_hWnd, TreatyProc, 0);
  g_bSkipFlip = 1;
}

// Records count from 1. The buffer is reused for each line, so the list must keep its own copy of
// the text, which DrawListItem later reads back.
void Treaty::ReadTreatyScript(HWND dialog) {
  Script script("textfile\\Treaty.skr");
  const int lines = script.CountRecords();
  g_Log.Write("MAXLINE : %d", lines);
  for (int i = 1; i <= lines; ++i) {
    char line[256];
    platform::CopyText(line, script.GetString(i, 1));
    SendDlgItemMessage(dialog, IDC_TREATY_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
}

void Treaty::DrawListItem(HWND dialog, int controlId, const DRAWITEMSTRUCT* item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  const HWND list = GetDlgItem(dialog, controlId);
  const LRESULT len = SendMessage(list, LB_GETTEXTLEN, item->itemID, 0);
  if (len < 0) return;
  // LB_GETTEXT takes no buffer size, so the text first goes into a string of the reported length
  // plus the null, and only then into the fixed buffer.
  std::string whole(static_cast<std::size_t>(len) + 1, '\0');
  SendMessage(list, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(whole.data()));
  char text[256];
  platform::CopyText(text, whole.c_str());
  if (g_pDD)
    g_pDD->PrintText2DCLiteral(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom,
                               12, kTextColour, text);
}

// Returning 0 leaves a message to the dialog's default handling.
LRESULT Treaty::TreatyProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  Treaty* self = g_pTreaty;
  if (!self) return 0;
  switch (msg) {
    case WM_INITDIALOG:
      MoveWindow(dialog, 203, 84, 406, 408, TRUE);
      MoveWindow(GetDlgItem(dialog, IDC_TREATY_LIST), 10, 57, 386, 311, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_TREATY_YES), 242, 372, 97, 42, FALSE);
      g_hSolidBrush = CreateSolidBrush(kBackColour);
      self->ReadTreatyScript(dialog);
      // Returning 0 here tells Windows not to set the keyboard focus itself.
      return 0;
    case WM_CTLCOLORDLG:
      SetBkColor(reinterpret_cast<HDC>(wParam), kBackColour);
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // For the colour messages the return value itself is the brush Windows paints with. The
      // brush stays owned here and must live until WM_DESTROY.
      return reinterpret_cast<LRESULT>(self->m_hSkinBrush);
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), kBackColour);
      SetTextColor(reinterpret_cast<HDC>(wParam), kTextColour);
      return reinterpret_cast<LRESULT>(g_hSolidBrush);
    // The main window follows the application: it is minimized when the user switches away and
    // maximized on return, even while the dialog is up.
    case WM_ACTIVATEAPP:
      if (wParam) {
        ShowWindow(g_hWnd, SW_MAXIMIZE);
        DebugPrint("약관 활성화");
      } else {
        ShowWindow(g_hWnd, SW_MINIMIZE);
        DebugPrint("약관 메인 비활성화");
      }
      return 0;
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mi && mi->CtlID == IDC_TREATY_LIST) mi->itemHeight = kLineHeight;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!di) return 1;
      if (di->CtlID == IDC_TREATY_LIST) {
        self->DrawListItem(dialog, IDC_TREATY_LIST, di);
      } else if (di->CtlID == IDC_TREATY_YES && g_pDD && g_pDD->m_pPrimarySurface && self->m_pButton) {
        // The button is a picture on the visible surface; its own window is not painted.
        while (g_pDD->m_pPrimarySurface->IsLost() == DDERR_SURFACELOST) {
          g_pDD->m_pPrimarySurface->Restore();
          if (g_pDD->m_pBackSurface) g_pDD->m_pBackSurface->Restore();
          g_Log.Write("로비 버튼 그리기에서 에서 프라이머리 표면 잃어 버렸음");
        }
        // The sheet holds two 97 by 42 pictures side by side, with the pressed one starting at x
        // 97.
        if (di->itemState & ODS_SELECTED)
          self->m_pButton->SetRect(97, 0, 97, 42);
        else
          self->m_pButton->SetRect(0, 0, 97, 42);
        // These are screen positions tied to the layout in WM_INITDIALOG: 203 + 242 = 445 across,
        // and one less than 84 + 372 = 456 down. Moving the dialog or the button means changing
        // them too.
        self->m_pButton->DirectDrawDest(445, 455, g_pDD->m_pPrimarySurface, TRUE);
      }
      return 1;
    }
    case WM_COMMAND:
      // The whole wParam is compared, so only a notification code of 0, which is BN_CLICKED,
      // matches.
      if (wParam == IDC_TREATY_YES) {
        // EndDialog only marks the dialog for closing, so the answer set after it is still stored
        // before Main reads it.
        EndDialog(dialog, 0);
        self->m_bAgree = 1;
      }
      return 1;
    case WM_DESTROY:
      g_Log.Write("약관 - Wm_destroy - start");
      self->DeleteResource();
      if (g_hSolidBrush) DeleteObject(g_hSolidBrush);
      g_hSolidBrush = nullptr;
      self->m_iType = 0;
      g_Log.Write("약관 - Wm_destroy - end");
      return 0;
    default:
      return 0;
  }
}
