#include "net/CPlayer_info.h"

CPlayer_info::CPlayer_info() {}

void CPlayer_info::InitializeValue() {}

void CPlayer_info::InitializeBmp() {}

void CPlayer_info::DeleteResource() {}

bool CPlayer_info::MiddleSync(int stage) { return true; }

void CPlayer_info::DrawHeartPiece(int slot) {}

int CPlayer_info::GetPlayerIDNumber(DPID id) { return 0; }

DPID CPlayer_info::GetOppositeDPID(int sex, int number) { return 0; }

bool CPlayer_info::IsMentalCoupleGone() { return false; }

bool CPlayer_info::IsAloneCoupleGame() { return false; }

void CPlayer_info::AddChat(int sex, int number, int target, const char* text) {}

void CPlayer_info::ScrollChat() {}

void CPlayer_info::DrawChat() {}

void CPlayer_info::AddBlChat(int kind, const char* text) {}

void CPlayer_info::ScrollBlChat() {}

void CPlayer_info::DrawBlChat() {}
