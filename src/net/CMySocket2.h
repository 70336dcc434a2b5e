// The client's one connection to the game server: connects at start-up, cuts the incoming stream
// into fixed-size packets by id, hands each to its handler and sends one fixed-size packet per
// request. Its reply fields are polled by the screens on later frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/ServerPackets.h"
#include "platform/AsyncSocket.h"
#include "platform/Win32.h"

class CMySocket2 {
 public:
  CMySocket2();
  virtual ~CMySocket2();

  void Connect(HWND hWnd);
  void SocketProc(WPARAM wParam, LPARAM lParam);
  DWORD GetPacketSize(DWORD id);
  void CheckSocketError();
  void Close();

  // Notice and line routing: the lobby's chat lists while in the lobby, else the frame's line.
  void ShowNotice(const char* text);
  void ShowLine(const char* text, COLORREF colour);

  // Senders (one packet each, built zero-filled).
  void SendAliveCheckMessage();
  void SendIDRequestMessage(const char* id);
  void SendProfileRegisterMessage(const char* id, const char* name, const char* password, DWORD sex,
                                  const char* rrnFront, const char* rrnBack, const char* zipCode, const char* address,
                                  const char* tel1a, const char* tel1b, const char* tel2a, const char* tel2b,
                                  const char* tel2c, const char* tel3a, const char* tel3b, const char* tel3c,
                                  const char* email, const char* height, const char* weight, const char* bloodType,
                                  const char* hobby, const char* specialty, const char* workplace, const char* job,
                                  const char* drink, const char* smoke, const char* education, const char* build,
                                  const char* religion, const char* times, const char* yesNo, const char* likeStyle,
                                  const char* dislikeStyle, const char* attitude);
  void SendProfileRequestMessage();
  // The registration's arguments; the sex sent is g_iMySex.
  void SendProfileModifyMessage(const char* id, const char* name, const char* password, const char* rrnFront,
                                const char* rrnBack, const char* zipCode, const char* address, const char* tel1a,
                                const char* tel1b, const char* tel2a, const char* tel2b, const char* tel2c,
                                const char* tel3a, const char* tel3b, const char* tel3c, const char* email,
                                const char* height, const char* weight, const char* bloodType, const char* hobby,
                                const char* specialty, const char* workplace, const char* job, const char* drink,
                                const char* smoke, const char* education, const char* build, const char* religion,
                                const char* times, const char* yesNo, const char* likeStyle,
                                const char* dislikeStyle, const char* attitude);
  void SendIDPasswordMessage(const char* id, const char* password);
  void SendMyInfoRequestMessage();
  void SendLobbyChatMessage(const char* text);
  void SendWhisperMessage(const char* text, const char* targetID);
  void SendUserStateMessage(std::int32_t state);
  void SendUserProfileRequestMessage(const char* userID);
  void SendRoomInfoRequestMessage(const char* title);
  void SendEnterLobbyMessage();
  void SendLeaveLobbyMessage();
  void SendCreateRoomMessage(const char* title, DWORD roomType);
  void SendJoinRoomMessage(const char* title);
  void SendGameStartMessage();
  void SendExitRoomMessage();
  void SendNewRoomMasterMessage();
  // The index of a user's or room's line in the lobby's lists, -1 when absent (CMySocket2Lobby.cpp).
  std::int32_t FindUserListNumber(const char* userID);
  std::int32_t FindRoomListNumberRoom(const char* title);
  void SendInviteRefuseMessage(DWORD flag);
  void SendWhisperBlockMessage(DWORD flag);
  void SendInviteMessage(const char* userID);
  void SendLevelUpMessage(DWORD level);
  // A purchase at the shop's current price, or a sale; each is remembered until its reply.
  void SendBuyItemMessage(const char* code);
  void SendSellItemMessage(const char* code);
  // True when the packet went out whole.
  bool SendPresentMessage(const char* partnerID, const char* code);
  void SendIncreaseMoneyMessage(DWORD type1, DWORD type2, DWORD type3, DWORD type4);
  void SendGoodsRequestMessage(const char* code, const char* name);
  void SendItemPriceRequestMessage(DWORD index, const char* code);
  void SendJoinChannelMessage(DWORD channel);
  void SendChannelUserCountRequestMessage();

  // One whole packet of `size` bytes (its id at offset 0), sent once.
  // True when the whole packet was sent.
  bool SendPacket(const void* packet, int size);

  std::uint8_t m_bConnected;
  HWND m_hWnd;
  HWND m_hLobbyDlg;
  HWND m_hRoomDlg;
  HWND m_hChannelDlg;
  std::uint8_t m_bRoomMaster;
  std::int32_t m_iChannel;
  SOCKET m_Socket;
  SOCKADDR_IN m_SockAddr;
  std::int32_t m_iSendResult;
  std::int32_t m_iRecvResult;
  char m_szNotice[105];
  char m_szMyID[13];
  char m_szRoomName[22];
  std::int32_t m_iLoginResult;
  std::int32_t m_iProfileResult;
  std::int32_t m_iIDCheckResult;

 private:
  void ReadPacket();
  void Dispatch(DWORD id, const BYTE* packet, DWORD size);
  void OnClose();
  // A packet whose handler comes with its screen: read whole and logged.

  void ReceiveIDOkMessage(const BYTE* packet);
  void ReceiveIDErrorMessage(const BYTE* packet);
  void ReceiveProfileRegisterOkMessage(const BYTE* packet);
  void ReceiveProfileRegisterErrorMessage(const BYTE* packet);
  void ReceiveProfileMessage(const BYTE* packet);
  void ReceiveProfileModifyOkMessage(const BYTE* packet);
  void ReceiveProfileModifyErrorMessage(const BYTE* packet);
  void ReceiveIDPasswordOkMessage(const BYTE* packet);
  void ReceiveIDPasswordErrorMessage(const BYTE* packet);
  void ReceiveMyInfoMessage(const BYTE* packet);
  void ReceiveLobbyChatMessage(const BYTE* packet);
  void ReceiveWhisperMessage(const BYTE* packet);
  void ReceiveWhisperEchoMessage(const BYTE* packet);
  void ReceiveWhisperFailMessage(const BYTE* packet);
  void ReceiveUserStateMessage(const BYTE* packet);
  void ReceiveUserOutMessage(const BYTE* packet);
  void ReceiveAliveCheckMessage(const BYTE* packet);
  void ReceiveUserProfileMessage(const BYTE* packet);
  void ReceiveRoomStateMessage(const BYTE* packet);
  void ReceiveRoomOutMessage(const BYTE* packet);
  void ReceiveRoomInfoMessage(const BYTE* packet);
  void ReceiveCreateRoomOKMessage(const BYTE* packet);
  void ReceiveCreateRoomErrorMessage(const BYTE* packet);
  void ReceiveJoinRoomOkMessage(const BYTE* packet);
  void ReceiveJoinRoomErrorMessage(const BYTE* packet);
  void ReceiveNoticeMessage(const BYTE* packet);
  void ReceiveInviteMessage(const BYTE* packet);
  void ReceiveInviteOkMessage(const BYTE* packet);
  void ReceiveInviteFailMessage(const BYTE* packet);
  void ReceiveMyItemMessage(const BYTE* packet);
  void ReceivePresentArrivedMessage(const BYTE* packet);
  void ReceiveGoodsRequestResultMessage(const BYTE* packet);
  void ReceiveItemPriceMessage(const BYTE* packet);
  void ReceiveBuyItemResultMessage(const BYTE* packet);
  void ReceiveSellItemResultMessage(const BYTE* packet);
  void ReceiveMoneyMessage(const BYTE* packet);
  void ReceiveJoinChannelResultMessage(const BYTE* packet);
  void ReceiveChannelUserCountMessage(const BYTE* packet);

  bool m_bSessionStarted;
  // Set by the profile request: a PKT_PROFILE that nobody asked for fills no form.
  bool m_bProfileRequested = false;

  // Items and shop (CMySocket2Items.cpp).
  void RegisterItemProbes();
  void AddOwnedItem(const char* code, std::size_t codeField);
  // Takes the first owned item of that code out of the list; false when there is none.
  bool RemoveOwnedItem(const char* code);

 public:
  // Purchases or sales sent and not yet answered, oldest first: the server's reply does not name
  // the item, and the shop's selection may have moved on before it arrives.
  struct PendingTrades {
    static constexpr int kMax = 8;
    char szCode[kMax][15] = {};
    std::int32_t iPrice[kMax] = {};
    std::int32_t iCount = 0;
    // With more unanswered trades than ever happen in play, the oldest is forgotten.
    void Push(const char* code, std::int32_t price);
    // The oldest; false when none is open.
    bool Pop(char (&code)[15], std::int32_t* price);

   private:
    void DropOldest();
  };
  PendingTrades m_PendingBuys;
  PendingTrades m_PendingSells;
};
