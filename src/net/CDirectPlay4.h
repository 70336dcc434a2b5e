// The peer session of a room: one object while the member is in a room (the global DP), with the
// senders the screens call. A message sent to all players never comes back to its sender.
// Every message and system event is applied on the main thread: the platform session's network
// thread only receives, checks and queues.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/DPlayTypes.h"
#include "net/PeerMessages.h"
#include "platform/Win32.h"

namespace platform {
class PeerSession;
struct PeerEvent;
}

// Players of the room, by room type (8, 6, 5); written by hosting and joining.
extern std::int32_t g_iMaxPlayers;

constexpr UINT_PTR ID_SYNC_TIMER = 3;
constexpr UINT_PTR ID_GAME_START_TIMER = 5;
constexpr int IDC_ROOM_CHAT_LIST = 1000;
constexpr int IDC_CHAT_LIST = 1013;
constexpr int IDC_GAME_START = 1002;
constexpr int IDC_MAN_LIST = 1004;
constexpr int IDC_WOMAN_LIST = 1011;
constexpr int IDC_ROOM_LEAVE = 1024;
#define LONGNAME_MAN "남자 %d번"
#define LONGNAME_WOMAN "여자 %d번"
#define SESSION_NAME "Tellurivan Meeting"
extern const std::uint8_t APP_GUID[16];

class CDirectPlay4 {
 public:
  CDirectPlay4();
  // Leaves the session; its network thread ends without waiting on the main thread, and events of
  // the session still queued are dropped, so no receiver runs after this.
  virtual ~CDirectPlay4();

  // What the session needs of the game-server client and the screens, set by their owners; a hook
  // left null is skipped.
  struct ServerLink {
    // CMainGameMode::DrawProgressBar at (270, 330) on the visible surface; 0 of 0 is the empty frame.
    void (*drawProgressBar)(int step, int steps) = nullptr;
    void (*drawStartButton)() = nullptr;    // CLobby::DrawSkinButton (17)
    bool (*isIgnored)(const char* userID) = nullptr;  // CLobby::IsIgnored
    TIMERPROC gameStartReadyProc = nullptr;            // CLobby::GameStartReadyProc
    // Left null, these fall back to the server client (CS) and the lobby (g_pLobby) themselves.
    std::int32_t* roomMaster = nullptr;  // CMySocket2::m_bRoomMaster
    HWND* roomDialog = nullptr;          // CMySocket2::m_hRoomDlg, null while closed
    void (*sendNewRoomMaster)() = nullptr;  // CMySocket2::SendNewRoomMasterMessage
    const char* myID = nullptr;          // CMySocket2::m_szMyID
    HWND* lobbyDialog = nullptr;         // CMySocket2::m_hLobbyDlg
    void (*addListLine)(HWND dialog, int listId, const char* text, COLORREF colour) = nullptr;
    void (*addChatLine)(const char* text, COLORREF colour) = nullptr;
  };
  static ServerLink s_link;

  // Automation probes "host", "players" and "slot".
  static void RegisterProbes();

  bool InitTCPIPConnection(const char* address);
  bool HostConnection(const char* address, const char* userID, int roomType);
  bool JoinConnection(const char* hostAddress, const char* userID, int roomType);
  void CreatePlayer(const char* userID);
  void EnumPlayerForMyIndex();
  void EnumPlayersForDPID();
  void EnumPlayersForLobby();
  bool IsPlayerInSession(const char* userID);
  // True when `id` is the session's host now (host-only messages are checked with it).
  bool IsFromHost(DPID id) const;
  int PlayerCount() const;

  // The receive side, on the main thread: one queued event of the session.
  void ReceiveMessage(const platform::PeerEvent& event);
  void EvaluateGameMessage(const BYTE* message, std::size_t size, DPID from);
  void EvaulateSystemMessage(const DPMSG_GENERIC* message);
  static void SyncTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

  // Room and stage messages. The room's host alone may start the show, reject a seat, kick a
  // player or declare a stage delayed: those receivers obey the current session host only.
  void SendRoomChat(const char* text);
  void ReceiveRoomChat(const MSG_ROOM_CHAT& msg, DPID from);
  void SendGameStart();
  void ReceiveGameStart(const MSG_GENERIC& msg, DPID from);
  void SendErrorSamePlayer(DPID to);
  void ReceiveErrorSamePlayer(const MSG_GENERIC& msg, DPID from);
  void SendOppLeaveMessage(const char* userID);
  void ReceiveOppLeaveMessage(const MSG_OPP_LEAVE& msg, DPID from);
  void SendJoinProfile();
  void ReceiveJoinProfile(const MSG_JOIN_PROFILE& msg, DPID from);
  void SendSyncMessage(int stage);
  void ResendSyncMessage(int stage);
  void ReceiveSyncMessage(const MSG_GAME_SYNC& msg, DPID from);
  void SendDelaySyncMessage(int stage);
  void ReceiveDelaySyncMessage(const MSG_DELAY_SYNC& msg, DPID from);
  // One message to one player or to all (DPID_ALLPLAYERS); the result is not examined.
  void SendToPlayer(DPID to, const void* message, std::size_t size, bool guaranteed);

  // Eye-contact view and chat time.
  void SendView(int number);
  void SendEmotion(int emotion);
  void SendEyeViewChat(const char* text);
  void SendChat(int sex, int seat, int target, const char* text);

  // The show's stages.
  void SendIntroResult(const int marks[8]);
  void SendMentalAnswer(const int answers[5]);
  void SendLastMent(const char* text);
  void SendLastSelect(int number);
  void SendViewHistory(const int history[1000]);
  void SendDropNumber(int seat);

  // Speed quiz.
  void SendSQHint(const char* text, bool guaranteed);
  void SendSQAnswer(const char* text);
  void SendSQState(int state);
  void SendSQQuestion(int word, int index);
  void SendSQScore(int correct, int wrong, int pass, int foul);

  // Couple-game choice and result.
  void SendCoupleSelect(int game);
  void SendCoupleSelectRandom();
  void SendCoupleSelectResult(int slot, int game);
  void SendCoupleGameResult(int score, int total);

  // CD catching.
  void SendAEDirection(int direction);
  void SendAEScore(int score);
  void SendAEState(int state);
  void SendAEPosition(int x);
  void SendAEItem(int kind, int reserved, int x, int y);
  // Window timer 1 of the CD game (main thread): sends the local position.
  static void AEPositionTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

  // Ramen eating.
  void SendEatState(int state, int value);
  void SendEatScore(int score);

  // Octopus whacking.
  void SendOctScore(int score);
  void SendOctHole(int hole);
  void SendOctFrame(int frame);
  void SendOctHammer(int down);
  void SendOctHammerPos(int x, int y);

  // Subway tickets.
  void SWSendDynamicStateSync(int kind, int state, int stampStep, int look, int key, int variant, int score,
                              int newPassenger);

  // Video chat.
  void SendBlChat(int kind, const char* text);
  void SendBlExpression(int expression);
  void SendCameraFrame(const WORD frame[80 * 60]);
  void SendCameraYes(int cameraOk, int layout565);
  void SendCameraOnOff(int myPictureOn, int partnerPictureOn);

  // Receivers of the show. Values that later index a table are range-checked and texts cut to
  // their fields; a message that fails is dropped.
  void ReceiveEmotion(const MSG_EMOTION& msg, DPID from);
  void ReceiveView(const MSG_VIEW& msg, DPID from);
  void ReceiveEyeViewChat(const MSG_EYEVIEW_CHAT& msg, DPID from);
  void ReceiveIntroResult(const MSG_INTRO_RESULT& msg, DPID from);
  void ReceiveChat(const MSG_CHAT& msg, DPID from);
  // On the current session host only.
  void ReceiveCoupleSelect(const MSG_COUPLE_SELECT& msg, DPID from);
  // From the current session host only.
  void ReceiveCoupleSelectResult(const MSG_COUPLE_SELECT_RESULT& msg, DPID from);
  void ReceiveCoupleSelectRandom(const MSG_COUPLE_SELECT_RANDOM& msg, DPID from);
  void ReceiveCoupleGameResult(const MSG_COUPLE_GAME_RESULT& msg, DPID from);
  void ReceiveMentalAnswer(const MSG_MENTAL_ANSWER& msg, DPID from);
  void ReceiveLastMent(const MSG_LAST_MENT& msg, DPID from);
  void ReceiveLastSelect(const MSG_LAST_SELECT& msg, DPID from);
  void ReceiveViewHistory(const MSG_VIEW_HISTORY& msg, DPID from);
  void ReceiveSQHint(const MSG_SQ_HINT& msg, DPID from);
  void ReceiveSQAnswer(const MSG_SQ_ANSWER& msg, DPID from);
  void ReceiveSQState(const MSG_SQ_STATE& msg, DPID from);
  void ReceiveSQScore(const MSG_SQ_SCORE& msg, DPID from);
  void ReceiveSQQuestion(const MSG_SQ_QUESTION& msg, DPID from);
  void ReceiveDropNumber(const MSG_DROP_NUMBER& msg, DPID from);

  // Receivers of the couple games (only in their game's mode) and of the video chat; each takes
  // messages from the partner of the running game or chat only.
  void ReceiveAEScore(const MSG_AE_SCORE& msg, DPID from);
  void ReceiveAEDirection(const MSG_AE_DIRECTION& msg, DPID from);
  void ReceiveAEItem(const MSG_AE_ITEM& msg, DPID from);
  void ReceiveAEPosition(const MSG_AE_POSITION& msg, DPID from);
  void ReceiveAEState(const MSG_AE_STATE& msg, DPID from);
  void ReceiveEatState(const MSG_EAT_STATE& msg, DPID from);
  void ReceiveEatScore(const MSG_EAT_SCORE& msg, DPID from);
  void ReceiveOctScore(const MSG_OCT_SCORE& msg, DPID from);
  void ReceiveOctHole(const MSG_OCT_HOLE& msg, DPID from);
  void ReceiveOctFrame(const MSG_OCT_FRAME& msg, DPID from);
  void ReceiveOctHammer(const MSG_OCT_HAMMER& msg, DPID from);
  void ReceiveOctHammerPos(const MSG_OCT_HAMMER_POS& msg, DPID from);
  void SWReceiveDynamicStateSync(const MSG_SW_DYNAMIC_STATE_SYNC& msg, DPID from);
  void ReceiveBlChat(const MSG_BL_CHAT& msg, DPID from);
  void ReceiveCameraFrame(const BYTE* message, std::size_t size, DPID from);
  void ReceiveBlExpression(const MSG_BL_EXPRESSION& msg, DPID from);
  void ReceiveCameraYes(const MSG_CAMERA_YES& msg, DPID from);
  void ReceiveCameraOnOff(const MSG_CAMERA_ONOFF& msg, DPID from);

  std::int32_t m_hResult = 0;
  std::unique_ptr<platform::PeerSession> m_pDP;
  std::uint8_t m_guidSession[16] = {};
  DPID dpidPlayer = 0;
  char m_szShortName[100] = {};
  char m_szLongName[100] = {};
  // True while the session's network thread serves it; read by the frame dispatcher.
  std::atomic<bool> m_bThreadRunning{false};
  std::int32_t m_bHost = 0;
  std::int32_t m_iSessionCount = 0;
  std::uint8_t m_bSlotSeen[8] = {};
  std::uint8_t m_bNumberTaken[2][4] = {};
  std::int32_t m_iPlayerCount = 0;
  char m_szFindID[13] = {};
  std::uint8_t m_bFound = 0;
  UINT_PTR m_uSyncTimer = 0;
  char m_szAddress[64] = {};  // the address the connection was set up for (the host's, for a joiner)
  // Set by a kick naming this player: no further message of the session is applied.
  std::uint8_t m_bReceiveStopped = 0;

 private:
  // The local stage into the own slot and to every player.
  void BroadcastStage(int stage, bool guaranteed);
  // The show's and the couple games' share of the dispatch; false for a type of neither.
  bool EvaluateShowMessage(DWORD type, const BYTE* message, DPID from);
  bool EvaluateCoupleMessage(DWORD type, const BYTE* message, std::size_t size, DPID from);
  // The host's choice of a game for `slot`: the first game of the room its sex does not hold; a
  // slot that holds one already is told it again.
  void AssignRandomGame(int slot);
  // The player name the session gives `id`; empty for a player it does not know.
  std::string PlayerShortName(DPID id) const;
  // A room-chat line into the room dialog's chat list, in the colour of its sex.
  void AddRoomChatLine(int sex, int seat, const char* userID, const char* text);
};

extern CDirectPlay4* g_pDirectPlayThis;
