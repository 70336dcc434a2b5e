// The lobby: its modal dialog holds the frame loop while the member is in the lobby, a room or
// the channel list; the server client fills its lists through AddListLine and AddChatLine.
#pragma once

#include <cstdint>

#include "frontend/LobbyChat.h"
#include "platform/Controls.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class CLobby {
 public:
  CLobby();
  virtual ~CLobby();
  CLobby(const CLobby&) = delete;
  CLobby& operator=(const CLobby&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LOBBY: runs the lobby dialog.
  void Main();

  // Runs IDD_LOBBY modally over the main window.
  void RunLobbyDialog();
  static LRESULT ServerMainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
  void DrawListItem(HWND dialog, int listId, const DRAWITEMSTRUCT* item);

  // One cell (1..36) of the button sheets on the visible surface, or the title frame of tick
  // 0..12; nothing while the pictures are not loaded.
  void DrawSkinButton(int cell);
  // Moves a skinned button of a dialog standing at (dialogX, dialogY) on the screen over the place
  // where its cell is drawn, so that a click on the picture is a click on the button.
  static void PlaceSkinButton(HWND dialog, int id, int cell, int dialogX, int dialogY);
  void DrawTitle(int tick);
  // Both advert rows' current pictures.
  void DrawAdverts();
  void PlayClick();
  void PlayInfo();

  // The chat box on both chat edits (CLobbyLinks.cpp).
  static LRESULT ChatEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);
  void SubclassChatEdit(HWND edit);
  bool IsIgnored(const char* userID) const;
  void ShowHelp();

  // The text of list line `line` (-1: the selected one); false when there is none or it does not
  // fit the buffer.
  static constexpr int kListLineMax = 256;
  static bool ReadListLine(HWND dialog, int listId, int line, char (&out)[kListLineMax]);
  void AddListLine(HWND dialog, int listId, const char* text, COLORREF colour);
  void AddChatLine(const char* text, COLORREF colour);
  // IDC_USER_COUNT shows the number of lines of IDC_USER_LIST.
  void ShowUserCount();
  // A field of a user or room line (line -1: the selected one) into `out` of `outSize` bytes;
  // 0 when there is no such line or the line is too short to hold the field.
  int GetUserListField(int field, char* out, int outSize, int line);
  int GetRoomListField(int field, char* out, int outSize, int line);
  // Every user shown in room `roomNumber` is shown as playing.
  void MarkRoomInGame(int roomNumber);
  // Replaces the state of user line `line` (from byte 19) by `state` and "]".
  void SetUserState(int line, const char* state);

  // The channel list's 36 lines (headings, channels 1..21, blanks).
  static int ChannelToLine(int channel);
  static const char* GetChannelLineText(int line);
  // The channel of a list line: 0 for a heading or blank line, 1 outside the list.
  static int LineToChannel(int line);
  // The channel dialog, run modally over `owner` (CLobbyChannel.cpp).
  void RunChannelDialog(HWND owner);
  static LRESULT ChannelProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
  // Writes the 36 lines with the user counts into the channel dialog's list.
  void FillChannelList();
  // Ends the channel dialog (CMySocket2::m_hChannelDlg) after a move.
  void EndChannelDialog();

  HBRUSH m_hMainSkinBrush = nullptr;
  HBRUSH m_hMakeSkinBrush = nullptr;
  HBRUSH m_hRoomSkinBrush = nullptr;
  HBRUSH m_hChannelSkinBrush = nullptr;
  CBitmap* m_pTitle = nullptr;
  CBitmap* m_pButtonSkin = nullptr;
  CBitmap* m_pChannelButton = nullptr;
  static constexpr int kAdverts = 10;
  // Picture `index` (0 .. kAdverts - 1) of the left (row 0) or right (row 1) advert row, which the
  // shopping mall shows too.
  static CBitmap* LoadAdvert(int row, int index);
  CBitmap* m_ppAdvertLeft[kAdverts] = {};
  CBitmap* m_ppAdvertRight[kAdverts] = {};
  CWavePrimary* m_pClickSound = nullptr;
  CWavePrimary* m_pInfoSound = nullptr;
  LobbyChat m_chat;
  WNDPROC m_pfnOldEditProc = nullptr;
  std::uint8_t m_bClickInLobby = 0;
  std::uint8_t m_bMakingRoom = 0;
  std::uint8_t m_bGameStarting = 0;
  std::uint8_t m_bChannelMoving = 0;
  std::uint8_t m_bToWardrobe = 0;
  std::int32_t m_iMakeRoomType = 0;
  std::int32_t m_iStartCount = 5;
  // Users in channels 1..21 (entry n - 1 for channel n), from the server.
  std::int32_t m_iChannelUserCount[21] = {};
  HBRUSH m_hChannelBrush = nullptr;
  HBRUSH m_hSolidBrush = nullptr;
  std::int32_t m_iLobbyChatMode = 0;
  std::int32_t m_iRoomChatMode = 0;
  std::int32_t m_iAdvertCountLeft = kAdverts;
  std::int32_t m_iAdvertCountRight = kAdverts;
  std::int32_t m_iAdvertIndexLeft = 0;
  std::int32_t m_iAdvertIndexRight = 0;
  std::int32_t m_iAdvertTick = 0;

 private:
  // Points the peer session's and the room dialog's hooks at this lobby; undone by the destructor.
  void InstallLinks();
  void RemoveLinks();
};

// The lobby's list controls (the chat lists are in net/CDirectPlay4.h).
constexpr int IDC_USER_COUNT = 1005;
constexpr int IDC_USER_LIST = 1019;
constexpr int IDC_ROOM_LIST = 1020;
constexpr int IDC_PROFILE_LIST = 1025;
constexpr int IDC_ROOM_INFO_LIST = 1026;
// The chat lists keep at most this many lines, the oldest going first.
constexpr int kMaxChatLines = 500;
