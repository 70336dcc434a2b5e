// The channel dialog: the 21 channels with their user counts, and the move to another one.
#include <cstdio>

#include "core/Globals.h"
#include "frontend/CLobby.h"
#include "net/CMySocket2.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Window.h"
#include "resources/LobbyTemplates.h"

namespace {

constexpr int kChannelLines = 36;
// The same colour goes into the brush behind the list and into the text background, so the text
// cells do not stand out.
constexpr COLORREF kChannelBack = RGB(167, 205, 251);

}  // namespace

// Searches ChannelToLine for the channel that sits on this line, so the two mappings cannot drift
// apart. A line outside 0..35 gives 1, a usable channel number, so a caller holding LB_ERR has to
// test the range itself.
int CLobby::LineToChannel(int line) {
  if (line < 0 || line >= kChannelLines) return 1;
  for (int channel = 1; channel <= 21; ++channel)
    if (ChannelToLine(channel) == line) return channel;
  return 0;
}

void CLobby::FillChannelList() {
  const HWND dialog = CS ? CS->m_hChannelDlg : nullptr;
  if (!dialog || !GetDlgItem(dialog, IDC_CHANNEL_LIST)) return;
  // Each count packet gives the whole table: a second one refills rather than appends.
  SendDlgItemMessage(dialog, IDC_CHANNEL_LIST, LB_RESETCONTENT, 0, 0);
  // The lines go in from 0 to 35 because the move button reads the selected index back as a line
  // number.
  for (int line = 0; line < kChannelLines; ++line) {
    const int channel = LineToChannel(line);
    char text[128];
    if (channel == 0)
      std::snprintf(text, sizeof text, "%s", GetChannelLineText(line));
    else if (line == kChannelLines - 1)
      std::snprintf(text, sizeof text, "%s .... %2d / 40", GetChannelLineText(line), m_iChannelUserCount[channel - 1]);
    else
      std::snprintf(text, sizeof text, "%s   .....   %2d / 40", GetChannelLineText(line),
                    m_iChannelUserCount[channel - 1]);
    SendDlgItemMessage(dialog, IDC_CHANNEL_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

void CLobby::EndChannelDialog() {
  if (CS && CS->m_hChannelDlg && IsWindow(CS->m_hChannelDlg)) EndDialog(CS->m_hChannelDlg, IDOK);
}

void CLobby::RunChannelDialog(HWND owner) {
  DialogBox(nullptr, MAKEINTRESOURCE(IDD_CHANNEL), owner, &CLobby::ChannelProc);
}

LRESULT CLobby::ChannelProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  CLobby* lobby = g_pLobby;
  switch (msg) {
    case WM_INITDIALOG:
      if (lobby) {
        lobby->m_bChannelMoving = 0;
        if (!lobby->m_hChannelBrush) lobby->m_hChannelBrush = CreateSolidBrush(kChannelBack);
      }
      // The handle is stored before the request below goes out, since FillChannelList finds the
      // list through it when the counts arrive.
      if (CS) CS->m_hChannelDlg = dialog;
      MoveWindow(dialog, 203, 161, 400, 247, TRUE);
      MoveWindow(GetDlgItem(dialog, IDC_CHANNEL_LIST), 38, 56, 237, 151, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_CHANNEL_MOVE), 287, 135, 82, 41, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_CHANNEL_CANCEL), 295, 180, 63, 39, FALSE);
      if (CS) CS->SendChannelUserCountRequestMessage();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_CHANNEL_MOVE: {
          if (!lobby || lobby->m_bChannelMoving) return TRUE;
          // Blocks a second click while a move is under way. A heading or the current channel
          // clears it again; after a sent request it stays set, and the next WM_INITDIALOG clears
          // it.
          lobby->m_bChannelMoving = 1;
          lobby->PlayClick();
          const int line = static_cast<int>(SendDlgItemMessage(dialog, IDC_CHANNEL_LIST, LB_GETCURSEL, 0, 0));
          // With no selection `line` is LB_ERR (-1), which LineToChannel would turn into channel
          // 1. Here it becomes 0 and is treated like a heading, so nothing is sent.
          const int channel = line >= 0 && line < kChannelLines ? LineToChannel(line) : 0;
          if (channel == 0) {
            lobby->m_bChannelMoving = 0;
          } else if (CS && channel == CS->m_iChannel) {
            MessageBox(dialog, "현재 채널입니다.", "채널메시지", MB_OK);
            lobby->m_bChannelMoving = 0;
          } else if (CS) {
            CS->SendJoinChannelMessage(static_cast<DWORD>(channel));
          }
          return TRUE;
        }
        case IDC_CHANNEL_CANCEL:
          if (lobby) lobby->PlayClick();
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!lobby || !di) return TRUE;
      const bool pressed = (di->itemState & ODS_SELECTED) != 0;
      // The cells come in pairs, released then pressed: 33 and 34 for the move button, 35 and 36
      // for cancel.
      if (di->CtlID == IDC_CHANNEL_MOVE) lobby->DrawSkinButton(pressed ? 34 : 33);
      if (di->CtlID == IDC_CHANNEL_CANCEL) lobby->DrawSkinButton(pressed ? 36 : 35);
      return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kChannelBack);
      SetTextColor(dc, RGB(0, 0, 100));
      // The dialog and its static texts let the skin picture show through; list and edits get the
      // plain brush, which also stands in when there is no skin brush.
      const bool skin = msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC;
      if (skin) SetBkMode(dc, TRANSPARENT);
      if (!lobby) return 0;
      return reinterpret_cast<LRESULT>(skin && lobby->m_hChannelSkinBrush ? lobby->m_hChannelSkinBrush
                                                                          : lobby->m_hChannelBrush);
    }
    case WM_ACTIVATEAPP:
      // wParam is nonzero when the program becomes active, so switching away minimises the main
      // window and coming back maximises it.
      if (g_hWnd) ShowWindow(g_hWnd, wParam ? SW_MAXIMIZE : SW_MINIMIZE);
      return FALSE;
    case WM_DESTROY:
      if (lobby) {
        lobby->m_bClickInLobby = 0;
        // The brush belongs to one run of the dialog; the null below makes the next WM_INITDIALOG
        // create a new one.
        if (lobby->m_hChannelBrush) DeleteObject(lobby->m_hChannelBrush);
        lobby->m_hChannelBrush = nullptr;
      }
      // A count packet after the dialog has gone writes into no list.
      if (CS && CS->m_hChannelDlg == dialog) CS->m_hChannelDlg = nullptr;
      return TRUE;
  }
  return FALSE;
}
