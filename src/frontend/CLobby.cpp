#include "frontend/CLobby.h"

namespace {

constexpr int kChannelLines = 36;

struct ChannelLine {
  const char* text;  // null for a blank line
  int channel;       // 0 for a heading or a blank line
};

constexpr ChannelLine kChannelList[kChannelLines] = {
    {"      ◈◈◈ 기본채널 ◈◈◈", 0},
    {"『  텔루리반방  』", 1},
    {"『 미   팅   방 』", 2},
    {"『 케   스   타   방 』", 3},
    {"『 사 이 버 방  』", 4},
    {"『  P   C  방   』", 5},
    {nullptr, 0},
    {"      ◈◈◈  일반채널 ◈◈◈", 0},
    {"『   셀위댄스   』", 6},
    {nullptr, 0},
    {"      ◈◈◈  직딩채널 ◈◈◈", 0},
    {"『   단체회식   』", 7},
    {"『   여름휴가   』", 8},
    {nullptr, 0},
    {"      ◈◈◈  대딩채널 ◈◈◈", 0},
    {"『   자체휴강   』", 9},
    {"『   festival   』", 10},
    {"『   대리출석   』", 11},
    {nullptr, 0},
    {"      ◈◈◈  고딩채널 ◈◈◈", 0},
    {"『   무한겜방   』", 12},
    {"『   야자타임   』", 13},
    {"『   힙합세상   』", 14},
    {"『   테크노바   』", 15},
    {nullptr, 0},
    {"      ◈◈◈  중딩채널 ◈◈◈", 0},
    {"『   D   D   R  』", 16},
    {"『 겜방가자!! ~ 』", 17},
    {"『  자이로드롭  』", 18},
    {nullptr, 0},
    {"      ◈◈◈  초딩채널 ◈◈◈", 0},
    {"『 바 른 생 활  』", 19},
    {"『 슬기로운생활 』", 20},
    {nullptr, 0},
    {"   ◈◈◈  텔루리반 패밀리 ◈◈◈", 0},
    {"『 High Class Family 』", 21},
};

}  // namespace

CLobby::CLobby() { m_iMakeRoomType = 0; }

void CLobby::InitializeValue() {
  m_bClickInLobby = 0;
  m_bMakingRoom = 0;
  m_bGameStarting = 0;
  m_bChannelMoving = 0;
  m_bToWardrobe = 0;
  m_iStartCount = 5;
  for (std::int32_t& count : m_iChannelUserCount) count = 0;
}

void CLobby::InitializeResource() {}

void CLobby::DeleteResource() {}

void CLobby::Main() {}

void CLobby::AddListLine(HWND dialog, int listId, const char* text, COLORREF colour) {}

void CLobby::AddChatLine(const char* text, COLORREF colour) {}

int CLobby::ChannelToLine(int channel) {
  if (channel < 1 || channel > 21) return 0;
  for (int line = 0; line < kChannelLines; ++line)
    if (kChannelList[line].channel == channel) return line;
  return 0;
}

const char* CLobby::GetChannelLineText(int line) {
  if (line < 0 || line >= kChannelLines) return "채널1";
  return kChannelList[line].text ? kChannelList[line].text : "";
}

void CLobby::FillChannelList() {}

void CLobby::EndChannelDialog() {}
