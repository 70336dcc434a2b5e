// The game server's packets: fixed-size, byte-packed, little-endian records that begin with a
// 32-bit id. No length travels on the wire; the size follows from the id (ServerPacketSize).
// Each record's id is its `ID` member, so `case PKT_NOTICE::ID:` reads as the packet's name.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/Win32.h"

// Nothing here swaps bytes, so the numbers in memory must already have the wire's order:
// PKT_NOTICE::ID, 1200 or 0x4B0, is stored as B0 04 00 00. On a big-endian machine the build stops
// here.
static_assert(std::endian::native == std::endian::little, "the packets are laid out little-endian");

constexpr DWORD CLIENT_VERSION = 33;
constexpr int GAME_SERVER_PORT = 7774;
// Large enough for any packet in the list, as the longest, PKT_PROFILE_REGISTER, has 880 bytes.
constexpr int PACKET_BUFFER_SIZE = 1604;
// ServerPacketSize does not return this for an unknown id; it returns 0, and a caller that wants
// 1000 has to substitute it.
constexpr DWORD UNKNOWN_PACKET_SIZE = 1000;

// Reply codes of the account packets.
enum : LONG {
  // The PROFILE_ and LOGIN_ codes reuse the same numbers: 3 is an old version in one set and a
  // wrong password in the other. A code makes sense only together with the packet that brought it.
  PROFILE_OK = 1,
  PROFILE_ID_EXISTS = 2,
  PROFILE_OLD_VERSION = 3,
  PROFILE_BAD_NAME = -12,
  PROFILE_BAD_AGE = -13,
  PROFILE_BAD_ADDRESS = -14,
  PROFILE_BAD_PHONE = -15,
  LOGIN_OK = 1,
  LOGIN_WRONG_ID = 2,
  LOGIN_WRONG_PASSWORD = 3,
  LOGIN_ID_IN_USE = 4,
  LOGIN_OLD_VERSION = 5,
};

// States of a user line in the lobby (n > 0: in room n).
enum : LONG {
  // Positive values are room numbers, so a state added here must stay at 0 or below, and the field
  // that holds it must be signed, as PKT_USER_STATE::iState is.
  USER_STATE_WARDROBE = -4,
  USER_STATE_SHOPPING = -3,
  USER_STATE_PLAYING = -2,
  USER_STATE_WAITING = 0,
};

#pragma pack(push, 1)

// A packet that is the id alone.
#define TV_ID_ONLY_PACKET(name, id) \
  struct name {                     \
    static constexpr DWORD ID = id; \
    DWORD dwID;                     \
  }

// A packet of the id and one 32-bit value.
#define TV_ID_VALUE_PACKET(name, id, type, field) \
  struct name {                                   \
    static constexpr DWORD ID = id;               \
    DWORD dwID;                                   \
    type field;                                   \
  }

// Ids the client neither sends nor handles: read with their size and dropped.
#define TV_RESERVED_PACKET(name, id, size) \
  struct name {                            \
    static constexpr DWORD ID = id;        \
    DWORD dwID;                            \
    BYTE reserved[(size) - 4];             \
  }

// The registered profile, from the name on (shared by registration, modification and reply).
struct PROFILE_DATA {
  // These 872 bytes start at offset 8 in PKT_PROFILE_REGISTER, where dwVersion comes first, and at
  // 4 in PKT_PROFILE and PKT_PROFILE_MODIFY. Resizing a field changes all three packets at once.
  char szName[9];
  char szID[13];
  // One byte shorter than PKT_ID_PASSWORD::szPassword, so a copy between the two must go by the
  // smaller size.
  char szPassword[10];
  DWORD dwSex;
  char szRrnFront[7];
  char szRrnBack[8];
  char szZipCode[7];
  char szAddress[57];
  char szTel1[2][9];
  char szTel2[3][9];
  char szTel3First[7];
  char szTel3[2][9];
  char szEmail[61];
  char szHeight[7];
  char szWeight[7];
  char szBloodType[5];
  char szHobby[21];
  char szSpecialty[21];
  char szWorkplace[37];
  char szJob[37];
  char szDrink[37];
  char szSmoke[37];
  char szEducation[37];
  char szBuild[15];
  char szReligion[10];
  char szTimes[20];
  char szYesNo[10];
  char szLikeStyle[37];
  char szDislikeStyle[37];
  char szAttitude[251];
};

struct PKT_ID_REQUEST {
  // A static member takes no room in the object, so sizeof counts the wire fields alone: 4 + 16 +
  // 4 + 12 = 36.
  static constexpr DWORD ID = 100;
  DWORD dwID;
  char szID[16];
  DWORD dwVersion;
  BYTE reserved[12];
};
TV_ID_ONLY_PACKET(PKT_ID_OK, 110);
TV_ID_VALUE_PACKET(PKT_ID_ERROR, 120, LONG, iCode);

struct PKT_PROFILE_REGISTER {
  static constexpr DWORD ID = 130;
  DWORD dwID;
  DWORD dwVersion;
  PROFILE_DATA data;
};
TV_ID_VALUE_PACKET(PKT_PROFILE_REGISTER_OK, 131, DWORD, dwSex);
TV_ID_VALUE_PACKET(PKT_PROFILE_REGISTER_ERROR, 132, LONG, iCode);
TV_ID_ONLY_PACKET(PKT_PROFILE_REQUEST, 140);
struct PKT_PROFILE {
  static constexpr DWORD ID = 141;
  DWORD dwID;
  PROFILE_DATA data;
};
// The layout is that of PKT_PROFILE, and only the id separates them, so dwID must be set anew if a
// received profile is reused for this packet.
struct PKT_PROFILE_MODIFY {
  static constexpr DWORD ID = 150;
  DWORD dwID;
  PROFILE_DATA data;
};
TV_ID_ONLY_PACKET(PKT_PROFILE_MODIFY_OK, 151);
TV_ID_VALUE_PACKET(PKT_PROFILE_MODIFY_ERROR, 152, LONG, iCode);

struct PKT_ID_PASSWORD {
  static constexpr DWORD ID = 200;
  DWORD dwID;
  char szID[13];
  char szPassword[11];
  DWORD dwVersion;
  BYTE reserved[12];
};
TV_ID_VALUE_PACKET(PKT_ID_PASSWORD_OK, 210, DWORD, dwSex);
TV_ID_VALUE_PACKET(PKT_ID_PASSWORD_ERROR, 220, LONG, iCode);

// Dropping a packet still needs its exact size: with no length on the wire, a wrong number here
// would make the next id be read from the wrong place. For id 300 the macro adds 20 - 4 = 16 bytes
// after the id.
TV_RESERVED_PACKET(PKT_RESERVED_300, 300, 20);
TV_RESERVED_PACKET(PKT_RESERVED_310, 310, 8);
TV_RESERVED_PACKET(PKT_RESERVED_320, 320, 8);

TV_ID_ONLY_PACKET(PKT_MY_INFO_REQUEST, 330);
struct PKT_MY_INFO {
  static constexpr DWORD ID = 340;
  DWORD dwID;
  // From here to szAttitude the texts match CPlayer_info::Profile in order and size, 620 bytes,
  // which puts dwLevel at 624. MSG_JOIN_PROFILE carries the same run, so the three must change
  // together.
  char szName[9];
  char szID[13];
  char szAge[7];
  char szAddress[57];
  char szHeight[7];
  char szWeight[7];
  char szBloodType[5];
  char szHobby[21];
  char szSpecialty[21];
  char szWorkplace[37];
  char szJob[37];
  char szDrink[37];
  char szSmoke[37];
  char szLikeStyle[37];
  char szDislikeStyle[37];
  char szAttitude[251];
  DWORD dwLevel;
  DWORD dwMoney;
  BYTE reserved[12];
};

struct PKT_LOBBY_CHAT {
  static constexpr DWORD ID = 400;
  DWORD dwID;
  char szID[13];
  char szText[115];
};
struct PKT_WHISPER {
  static constexpr DWORD ID = 410;
  DWORD dwID;
  char szID[13];
  char szText[101];
  char szTarget[26];
};
struct PKT_WHISPER_ECHO {
  static constexpr DWORD ID = 420;
  DWORD dwID;
  char szID[13];
  char szText[101];
  // The target starts at offset 118 here and in PKT_WHISPER, but has 14 bytes against 26 there, so
  // this packet read as a PKT_WHISPER would run 12 bytes past its end.
  char szTarget[14];
};
struct PKT_WHISPER_FAIL {
  static constexpr DWORD ID = 430;
  DWORD dwID;
  char szTarget[16];
  DWORD dwReason;
};

TV_RESERVED_PACKET(PKT_RESERVED_500, 500, 4);

struct PKT_USER_STATE {
  static constexpr DWORD ID = 510;
  DWORD dwID;
  char szID[16];
  DWORD dwSex;
  LONG iState;
};
struct PKT_USER_OUT {
  static constexpr DWORD ID = 520;
  DWORD dwID;
  char szID[24];
};
TV_ID_ONLY_PACKET(PKT_ALIVE_CHECK, 530);

struct PKT_USER_PROFILE_REQUEST {
  static constexpr DWORD ID = 630;
  DWORD dwID;
  char szID[16];
};
struct PKT_USER_PROFILE {
  static constexpr DWORD ID = 640;
  DWORD dwID;
  char szName[9];
  char szID[13];
  // Packing of 1 leaves no automatic padding, so the gaps are written out: 4 + 9 + 13 + 2 puts
  // dwSex at 28, and reserved2 brings dwLevel to 120.
  BYTE reserved1[2];
  DWORD dwSex;
  char szAge[7];
  char szBloodType[5];
  char szWorkplace[37];
  char szJob[37];
  BYTE reserved2[2];
  DWORD dwLevel;
  DWORD dwInviteRefused;
  DWORD dwWhisperBlocked;
  DWORD dwItemCount;
  DWORD dwMoney;
};

TV_RESERVED_PACKET(PKT_RESERVED_700, 700, 4);

struct PKT_ROOM_STATE {
  static constexpr DWORD ID = 710;
  DWORD dwID;
  char szTitle[24];
  DWORD dwType;
  LONG iState;
  DWORD dwRoomNo;
};
struct PKT_ROOM_OUT {
  static constexpr DWORD ID = 720;
  DWORD dwID;
  char szTitle[32];
};
struct PKT_ROOM_INFO_REQUEST {
  static constexpr DWORD ID = 800;
  DWORD dwID;
  char szTitle[24];
};
struct PKT_ROOM_INFO {
  static constexpr DWORD ID = 810;
  DWORD dwID;
  DWORD dwRoomNo;
  char szTitle[24];
  DWORD dwMen;
  DWORD dwWomen;
  DWORD dwType;
  // One id for each of the eight places in a room: 44 + 8 * 13 = 148 bytes.
  char szUserID[8][13];
};

TV_ID_ONLY_PACKET(PKT_ENTER_LOBBY, 900);
TV_ID_ONLY_PACKET(PKT_LEAVE_LOBBY, 905);
struct PKT_CREATE_ROOM {
  static constexpr DWORD ID = 910;
  DWORD dwID;
  char szTitle[24];
  DWORD dwType;
};
struct PKT_CREATE_ROOM_OK {
  static constexpr DWORD ID = 915;
  DWORD dwID;
  char szTitle[24];
  DWORD dwType;
};
TV_ID_VALUE_PACKET(PKT_CREATE_ROOM_ERROR, 920, LONG, iCode);
struct PKT_JOIN_ROOM {
  static constexpr DWORD ID = 925;
  DWORD dwID;
  char szTitle[24];
};
struct PKT_JOIN_ROOM_OK {
  static constexpr DWORD ID = 930;
  DWORD dwID;
  // The title has 21 bytes here and 24 in PKT_JOIN_ROOM, so szHostIP begins at offset 25, not 28.
  char szTitle[21];
  char szHostIP[19];
  DWORD dwType;
};
TV_ID_VALUE_PACKET(PKT_JOIN_ROOM_ERROR, 935, LONG, iCode);
TV_ID_ONLY_PACKET(PKT_EXIT_ROOM, 940);
TV_ID_ONLY_PACKET(PKT_NEW_ROOM_MASTER, 945);
TV_RESERVED_PACKET(PKT_RESERVED_950, 950, 12);
TV_ID_ONLY_PACKET(PKT_GAME_START, 1100);

struct PKT_NOTICE {
  static constexpr DWORD ID = 1200;
  DWORD dwID;
  char szText[104];
};

TV_ID_VALUE_PACKET(PKT_INVITE_REFUSE, 1300, DWORD, dwFlag);
TV_ID_VALUE_PACKET(PKT_WHISPER_BLOCK, 1310, DWORD, dwFlag);
// From the client: the invited user in szTarget. From the server: the inviter in szID and the
// inviter's room in from.dwRoomNo.
struct PKT_INVITE {
  static constexpr DWORD ID = 1400;
  DWORD dwID;
  char szID[13];
  // Both views cover the same 19 bytes from offset 17, so the direction of travel decides which
  // one to read. The 15 reserved bytes put dwRoomNo at 17 + 15 = 32, over the last four bytes of
  // szTarget.
  union {
    char szTarget[19];
    struct {
      char reserved[15];
      DWORD dwRoomNo;
    } from;
  };
};
struct PKT_INVITE_OK {
  static constexpr DWORD ID = 1410;
  DWORD dwID;
  char szID[16];
};
struct PKT_INVITE_FAIL {
  static constexpr DWORD ID = 1420;
  DWORD dwID;
  char szID[16];
  DWORD dwReason;
};
TV_ID_VALUE_PACKET(PKT_LEVEL_UP, 1500, DWORD, dwLevel);

struct PKT_MY_ITEM {
  static constexpr DWORD ID = 1610;
  DWORD dwID;
  char szCode[16];
};
struct PKT_BUY_ITEM {
  static constexpr DWORD ID = 1620;
  DWORD dwID;
  // Codes have 16 bytes here but 15 in PKT_PRESENT, PKT_GOODS_REQUEST and
  // CPlayer_info::MyItemCode, so a copy into those must go by the smaller size.
  char szCode[16];
};
struct PKT_SELL_ITEM {
  static constexpr DWORD ID = 1630;
  DWORD dwID;
  char szCode[16];
};
struct PKT_PRESENT {
  static constexpr DWORD ID = 1640;
  DWORD dwID;
  char szID[13];
  char szCode[15];
};
struct PKT_PRESENT_ARRIVED {
  static constexpr DWORD ID = 1650;
  DWORD dwID;
  char szID[13];
  char szCode[15];
};
struct PKT_INCREASE_MONEY {
  static constexpr DWORD ID = 1660;
  DWORD dwID;
  // Four values, as many as one row of CPlayer_info::IncreaseMoneyType.
  DWORD dwType[4];
};
struct PKT_GOODS_REQUEST {
  static constexpr DWORD ID = 1670;
  DWORD dwID;
  char szCode[15];
  char szName[21];
};
struct PKT_GOODS_REQUEST_RESULT {
  static constexpr DWORD ID = 1680;
  DWORD dwID;
  LONG iResult;
  DWORD dwMoney;
};
struct PKT_ITEM_PRICE_REQUEST {
  static constexpr DWORD ID = 1690;
  DWORD dwID;
  // PKT_ITEM_PRICE has a dwIndex but no item code, so this number is what can link a price to the
  // item it was asked for.
  DWORD dwIndex;
  char szCode[16];
};
struct PKT_ITEM_PRICE {
  static constexpr DWORD ID = 1700;
  DWORD dwID;
  DWORD dwIndex;
  DWORD dwValue;
  DWORD dwBuyRate;
  DWORD dwSellRate;
  DWORD dwCount;
};
struct PKT_BUY_ITEM_RESULT {
  static constexpr DWORD ID = 1710;
  DWORD dwID;
  LONG iResult;
  DWORD dwMoney;
};
struct PKT_SELL_ITEM_RESULT {
  static constexpr DWORD ID = 1720;
  DWORD dwID;
  LONG iResult;
  DWORD dwMoney;
};
TV_ID_VALUE_PACKET(PKT_MONEY, 1730, DWORD, dwMoney);
TV_ID_VALUE_PACKET(PKT_JOIN_CHANNEL, 1800, DWORD, dwChannel);
TV_ID_VALUE_PACKET(PKT_JOIN_CHANNEL_RESULT, 1810, LONG, iChannel);
TV_ID_ONLY_PACKET(PKT_CHANNEL_USER_COUNT_REQUEST, 1820);
struct PKT_CHANNEL_USER_COUNT {
  static constexpr DWORD ID = 1830;
  DWORD dwID;
  // The packet has room for 21 counters, used or not: 4 + 21 * 4 = 88 bytes.
  DWORD dwCount[21];
};

#pragma pack(pop)

#undef TV_ID_ONLY_PACKET
#undef TV_ID_VALUE_PACKET
#undef TV_RESERVED_PACKET

// Every packet of the protocol with its size, for GetPacketSize and the local server.
#define TV_SERVER_PACKETS(X)                                                                     \
  X(PKT_ID_REQUEST, 36) X(PKT_ID_OK, 4) X(PKT_ID_ERROR, 8) X(PKT_PROFILE_REGISTER, 880)          \
  X(PKT_PROFILE_REGISTER_OK, 8) X(PKT_PROFILE_REGISTER_ERROR, 8) X(PKT_PROFILE_REQUEST, 4)        \
  X(PKT_PROFILE, 876) X(PKT_PROFILE_MODIFY, 876) X(PKT_PROFILE_MODIFY_OK, 4)                      \
  X(PKT_PROFILE_MODIFY_ERROR, 8) X(PKT_ID_PASSWORD, 44) X(PKT_ID_PASSWORD_OK, 8)                  \
  X(PKT_ID_PASSWORD_ERROR, 8) X(PKT_RESERVED_300, 20) X(PKT_RESERVED_310, 8)                      \
  X(PKT_RESERVED_320, 8) X(PKT_MY_INFO_REQUEST, 4) X(PKT_MY_INFO, 644) X(PKT_LOBBY_CHAT, 132)     \
  X(PKT_WHISPER, 144) X(PKT_WHISPER_ECHO, 132) X(PKT_WHISPER_FAIL, 24) X(PKT_RESERVED_500, 4)     \
  X(PKT_USER_STATE, 28) X(PKT_USER_OUT, 28) X(PKT_ALIVE_CHECK, 4) X(PKT_USER_PROFILE_REQUEST, 20) \
  X(PKT_USER_PROFILE, 140) X(PKT_RESERVED_700, 4) X(PKT_ROOM_STATE, 40) X(PKT_ROOM_OUT, 36)       \
  X(PKT_ROOM_INFO_REQUEST, 28) X(PKT_ROOM_INFO, 148) X(PKT_ENTER_LOBBY, 4)                        \
  X(PKT_LEAVE_LOBBY, 4) X(PKT_CREATE_ROOM, 32) X(PKT_CREATE_ROOM_OK, 32)                          \
  X(PKT_CREATE_ROOM_ERROR, 8) X(PKT_JOIN_ROOM, 28) X(PKT_JOIN_ROOM_OK, 48)                        \
  X(PKT_JOIN_ROOM_ERROR, 8) X(PKT_EXIT_ROOM, 4) X(PKT_NEW_ROOM_MASTER, 4) X(PKT_RESERVED_950, 12) \
  X(PKT_GAME_START, 4) X(PKT_NOTICE, 108) X(PKT_INVITE_REFUSE, 8) X(PKT_WHISPER_BLOCK, 8)         \
  X(PKT_INVITE, 36) X(PKT_INVITE_OK, 20) X(PKT_INVITE_FAIL, 24) X(PKT_LEVEL_UP, 8)                \
  X(PKT_MY_ITEM, 20) X(PKT_BUY_ITEM, 20) X(PKT_SELL_ITEM, 20) X(PKT_PRESENT, 32)                  \
  X(PKT_PRESENT_ARRIVED, 32) X(PKT_INCREASE_MONEY, 20) X(PKT_GOODS_REQUEST, 40)                   \
  X(PKT_GOODS_REQUEST_RESULT, 12) X(PKT_ITEM_PRICE_REQUEST, 24) X(PKT_ITEM_PRICE, 24)             \
  X(PKT_BUY_ITEM_RESULT, 12) X(PKT_SELL_ITEM_RESULT, 12) X(PKT_MONEY, 8) X(PKT_JOIN_CHANNEL, 8)   \
  X(PKT_JOIN_CHANNEL_RESULT, 8) X(PKT_CHANNEL_USER_COUNT_REQUEST, 4) X(PKT_CHANNEL_USER_COUNT, 88)

// The sizes in TV_SERVER_PACKETS are typed by hand, and this compares each with its struct; #name
// puts the packet's name into the error. The semicolon belongs to the macro because the list has
// no separators of its own.
#define TV_CHECK_PACKET_SIZE(name, size) static_assert(sizeof(name) == (size), #name);
// A struct left out of the list still compiles, but it goes unchecked here and stays unknown to
// the table and both lookups below.
TV_SERVER_PACKETS(TV_CHECK_PACKET_SIZE)
#undef TV_CHECK_PACKET_SIZE

static_assert(offsetof(PKT_PROFILE_REGISTER, data.dwSex) == 40);
// With 9 + 13 + 10 = 32 bytes of text before it, dwSex lies at 4 + 32 = 36 here and at 8 + 32 = 40
// in the registration packet. The szAttitude checks show the same shift of 4 near the profile's
// end.
static_assert(offsetof(PKT_PROFILE_MODIFY, data.dwSex) == 36);
static_assert(offsetof(PKT_PROFILE_REGISTER, data.szAttitude) == 629);
static_assert(offsetof(PKT_PROFILE, data.szAttitude) == 625);
static_assert(offsetof(PKT_MY_INFO, dwLevel) == 624);
static_assert(offsetof(PKT_USER_PROFILE, dwSex) == 28);
static_assert(offsetof(PKT_USER_PROFILE, dwLevel) == 120);
static_assert(offsetof(PKT_INVITE, from.dwRoomNo) == 32);
static_assert(offsetof(PKT_JOIN_ROOM_OK, dwType) == 44);

struct ServerPacketInfo {
  DWORD id;
  DWORD size;
  // Points at a string literal made from the packet's name, so it stays valid for the whole run
  // and must not be freed.
  const char* name;
};

// The protocol's packets in id order.
inline constexpr ServerPacketInfo kServerPackets[] = {
#define TV_PACKET_INFO(name, size) {name::ID, (size), #name},
    TV_SERVER_PACKETS(TV_PACKET_INFO)
#undef TV_PACKET_INFO
};
inline constexpr std::size_t kServerPacketCount = sizeof(kServerPackets) / sizeof(kServerPackets[0]);
// Adding or removing a packet stops the build here until the number is changed as well. Two
// packets with the same id would not be noticed.
static_assert(kServerPacketCount == 70);

// The byte size of the packet with this id, or 0 for an id outside the protocol.
constexpr DWORD ServerPacketSize(DWORD id) {
  // A plain scan from the front, so the result does not depend on the table's id order; if two
  // entries shared an id, the first would win.
  for (const ServerPacketInfo& p : kServerPackets)
    if (p.id == id) return p.size;
  // No real packet has size 0, since the id alone takes 4 bytes. Code that steps through received
  // bytes by this size must test for 0 first, or it would stay on the same id.
  return 0;
}

// The packet's name ("PKT_NOTICE"), or null for an unknown id.
constexpr const char* ServerPacketName(DWORD id) {
  for (const ServerPacketInfo& p : kServerPackets)
    if (p.id == id) return p.name;
  // Callers have to test for null before printing the name of an id that came from outside.
  return nullptr;
}
