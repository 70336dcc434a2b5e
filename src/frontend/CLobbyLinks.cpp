// The lobby's chat box and its ties to the server client, the peer session and the room dialog.
#include <cstring>
#include <string>

#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "frontend/CLobby.h"
#include "frontend/GameStartCountdown.h"
#include "frontend/RoomDialog.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "resources/RoomTemplates.h"

namespace {

HWND LobbyDlg() { return CS ? CS->m_hLobbyDlg : nullptr; }
HWND RoomDlg() { return CS ? CS->m_hRoomDlg : nullptr; }

// The chat box's view of the lobby, the room dialog and both sessions.
class ChatLink final : public LobbyChatHost {
 public:
  // s_chatLink is static and outlives any one lobby, dialog or session, so its methods look the
  // globals up at call time. Without a lobby the line is dropped.
  void AddChatLine(const char* text, COLORREF colour) override {
    if (g_pLobby) g_pLobby->AddChatLine(text, colour);
  }
  void AddLobbyListLine(const char* text, COLORREF colour) override {
    if (g_pLobby) g_pLobby->AddListLine(LobbyDlg(), IDC_CHAT_LIST, text, colour);
  }
  void AddRoomListLine(const char* text, COLORREF colour) override {
    if (g_pLobby) g_pLobby->AddListLine(RoomDlg(), IDC_ROOM_CHAT_LIST, text, colour);
  }
  bool IsRoomOpen() override { return RoomDlg() != nullptr; }
  int LobbyChatMode() override { return g_pLobby ? g_pLobby->m_iLobbyChatMode : 0; }
  int RoomChatMode() override { return g_pLobby ? g_pLobby->m_iRoomChatMode : 0; }
  // Reads the selected user line: field 2 gives the ID, field 3 the state. No selection or an
  // empty ID is None; the wardrobe, shopping and in-game states are Busy, with the ID already in
  // `id`. A state that cannot be read counts as Ok.
  WhisperTarget LobbyWhisperTarget(char* id, std::size_t idSize) override {
    if (!g_pLobby || idSize == 0) return WhisperTarget::None;
    char state[64];
    if (!g_pLobby->GetUserListField(2, id, static_cast<int>(idSize), -1) || !id[0]) return WhisperTarget::None;
    if (g_pLobby->GetUserListField(3, state, sizeof state, -1) &&
        (std::strcmp(state, "옷장") == 0 || std::strcmp(state, "쇼핑중") == 0 || std::strcmp(state, "게임중") == 0))
      return WhisperTarget::Busy;
    return WhisperTarget::Ok;
  }
  bool SelectedRoomLine(std::string& line) override {
    char text[CLobby::kListLineMax];
    // The first of the two lists with a selected line wins. A line that does not fit the buffer
    // makes ReadListLine fail, and the next list is tried.
    for (int listId : {IDC_MAN_LIST, IDC_WOMAN_LIST}) {
      if (!CLobby::ReadListLine(RoomDlg(), listId, -1, text)) continue;
      line = text;
      return true;
    }
    return false;
  }
  bool IsSessionHost() override { return DP && DP->m_bHost; }
  bool IsPlayerInSession(const char* userID) override { return DP && DP->IsPlayerInSession(userID); }
  void SendLobbyChat(const char* text) override {
    if (CS) CS->SendLobbyChatMessage(text);
  }
  void SendWhisper(const char* text, const char* targetID) override {
    if (CS) CS->SendWhisperMessage(text, targetID);
  }
  void SendRoomChat(const char* text) override {
    if (DP) DP->SendRoomChat(text);
  }
  void SendOppLeave(const char* userID) override {
    if (DP) DP->SendOppLeaveMessage(userID);
  }
  void SendInvite(const char* userID) override {
    if (CS) CS->SendInviteMessage(userID);
  }
  void SendInviteRefuse(DWORD flag) override {
    if (CS) CS->SendInviteRefuseMessage(flag);
  }
  void SendWhisperBlock(DWORD flag) override {
    if (CS) CS->SendWhisperBlockMessage(flag);
  }
};

ChatLink s_chatLink;

}  // namespace

LRESULT CLobby::ChatEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  CLobby* self = g_pLobby;
  // m_pfnOldEditProc lives in the lobby, so without one the message goes to the system default.
  if (!self) return DefWindowProc(edit, msg, wParam, lParam);
  // The leading :: picks the free function, which the member of the same name would otherwise
  // hide.
  return ::ChatEditProc(self->m_chat, s_chatLink, self->m_pfnOldEditProc, edit, msg, wParam, lParam);
}

void CLobby::SubclassChatEdit(HWND edit) {
  if (!edit) return;
  // A second call on the same edit gets CLobby::ChatEditProc itself back. Kept as the old
  // procedure, it would make the chat box hand messages to itself, so the test below drops it.
  const LONG_PTR old = SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CLobby::ChatEditProc));
  // Both chat edits are plain edits: either one's own procedure serves both.
  if (old && reinterpret_cast<WNDPROC>(old) != &CLobby::ChatEditProc) m_pfnOldEditProc = reinterpret_cast<WNDPROC>(old);
}

bool CLobby::IsIgnored(const char* userID) const { return m_chat.IsIgnored(userID); }

void CLobby::ShowHelp() { m_chat.ShowHelp(s_chatLink); }

// The lambdas capture nothing and look up g_pLobby when called, but two of the room links are
// addresses of members of this object, so RemoveLinks must run before the object goes.
void CLobby::InstallLinks() {
  CDirectPlay4::ServerLink& link = CDirectPlay4::s_link;
  link.isIgnored = [](const char* id) { return g_pLobby && g_pLobby->IsIgnored(id); };
  link.drawStartButton = [] {
    if (HWND room = RoomDlg()) InvalidateRect(GetDlgItem(room, IDC_GAME_START), nullptr, FALSE);
  };
  // The joining bar, drawn over the lobby while the session is searched and joined.
  link.drawProgressBar = [](int step, int steps) {
    // Drawn straight onto the visible surface: the modal lobby dialog holds the frame loop, so no
    // frame would bring a back surface forward.
    if (g_pMainGameMode && g_pDD) g_pMainGameMode->DrawProgressBar(g_pDD->m_pPrimarySurface, step, steps, 270, 330);
  };
  InstallGameStartCountdown();

  g_roomLink.exitRoom = [] {
    if (CS) CS->SendExitRoomMessage();
  };
  g_roomLink.clickSound = [] {
    if (g_pLobby) g_pLobby->PlayClick();
  };
  g_roomLink.selectSound = [] {
    if (g_pLobby) g_pLobby->PlayInfo();
  };
  g_roomLink.chatEditProc = &CLobby::ChatEditProc;
  // The address is passed, not the value: SubclassChatEdit may store the old procedure later, and
  // the room dialog then reads the new one.
  g_roomLink.oldEditProc = &m_pfnOldEditProc;
  g_roomLink.showHelp = [] {
    if (g_pLobby) g_pLobby->ShowHelp();
  };
  g_roomLink.roomChatMode = &m_iRoomChatMode;
  g_roomLink.drawCell = [](int cell) {
    if (g_pLobby) g_pLobby->DrawSkinButton(cell);
  };
  // Number 0 gives the brush for making a room; any other number gives the room's own.
  g_roomLink.skinBrush = [](int which) -> HBRUSH {
    if (!g_pLobby) return nullptr;
    return which == 0 ? g_pLobby->m_hMakeSkinBrush : g_pLobby->m_hRoomSkinBrush;
  };
}

void CLobby::RemoveLinks() {
  CDirectPlay4::ServerLink& link = CDirectPlay4::s_link;
  link.isIgnored = nullptr;
  link.drawStartButton = nullptr;
  link.drawProgressBar = nullptr;
  // InstallLinks does not assign this one itself, but it sits on the same link and is cleared with
  // the rest.
  link.gameStartReadyProc = nullptr;
  // Overwrites all room hooks at once, including the two pointers into this lobby.
  g_roomLink = RoomDialogLink{};
}
