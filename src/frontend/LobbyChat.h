// The chat box shared by the lobby and the room: the insult filter, the slash commands, the
// repeated-line rule, the routing of an accepted line and the ignore list. The lobby and the room
// dialog reach their lists and the network through LobbyChatHost, so the rules run on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Win32.h"

enum {
  CMD_HELP = 1,
  CMD_INVITE = 2,
  CMD_KICK = 3,
  CMD_INVITE_ALLOW = 4,
  CMD_INVITE_REFUSE = 5,
  CMD_WHISPER_BLOCK = 6,
  CMD_WHISPER_OPEN = 7,
  CMD_IGNORE = 8,
};

// The lobby user under the lobby's whisper selection.
enum class WhisperTarget { None, Busy, Ok };

// What the chat box needs from the lobby, the room dialog and the two sessions.
struct LobbyChatHost {
  virtual ~LobbyChatHost() = default;
  virtual void AddChatLine(const char* text, COLORREF colour) = 0;
  virtual void AddLobbyListLine(const char* text, COLORREF colour) = 0;
  virtual void AddRoomListLine(const char* text, COLORREF colour) = 0;
  virtual bool IsRoomOpen() = 0;
  virtual int LobbyChatMode() = 0;
  virtual int RoomChatMode() = 0;
  // The user selected in the lobby's user list: None when nobody is selected or his ID cannot be
  // read, Busy when he is in the wardrobe, shopping or in a game; `id` filled when Ok.
  virtual WhisperTarget LobbyWhisperTarget(char* id, std::size_t idSize) = 0;
  // The line selected in the room's man list, else in its woman list; false when neither.
  virtual bool SelectedRoomLine(std::string& line) = 0;
  virtual bool IsSessionHost() = 0;
  virtual bool IsPlayerInSession(const char* userID) = 0;
  virtual void SendLobbyChat(const char* text) = 0;
  virtual void SendWhisper(const char* text, const char* targetID) = 0;
  virtual void SendRoomChat(const char* text) = 0;
  virtual void SendOppLeave(const char* userID) = 0;
  virtual void SendInvite(const char* userID) = 0;
  virtual void SendInviteRefuse(DWORD flag) = 0;
  virtual void SendWhisperBlock(DWORD flag) = 0;
};

extern std::int32_t g_iIgnoreSlot;

class LobbyChat {
 public:
  static constexpr int kMaxLine = 100;
  static constexpr int kMaxCommand = 30;
  static constexpr int kWordSize = 13;
  static constexpr int kIgnoreCount = 10;

  LobbyChat() = default;
  ~LobbyChat();
  LobbyChat(const LobbyChat&) = delete;
  LobbyChat& operator=(const LobbyChat&) = delete;

  // Reads the forbidden words (field 1 of every record); a missing file leaves the list empty.
  void LoadInsults(const char* path);
  void SetInsults(const char* const* words, int count);

  bool HasInsult(const char* text) const;
  static bool IsCommand(const char* text);
  static int ParseCommand(const char* text);
  // The text after the blank ending the command word; the buffer is overwritten by the next call.
  static const char* GetCommandArgument(const char* text);
  void ShowHelp(LobbyChatHost& host);
  bool IsIgnored(const char* userID) const;
  void ToggleIgnore(const char* userID);

  // The Enter key on a chat edit with `text` in it. Returns true when the edit is to be emptied.
  bool HandleEnter(const char* text, LobbyChatHost& host);

  // The player's ID in a room list line: 12 characters from byte 9; empty when the line is shorter.
  static std::string RoomLineID(const std::string& line);

  char (*m_pInsultList)[kWordSize] = nullptr;
  std::int32_t m_iInsultCount = 0;
  char m_szIgnoreList[kIgnoreCount][kWordSize] = {};
  char m_szPrevLine[2][kMaxLine + 1] = {};

 private:
  void RunCommand(const char* text, LobbyChatHost& host);
  void Route(const char* text, LobbyChatHost& host);
};

// The body of CLobby::ChatEditProc, on both chat edits: Alt+Tab minimises the program and is
// consumed; Enter runs HandleEnter on the edit's text; every other message, and Enter after it,
// goes to `oldProc`.
LRESULT ChatEditProc(LobbyChat& chat, LobbyChatHost& host, WNDPROC oldProc, HWND edit, UINT msg, WPARAM wParam,
                     LPARAM lParam);
