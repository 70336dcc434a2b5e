// The couple games' and the video chat's peer messages. Each goes to one player, the partner the
// game or the chat keeps; a receiver takes messages from that partner only, and a game's
// receivers act only while that game's mode runs.
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/SubwayGame.h"
#include "engine/CCamera.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Text.h"

namespace {

// Both ends count as inside, so a range of 0 to 16 admits 17 values.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A partner of 0 is nobody: a message must come from the one player the game was set up with.
bool FromPartner(DPID from, DPID partner) { return partner != 0 && from == partner; }

// True also guarantees that g_pAdamEve is not null, which is why the receivers below use it
// without a test of their own. The pointer test has to stand before the partner is read from it.
bool AdamEveFrom(DPID from) {
  return SCREENMODE == ID_SCREENMODE_BANANA && g_pAdamEve && FromPartner(from, g_pAdamEve->m_dpidPartner);
}
bool EatFoodFrom(DPID from) {
  return SCREENMODE == ID_SCREENMODE_EATFOOD && g_pEatFood && FromPartner(from, g_pEatFood->m_dpidPartner);
}
bool OctopusFrom(DPID from) {
  return SCREENMODE == ID_SCREENMODE_OCTOPUS && g_pOctopus && FromPartner(from, g_pOctopus->m_dpidPartner);
}

// The partner's last hammer as last received (0 at program start), so one stroke sounds once.
int g_iPartnerHammer = 0;

// Sends to `to` only: a partner of 0 would make the message reach every player.
template <typename M>
void SendToPartner(CDirectPlay4* dp, DPID to, const M& m, bool guaranteed) {
  // The size is that of M as deduced at the call, so the message struct itself has to be passed; a
  // pointer to one would send just the bytes of the pointer.
  if (to != 0) dp->SendToPlayer(to, &m, sizeof m, guaranteed);
}

// Without a game object the partner is 0, which SendToPartner drops. The senders can therefore be
// called with no game set up and need no test. Unlike the receivers' tests, these do not look at
// SCREENMODE.
DPID AdamEvePartner() { return g_pAdamEve ? g_pAdamEve->m_dpidPartner : 0; }
DPID EatFoodPartner() { return g_pEatFood ? g_pEatFood->m_dpidPartner : 0; }
DPID OctopusPartner() { return g_pOctopus ? g_pOctopus->m_dpidPartner : 0; }
DPID SubwayPartner() { return g_pSubwayGame ? g_pSubwayGame->m_dpidPartner : 0; }
// The chat's partner; before the chat has taken him (his handshake may come first), the player
// the meeting matched with this one.
DPID ChatPartner() {
  // No chat object means no partner even if the meeting has matched one. ChatFrom relies on this:
  // when it is true, g_pBoundlessChat exists.
  if (!g_pBoundlessChat) return 0;
  if (g_pBoundlessChat->m_dpidPartner != 0) return g_pBoundlessChat->m_dpidPartner;
  // BlPartner counts from 1 and the player table from 0: partner 5 is read from dpipPlayer[4]. A
  // value outside 1 to 8 falls through to 0, nobody.
  if (PI && PI->BlPartner >= 1 && PI->BlPartner <= 8) return PI->dpipPlayer[PI->BlPartner - 1];
  return 0;
}
// An absent partner gives 0, which FromPartner refuses, so a sender id of 0 cannot match a missing
// partner. No screen mode is tested here, unlike for the games.
bool ChatFrom(DPID from) { return FromPartner(from, ChatPartner()); }

}  // namespace

// The result tells whether the type belongs to this group, not whether the message was used: a
// receiver may drop it for a wrong sender or value and the answer is still true. False leaves the
// type to the caller.
bool CDirectPlay4::EvaluateCoupleMessage(DWORD type, const BYTE* message, std::size_t size, DPID from) {
  switch (type) {
    case DPMSG_AE_SCORE: ReceiveAEScore(ReadPeerMessage<MSG_AE_SCORE>(message), from); return true;
    case DPMSG_AE_DIRECTION: ReceiveAEDirection(ReadPeerMessage<MSG_AE_DIRECTION>(message), from); return true;
    case DPMSG_AE_ITEM: ReceiveAEItem(ReadPeerMessage<MSG_AE_ITEM>(message), from); return true;
    case DPMSG_AE_POSITION: ReceiveAEPosition(ReadPeerMessage<MSG_AE_POSITION>(message), from); return true;
    case DPMSG_AE_STATE: ReceiveAEState(ReadPeerMessage<MSG_AE_STATE>(message), from); return true;
    case DPMSG_EAT_STATE: ReceiveEatState(ReadPeerMessage<MSG_EAT_STATE>(message), from); return true;
    case DPMSG_EAT_SCORE: ReceiveEatScore(ReadPeerMessage<MSG_EAT_SCORE>(message), from); return true;
    case DPMSG_OCT_SCORE: ReceiveOctScore(ReadPeerMessage<MSG_OCT_SCORE>(message), from); return true;
    case DPMSG_OCT_HOLE: ReceiveOctHole(ReadPeerMessage<MSG_OCT_HOLE>(message), from); return true;
    case DPMSG_OCT_FRAME: ReceiveOctFrame(ReadPeerMessage<MSG_OCT_FRAME>(message), from); return true;
    case DPMSG_OCT_HAMMER: ReceiveOctHammer(ReadPeerMessage<MSG_OCT_HAMMER>(message), from); return true;
    case DPMSG_OCT_HAMMER_POS: ReceiveOctHammerPos(ReadPeerMessage<MSG_OCT_HAMMER_POS>(message), from); return true;
    case DPMSG_SW_DYNAMIC_STATE_SYNC:
      SWReceiveDynamicStateSync(ReadPeerMessage<MSG_SW_DYNAMIC_STATE_SYNC>(message), from);
      return true;
    case DPMSG_BL_CHAT: ReceiveBlChat(ReadPeerMessage<MSG_BL_CHAT>(message), from); return true;
    // The camera frame is passed on as raw bytes with its size, because CCamera unpacks it; the
    // other types are turned into their structs here.
    case DPMSG_CAMERA_FRAME: ReceiveCameraFrame(message, size, from); return true;
    case DPMSG_BL_EXPRESSION: ReceiveBlExpression(ReadPeerMessage<MSG_BL_EXPRESSION>(message), from); return true;
    case DPMSG_CAMERA_YES: ReceiveCameraYes(ReadPeerMessage<MSG_CAMERA_YES>(message), from); return true;
    case DPMSG_CAMERA_ONOFF: ReceiveCameraOnOff(ReadPeerMessage<MSG_CAMERA_ONOFF>(message), from); return true;
    default: return false;
  }
}

// CD catching.

void CDirectPlay4::SendAEScore(int score) { SendToPartner(this, AdamEvePartner(), MSG_AE_SCORE{DPMSG_AE_SCORE, score}, false); }
void CDirectPlay4::SendAEDirection(int direction) {
  SendToPartner(this, AdamEvePartner(), MSG_AE_DIRECTION{DPMSG_AE_DIRECTION, direction}, false);
}
void CDirectPlay4::SendAEState(int state) { SendToPartner(this, AdamEvePartner(), MSG_AE_STATE{DPMSG_AE_STATE, state}, false); }
void CDirectPlay4::SendAEPosition(int x) { SendToPartner(this, AdamEvePartner(), MSG_AE_POSITION{DPMSG_AE_POSITION, x}, false); }
void CDirectPlay4::SendAEItem(int kind, int reserved, int x, int y) {
  SendToPartner(this, AdamEvePartner(), MSG_AE_ITEM{DPMSG_AE_ITEM, kind, reserved, x, y}, false);
}

// A timer callback has no object of its own, so it goes through the global DP. Both globals are
// tested because a tick may come while either is absent. Each tick sends the whole current
// position, so a later one makes up for a lost one.
void CDirectPlay4::AEPositionTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (DP && g_pAdamEve) DP->SendAEPosition(g_pAdamEve->GetMyPosition());
}

void CDirectPlay4::ReceiveAEScore(const MSG_AE_SCORE& m, DPID from) {
  if (AdamEveFrom(from)) g_pAdamEve->SetPartnerScore(m.iValue);
}
void CDirectPlay4::ReceiveAEDirection(const MSG_AE_DIRECTION& m, DPID from) {
  if (AdamEveFrom(from)) g_pAdamEve->SetPartnerDirection(m.iValue);
}
void CDirectPlay4::ReceiveAEItem(const MSG_AE_ITEM& m, DPID from) {
  if (AdamEveFrom(from)) g_pAdamEve->AddItem(m.iKind, m.iReserved, m.iX, m.iY);
}
void CDirectPlay4::ReceiveAEPosition(const MSG_AE_POSITION& m, DPID from) {
  if (AdamEveFrom(from)) g_pAdamEve->SetPartnerPosition(m.iValue);
}
void CDirectPlay4::ReceiveAEState(const MSG_AE_STATE& m, DPID from) {
  if (AdamEveFrom(from)) g_pAdamEve->SetPartnerState(m.iValue);
}

// Ramen eating.

void CDirectPlay4::SendEatState(int state, int value) {
  // The meaning of the value hangs on the state: the receiver takes it as a food for state 1 and
  // as a button for states 2 and 3.
  SendToPartner(this, EatFoodPartner(), MSG_EAT_STATE{DPMSG_EAT_STATE, state, value}, false);
}
void CDirectPlay4::SendEatScore(int score) { SendToPartner(this, EatFoodPartner(), MSG_EAT_SCORE{DPMSG_EAT_SCORE, score}, false); }

// Both numbers are tested before anything is set, so a bad message leaves the partner as he was.
// For example, (1, 3) sets state 1 and food 3 and resets the food, while (2, 3) sets state 2 and
// button 3.
void CDirectPlay4::ReceiveEatState(const MSG_EAT_STATE& m, DPID from) {
  if (!EatFoodFrom(from) || !InRange(m.iValue1, 1, 3) || !InRange(m.iValue2, 1, 4)) return;
  g_pEatFood->SetPartnerState(m.iValue1);
  if (m.iValue1 == 1) {
    g_pEatFood->SetPartnerFood(m.iValue2);
    g_pEatFood->ResetPartnerFood();
  } else {
    g_pEatFood->SetPartnerButton(m.iValue2);
  }
}
void CDirectPlay4::ReceiveEatScore(const MSG_EAT_SCORE& m, DPID from) {
  if (EatFoodFrom(from)) g_pEatFood->SetPartnerScore(m.iValue);
}

// Octopus whacking.

void CDirectPlay4::SendOctScore(int score) { SendToPartner(this, OctopusPartner(), MSG_OCT_SCORE{DPMSG_OCT_SCORE, score}, false); }
// The receiver accepts holes 0 to 16 and drops other numbers, so a wider range here needs the same
// change there.
void CDirectPlay4::SendOctHole(int hole) { SendToPartner(this, OctopusPartner(), MSG_OCT_HOLE{DPMSG_OCT_HOLE, hole}, false); }
void CDirectPlay4::SendOctFrame(int frame) { SendToPartner(this, OctopusPartner(), MSG_OCT_FRAME{DPMSG_OCT_FRAME, frame}, false); }
void CDirectPlay4::SendOctHammer(int down) { SendToPartner(this, OctopusPartner(), MSG_OCT_HAMMER{DPMSG_OCT_HAMMER, down}, false); }
void CDirectPlay4::SendOctHammerPos(int x, int y) {
  SendToPartner(this, OctopusPartner(), MSG_OCT_HAMMER_POS{DPMSG_OCT_HAMMER_POS, x, y}, false);
}

void CDirectPlay4::ReceiveOctScore(const MSG_OCT_SCORE& m, DPID from) {
  if (OctopusFrom(from)) g_pOctopus->SetPartnerScore(m.iValue);
}
void CDirectPlay4::ReceiveOctHole(const MSG_OCT_HOLE& m, DPID from) {
  if (OctopusFrom(from) && InRange(m.iValue, 0, 16)) g_pOctopus->SetPartnerHole(m.iValue);
}
void CDirectPlay4::ReceiveOctFrame(const MSG_OCT_FRAME& m, DPID from) {
  if (OctopusFrom(from) && InRange(m.iValue, 0, 4)) g_pOctopus->SetPartnerFrame(m.iValue);
}
void CDirectPlay4::ReceiveOctHammer(const MSG_OCT_HAMMER& m, DPID from) {
  // Past this line the value is 0 or 1, which the two branches below rely on.
  if (!OctopusFrom(from) || !InRange(m.iValue, 0, 1)) return;
  g_pOctopus->SetPartnerHammer(m.iValue);
  // The sound belongs to the change from up to down, not to the message. Starting from 0, the
  // values 1, 1, 0, 1 play it twice: at the first 1 and at the last.
  if (m.iValue == 1 && g_iPartnerHammer != 1) {
    g_pOctopus->PlaySound(2);
    g_iPartnerHammer = 1;
  } else if (m.iValue == 0 && g_iPartnerHammer != 0) {
    // Remembering the raised hammer is what lets the next stroke sound again.
    g_iPartnerHammer = 0;
  }
}
void CDirectPlay4::ReceiveOctHammerPos(const MSG_OCT_HAMMER_POS& m, DPID from) {
  if (OctopusFrom(from)) g_pOctopus->SetPartnerHammerPos(m.iValue1, m.iValue2);
}

// Subway tickets.

void CDirectPlay4::SWSendDynamicStateSync(int kind, int state, int stampStep, int look, int key, int variant,
                                          int score, int newPassenger) {
  // The braces fill the struct in the order of its fields. The values are plain integers, so two
  // swapped ones would still compile and reach the partner under the wrong names.
  const MSG_SW_DYNAMIC_STATE_SYNC m{DPMSG_SW_DYNAMIC_STATE_SYNC, kind, state, stampStep, look, key, variant, score,
                                    newPassenger};
  SendToPartner(this, SubwayPartner(), m, false);
}

// A wrong mode or type is logged, while a message from anyone but the partner is dropped silently.
// The game pointer is tested before its partner is read.
void CDirectPlay4::SWReceiveDynamicStateSync(const MSG_SW_DYNAMIC_STATE_SYNC& m, DPID from) {
  if (SCREENMODE != ID_SCREENMODE_COUPLEGAME_SUBWAY) {
    g_Log.Write("SWReceiveDynamicStateSync - ID_SCREENMODE_COUPLEGAME_SUBWAY가 아닙니다");
    return;
  }
  if (m.dwType != DPMSG_SW_DYNAMIC_STATE_SYNC) {
    g_Log.Write("SWReceive error - pMsg.dwType가 맞지 않습니다!!");
    return;
  }
  if (!g_pSubwayGame || !FromPartner(from, g_pSubwayGame->m_dpidPartner)) return;
  // The new-passenger flag is not needed: the state says it.
  const std::int32_t values[SubwayGame::P_COUNT] = {m.iKind, m.iState, m.iStampStep, m.iLook, m.iKey, m.iVariant, m.iScore};
  // The array carries no names, so its order has to agree with the index constants of SubwayGame
  // that P_COUNT closes.
  g_pSubwayGame->SetPartnerTicket(values);
}

// Video chat.

void CDirectPlay4::SendBlChat(int kind, const char* text) {
  // Zeroed first, so the bytes behind a short text do not carry stack contents to the partner.
  MSG_BL_CHAT m{};
  m.dwType = DPMSG_BL_CHAT;
  m.iKind = kind;
  platform::CopyText(m.szText, text ? text : "");
  SendToPartner(this, ChatPartner(), m, false);
  // The player's own log takes the text from the message, not from the argument, so a line cut to
  // the field looks the same on both sides. It is added even when there is no partner to send to.
  if (PI) PI->AddBlChat(kind, m.szText);
}

void CDirectPlay4::ReceiveBlChat(const MSG_BL_CHAT& m, DPID from) {
  if (!PI || !ChatFrom(from) || !InRange(m.iKind, 0, 2)) return;
  // One byte longer than the field: a text that fills the field without a terminator still fits
  // whole and gets one here.
  char text[sizeof m.szText + 1];
  platform::CopyText(text, m.szText, sizeof m.szText);
  PI->AddBlChat(m.iKind, text);
}

// The picture is 80 x 60 = 4800 WORDs, 9600 bytes. The bound in the parameter is not enforced,
// since the array arrives as a pointer; the caller has to supply all of it.
void CDirectPlay4::SendCameraFrame(const WORD frame[80 * 60]) {
  if (!frame) return;
  BYTE message[CCamera::FRAME_MESSAGE_SIZE];
  CCamera::MakeFrameMessage(frame, message);
  const DPID to = ChatPartner();
  // This send does not pass through SendToPartner, so it makes the same test for 0 itself.
  if (to != 0) SendToPlayer(to, message, sizeof message, false);
}

void CDirectPlay4::ReceiveCameraFrame(const BYTE* message, std::size_t size, DPID from) {
  if (!g_pCC || !ChatFrom(from)) return;
  g_pCC->ReceiveFrameMessage(message, size);
}

void CDirectPlay4::SendBlExpression(int expression) {
  SendToPartner(this, ChatPartner(), MSG_BL_EXPRESSION{DPMSG_BL_EXPRESSION, expression}, false);
}

void CDirectPlay4::ReceiveBlExpression(const MSG_BL_EXPRESSION& m, DPID from) {
  // ChatFrom has already shown that the chat object exists, so it is used directly.
  if (ChatFrom(from) && InRange(m.iValue, 0, 2)) g_pBoundlessChat->m_iPartnerExpression = m.iValue;
}

// Sent guaranteed, unlike the frames and expressions: the receiver keeps these flags until another
// such message comes, so a lost one would not be made good by the next frame.
void CDirectPlay4::SendCameraYes(int cameraOk, int layout565) {
  SendToPartner(this, ChatPartner(), MSG_CAMERA_YES{DPMSG_CAMERA_YES, cameraOk, layout565}, true);
}

void CDirectPlay4::ReceiveCameraYes(const MSG_CAMERA_YES& m, DPID from) {
  // Both flags are tested before either is stored, so a half-valid message changes nothing.
  if (!ChatFrom(from) || !InRange(m.iValue1, 0, 1) || !InRange(m.iValue2, 0, 1)) return;
  g_pBoundlessChat->m_bPartnerCamera = m.iValue1;
  // The pixel layout belongs to the camera object; without one it is dropped, while the chat still
  // learns of the partner's camera.
  if (g_pCC) g_pCC->m_bPartner565 = m.iValue2;
}

void CDirectPlay4::SendCameraOnOff(int myPictureOn, int partnerPictureOn) {
  SendToPartner(this, ChatPartner(), MSG_CAMERA_ONOFF{DPMSG_CAMERA_ONOFF, myPictureOn, partnerPictureOn}, true);
}

// Just the first value is stored, what the sender says of his own picture; the second does not
// affect this side.
void CDirectPlay4::ReceiveCameraOnOff(const MSG_CAMERA_ONOFF& m, DPID from) {
  if (ChatFrom(from) && InRange(m.iValue1, 0, 1)) g_pBoundlessChat->m_bPartnerCameraOn = m.iValue1;
}
