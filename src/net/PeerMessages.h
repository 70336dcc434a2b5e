// The peer messages of a room: byte-packed little-endian records that begin with the 32-bit type
// `dwType`; each type has one fixed size. Bytes no field fills are 0.
#pragma once

#include <cstring>

#include <cstddef>
#include <cstdint>

#include "platform/Win32.h"

// These values travel between players, so both sides must agree on them. The order of the list is
// free (DPMSG_DROP_NUMBER stands out of sequence), but a new entry also needs a case in
// PeerMessageSize, or its size comes back as 0. The lowest value, 0x110, lies above the highest
// DPSYS_ type in DPlayTypes.h, 0x101, so the two sets do not collide.
enum : DWORD {
  DPMSG_ROOM_CHAT = 0x110,
  DPMSG_GAME_START = 0x130,
  DPMSG_ERROR_SAME_PLAYER = 0x150,
  DPMSG_OPP_LEAVE = 0x160,
  DPMSG_JOIN_PROFILE = 0x200,
  DPMSG_GAME_SYNC = 0x300,
  DPMSG_DELAY_SYNC = 0x310,
  DPMSG_EMOTION = 0x400,
  DPMSG_VIEW = 0x410,
  DPMSG_EYEVIEW_CHAT = 0x420,
  DPMSG_INTRO_RESULT = 0x510,
  DPMSG_CHAT = 0x520,
  DPMSG_COUPLE_SELECT = 0x530,
  DPMSG_COUPLE_SELECT_RESULT = 0x533,
  DPMSG_COUPLE_SELECT_RANDOM = 0x536,
  DPMSG_COUPLE_GAME_RESULT = 0x538,
  DPMSG_MENTAL_ANSWER = 0x540,
  DPMSG_LAST_MENT = 0x550,
  DPMSG_LAST_SELECT = 0x560,
  DPMSG_VIEW_HISTORY = 0x570,
  DPMSG_SQ_HINT = 0x1010,
  DPMSG_SQ_ANSWER = 0x1020,
  DPMSG_SQ_STATE = 0x1030,
  DPMSG_SQ_SCORE = 0x1040,
  DPMSG_SQ_QUESTION = 0x1050,
  DPMSG_DROP_NUMBER = 0x1610,
  DPMSG_AE_SCORE = 0x1110,
  DPMSG_AE_DIRECTION = 0x1120,
  DPMSG_AE_ITEM = 0x1130,
  DPMSG_AE_POSITION = 0x1140,
  DPMSG_AE_STATE = 0x1150,
  DPMSG_EAT_STATE = 0x1210,
  DPMSG_EAT_SCORE = 0x1220,
  DPMSG_OCT_SCORE = 0x1310,
  DPMSG_OCT_HOLE = 0x1320,
  DPMSG_OCT_FRAME = 0x1330,
  DPMSG_OCT_HAMMER = 0x1340,
  DPMSG_OCT_HAMMER_POS = 0x1350,
  DPMSG_SW_DYNAMIC_STATE_SYNC = 0x1450,
  DPMSG_BL_CHAT = 0x1510,
  DPMSG_CAMERA_FRAME = 0x1520,
  DPMSG_BL_EXPRESSION = 0x1530,
  DPMSG_CAMERA_YES = 0x1540,
  DPMSG_CAMERA_ONOFF = 0x1550,
};

// The fixed size of each type; 0 for a type the session does not carry.
constexpr std::uint32_t PeerMessageSize(DWORD type) {
  // The sizes count dwType itself. They are typed by hand, and the static_asserts further down
  // compare them with the records, so a changed record stops the build until its case is changed
  // too.
  switch (type) {
    case DPMSG_ROOM_CHAT: return 144;
    case DPMSG_GAME_START: return 4;
    case DPMSG_ERROR_SAME_PLAYER: return 4;
    case DPMSG_OPP_LEAVE: return 20;
    case DPMSG_JOIN_PROFILE: return 656;
    case DPMSG_GAME_SYNC: return 12;
    case DPMSG_DELAY_SYNC: return 8;
    case DPMSG_EMOTION: return 12;
    case DPMSG_VIEW: return 12;
    case DPMSG_EYEVIEW_CHAT: return 64;
    case DPMSG_INTRO_RESULT: return 36;
    case DPMSG_CHAT: return 716;
    case DPMSG_COUPLE_SELECT: return 12;
    case DPMSG_COUPLE_SELECT_RESULT: return 12;
    case DPMSG_COUPLE_SELECT_RANDOM: return 12;
    case DPMSG_COUPLE_GAME_RESULT: return 16;
    case DPMSG_MENTAL_ANSWER: return 24;
    case DPMSG_LAST_MENT: return 716;
    case DPMSG_LAST_SELECT: return 12;
    case DPMSG_VIEW_HISTORY: return 4004;
    case DPMSG_SQ_HINT: return 104;
    case DPMSG_SQ_ANSWER: return 104;
    case DPMSG_SQ_STATE: return 8;
    case DPMSG_SQ_SCORE: return 20;
    case DPMSG_SQ_QUESTION: return 12;
    case DPMSG_DROP_NUMBER: return 12;
    case DPMSG_AE_SCORE: return 8;
    case DPMSG_AE_DIRECTION: return 8;
    case DPMSG_AE_ITEM: return 20;
    case DPMSG_AE_POSITION: return 8;
    case DPMSG_AE_STATE: return 8;
    case DPMSG_EAT_STATE: return 12;
    case DPMSG_EAT_SCORE: return 8;
    case DPMSG_OCT_SCORE: return 8;
    case DPMSG_OCT_HOLE: return 8;
    case DPMSG_OCT_FRAME: return 8;
    case DPMSG_OCT_HAMMER: return 8;
    case DPMSG_OCT_HAMMER_POS: return 12;
    case DPMSG_SW_DYNAMIC_STATE_SYNC: return 36;
    case DPMSG_BL_CHAT: return 708;
    case DPMSG_CAMERA_FRAME: return 9604;
    case DPMSG_BL_EXPRESSION: return 8;
    case DPMSG_CAMERA_YES: return 12;
    case DPMSG_CAMERA_ONOFF: return 12;
    // Zero cannot be mistaken for a real size, since the shortest message is the 4-byte type
    // alone.
    default: return 0;
  }
}

// The largest peer message (a webcam frame).
constexpr std::uint32_t PEER_MESSAGE_MAX = 9604;

#pragma pack(push, 1)

// A message that is its type alone (game start, seat rejected).
struct MSG_GENERIC {
  DWORD dwType;
};
static_assert(sizeof(MSG_GENERIC) == 4);

struct MSG_ROOM_CHAT {
  DWORD dwType;
  // Three bytes longer than CPlayer_info::ID, which has 13, so a copy into that table must go by
  // the smaller size.
  char szUserID[16];
  std::int32_t iSex;
  std::int32_t iIndex;
  char szText[116];
};
static_assert(sizeof(MSG_ROOM_CHAT) == 144);
static_assert(offsetof(MSG_ROOM_CHAT, iSex) == 20 && offsetof(MSG_ROOM_CHAT, szText) == 28);

struct MSG_OPP_LEAVE {
  DWORD dwType;
  char szUserID[16];
};
static_assert(sizeof(MSG_OPP_LEAVE) == 20);

// The texts from Name to Attitude repeat CPlayer_info::Profile in the same order and sizes, 620
// bytes in one run, so a text resized there must be resized here. With 32 bytes before the run and
// iLevel after it, the record has 32 + 620 + 4 = 656 bytes.
struct MSG_JOIN_PROFILE {
  DWORD dwType;
  std::int32_t iPlayerNo;
  std::int32_t iFace;
  std::int32_t iOne;
  std::int32_t iUp;
  std::int32_t iDown;
  std::int32_t iAccessary;
  std::int32_t iShoes;
  char Name[9];
  char ID[13];
  char Age[7];
  char Address[57];
  char Height[7];
  char Weight[7];
  char Blood[5];
  char Hobby[21];
  char Special[21];
  char Workplace[37];
  char Job[37];
  char Drink[37];
  char Smoke[37];
  char LikeStyle[37];
  char DislikeStyle[37];
  char Attitude[251];
  std::int32_t iLevel;
};
static_assert(sizeof(MSG_JOIN_PROFILE) == 656);
// The total alone does not notice fields trading places: with Name and ID exchanged the record
// still has 656 bytes, but Name moves from 32 to 45. Drink, Smoke, LikeStyle and DislikeStyle have
// 37 bytes each and no offset check, so their order must be kept by hand.
static_assert(offsetof(MSG_JOIN_PROFILE, Name) == 32 && offsetof(MSG_JOIN_PROFILE, ID) == 41);
static_assert(offsetof(MSG_JOIN_PROFILE, Address) == 61 && offsetof(MSG_JOIN_PROFILE, Blood) == 132);
static_assert(offsetof(MSG_JOIN_PROFILE, Workplace) == 179 && offsetof(MSG_JOIN_PROFILE, Job) == 216);
static_assert(offsetof(MSG_JOIN_PROFILE, Attitude) == 401 && offsetof(MSG_JOIN_PROFILE, iLevel) == 652);

struct MSG_GAME_SYNC {
  DWORD dwType;
  std::int32_t iPlayerNo;
  std::int32_t iStage;
};
static_assert(sizeof(MSG_GAME_SYNC) == 12);

// Without a player number iStage sits at offset 4, against 8 in MSG_GAME_SYNC, so dwType has to be
// checked before either record is read.
struct MSG_DELAY_SYNC {
  DWORD dwType;
  std::int32_t iStage;
};
static_assert(sizeof(MSG_DELAY_SYNC) == 8);
static_assert(sizeof(MSG_GENERIC) == PeerMessageSize(DPMSG_GAME_START));
static_assert(sizeof(MSG_ROOM_CHAT) == PeerMessageSize(DPMSG_ROOM_CHAT));
static_assert(sizeof(MSG_OPP_LEAVE) == PeerMessageSize(DPMSG_OPP_LEAVE));
static_assert(sizeof(MSG_JOIN_PROFILE) == PeerMessageSize(DPMSG_JOIN_PROFILE));
static_assert(sizeof(MSG_GAME_SYNC) == PeerMessageSize(DPMSG_GAME_SYNC));
static_assert(sizeof(MSG_DELAY_SYNC) == PeerMessageSize(DPMSG_DELAY_SYNC));

// The show.
struct MSG_EMOTION {
  DWORD dwType;
  // Fills offset 4 so that the value stays at 8. The record itself does not say whose emotion it
  // carries.
  std::int32_t iReserved;
  std::int32_t iEmotion;
};
struct MSG_VIEW {
  DWORD dwType;
  std::int32_t iReserved;
  std::int32_t iNumber;
};
struct MSG_EYEVIEW_CHAT {
  DWORD dwType;
  std::int32_t iSex;
  std::int32_t iIndex;
  char szText[52];
};
struct MSG_INTRO_RESULT {
  DWORD dwType;
  // One mark for each of the eight slots, as wide as a row of CPlayer_info::IntroResult.
  std::int32_t iMarks[8];
};
struct MSG_CHAT {
  DWORD dwType;
  std::int32_t iSex;
  std::int32_t iIndex;
  std::int32_t iTarget;
  // CPlayer_info::ChatText keeps 200 bytes a line, so a long text cannot go into one line uncut.
  // The record has one size, so even a short text travels as 16 + 700 = 716 bytes.
  char szText[700];
};
struct MSG_COUPLE_SELECT {
  DWORD dwType;
  std::int32_t iReserved;
  std::int32_t iGame;
};
struct MSG_COUPLE_SELECT_RESULT {
  DWORD dwType;
  std::int32_t iPlayerNo;
  std::int32_t iGame;
};
struct MSG_COUPLE_SELECT_RANDOM {
  DWORD dwType;
  std::int32_t iPlayerNo;
  std::int32_t iReserved;
};
struct MSG_COUPLE_GAME_RESULT {
  DWORD dwType;
  std::int32_t iPlayerNo;
  std::int32_t iScore;
  std::int32_t iTotal;
};
struct MSG_MENTAL_ANSWER {
  DWORD dwType;
  std::int32_t iAnswer[5];
};
struct MSG_LAST_MENT {
  DWORD dwType;
  // Three unused words put szText at offset 16, the same place as in MSG_CHAT. Both records have
  // 716 bytes, and only dwType tells them apart.
  std::int32_t iReserved[3];
  char szText[700];
};
struct MSG_LAST_SELECT {
  DWORD dwType;
  std::int32_t iReserved;
  std::int32_t iNumber;
};
struct MSG_VIEW_HISTORY {
  DWORD dwType;
  // As many entries as one row of CPlayer_info::ViewHistory, and they travel whole however few are
  // in use: 4 + 1000 * 4 = 4004 bytes.
  std::int32_t iHistory[1000];
};
struct MSG_SQ_HINT {
  DWORD dwType;
  char szText[100];
};
struct MSG_SQ_ANSWER {
  DWORD dwType;
  char szText[100];
};
struct MSG_SQ_STATE {
  DWORD dwType;
  std::int32_t iState;
};
struct MSG_SQ_SCORE {
  DWORD dwType;
  std::int32_t iCorrect;
  std::int32_t iWrong;
  std::int32_t iPass;
  std::int32_t iFoul;
};
struct MSG_SQ_QUESTION {
  DWORD dwType;
  std::int32_t iWord;
  std::int32_t iIndex;
};
struct MSG_DROP_NUMBER {
  DWORD dwType;
  std::int32_t iReserved;
  std::int32_t iNumber;
};

// The couple games and the video chat: one value, or two, after the type.
struct MSG_VALUE {
  // The names set to MSG_VALUE below are aliases, not new types: MSG_AE_SCORE and MSG_OCT_HOLE are
  // one type to the compiler, so overloads cannot tell them apart. The meaning comes from dwType
  // alone, which the sender must set to match.
  DWORD dwType;
  std::int32_t iValue;
};
struct MSG_VALUE2 {
  DWORD dwType;
  std::int32_t iValue1;
  std::int32_t iValue2;
};
using MSG_AE_SCORE = MSG_VALUE;
using MSG_AE_DIRECTION = MSG_VALUE;
using MSG_AE_POSITION = MSG_VALUE;
using MSG_AE_STATE = MSG_VALUE;
using MSG_EAT_SCORE = MSG_VALUE;
using MSG_OCT_SCORE = MSG_VALUE;
using MSG_OCT_HOLE = MSG_VALUE;
using MSG_OCT_FRAME = MSG_VALUE;
using MSG_OCT_HAMMER = MSG_VALUE;
using MSG_BL_EXPRESSION = MSG_VALUE;
using MSG_EAT_STATE = MSG_VALUE2;
using MSG_OCT_HAMMER_POS = MSG_VALUE2;
using MSG_CAMERA_YES = MSG_VALUE2;
using MSG_CAMERA_ONOFF = MSG_VALUE2;
struct MSG_AE_ITEM {
  DWORD dwType;
  std::int32_t iKind;
  // Keeps iX at offset 12; without it the record would shrink to 16 bytes and no longer match its
  // size of 20.
  std::int32_t iReserved;
  std::int32_t iX;
  std::int32_t iY;
};
struct MSG_SW_DYNAMIC_STATE_SYNC {
  DWORD dwType;
  std::int32_t iKind;
  std::int32_t iState;
  std::int32_t iStampStep;
  std::int32_t iLook;
  std::int32_t iKey;
  std::int32_t iVariant;
  std::int32_t iScore;
  std::int32_t iNewPassenger;
};
struct MSG_BL_CHAT {
  DWORD dwType;
  std::int32_t iKind;
  char szText[700];
};
struct MSG_CAMERA_FRAME {
  DWORD dwType;
  // With the type this makes 9604 bytes, the value of PEER_MESSAGE_MAX. That constant is a
  // separate number with no assert behind it, so a larger record needs it raised by hand.
  BYTE bFrame[9600];
};

static_assert(sizeof(MSG_EMOTION) == PeerMessageSize(DPMSG_EMOTION));
static_assert(sizeof(MSG_VIEW) == PeerMessageSize(DPMSG_VIEW));
static_assert(sizeof(MSG_EYEVIEW_CHAT) == PeerMessageSize(DPMSG_EYEVIEW_CHAT) && offsetof(MSG_EYEVIEW_CHAT, szText) == 12);
static_assert(sizeof(MSG_INTRO_RESULT) == PeerMessageSize(DPMSG_INTRO_RESULT));
static_assert(sizeof(MSG_CHAT) == PeerMessageSize(DPMSG_CHAT) && offsetof(MSG_CHAT, szText) == 16);
static_assert(sizeof(MSG_COUPLE_SELECT) == PeerMessageSize(DPMSG_COUPLE_SELECT));
static_assert(sizeof(MSG_COUPLE_SELECT_RESULT) == PeerMessageSize(DPMSG_COUPLE_SELECT_RESULT));
static_assert(sizeof(MSG_COUPLE_SELECT_RANDOM) == PeerMessageSize(DPMSG_COUPLE_SELECT_RANDOM));
static_assert(sizeof(MSG_COUPLE_GAME_RESULT) == PeerMessageSize(DPMSG_COUPLE_GAME_RESULT));
static_assert(sizeof(MSG_MENTAL_ANSWER) == PeerMessageSize(DPMSG_MENTAL_ANSWER));
static_assert(sizeof(MSG_LAST_MENT) == PeerMessageSize(DPMSG_LAST_MENT) && offsetof(MSG_LAST_MENT, szText) == 16);
static_assert(sizeof(MSG_LAST_SELECT) == PeerMessageSize(DPMSG_LAST_SELECT));
static_assert(sizeof(MSG_VIEW_HISTORY) == PeerMessageSize(DPMSG_VIEW_HISTORY));
static_assert(sizeof(MSG_SQ_HINT) == PeerMessageSize(DPMSG_SQ_HINT));
static_assert(sizeof(MSG_SQ_ANSWER) == PeerMessageSize(DPMSG_SQ_ANSWER));
static_assert(sizeof(MSG_SQ_STATE) == PeerMessageSize(DPMSG_SQ_STATE));
static_assert(sizeof(MSG_SQ_SCORE) == PeerMessageSize(DPMSG_SQ_SCORE));
static_assert(sizeof(MSG_SQ_QUESTION) == PeerMessageSize(DPMSG_SQ_QUESTION));
static_assert(sizeof(MSG_DROP_NUMBER) == PeerMessageSize(DPMSG_DROP_NUMBER));
// The aliases of MSG_VALUE share one struct, so two message types stand for the rest here; a
// different size given to another of them in PeerMessageSize would go unnoticed.
static_assert(sizeof(MSG_VALUE) == PeerMessageSize(DPMSG_AE_SCORE) && sizeof(MSG_VALUE) == PeerMessageSize(DPMSG_OCT_HOLE));
static_assert(sizeof(MSG_VALUE2) == PeerMessageSize(DPMSG_EAT_STATE) && sizeof(MSG_VALUE2) == PeerMessageSize(DPMSG_CAMERA_YES));
static_assert(sizeof(MSG_AE_ITEM) == PeerMessageSize(DPMSG_AE_ITEM) && offsetof(MSG_AE_ITEM, iX) == 12);
static_assert(sizeof(MSG_SW_DYNAMIC_STATE_SYNC) == PeerMessageSize(DPMSG_SW_DYNAMIC_STATE_SYNC) &&
              offsetof(MSG_SW_DYNAMIC_STATE_SYNC, iNewPassenger) == 32);
static_assert(sizeof(MSG_BL_CHAT) == PeerMessageSize(DPMSG_BL_CHAT) && offsetof(MSG_BL_CHAT, szText) == 8);
static_assert(sizeof(MSG_CAMERA_FRAME) == PeerMessageSize(DPMSG_CAMERA_FRAME));

#pragma pack(pop)

// A received message as its record: the queue's bytes need not be aligned for it.
template <typename M>
M ReadPeerMessage(const BYTE* message) {
  // The function is given no length and copies sizeof(M) bytes, so the caller must first make sure
  // that dwType matches M and that so many bytes are there: a 4-byte DPMSG_GAME_START read as
  // MSG_CAMERA_FRAME would run 9600 bytes past its end. M has to be trivially copyable.
  M m;
  std::memcpy(&m, message, sizeof m);
  return m;
}
