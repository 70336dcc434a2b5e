#include "frontend/CLobby.h"

CLobby::CLobby() { m_iMakeRoomType = 0; }

void CLobby::InitializeValue() {
  m_bClickInLobby = 0;
  m_bMakingRoom = 0;
  m_bGameStarting = 0;
  m_bChannelMoving = 0;
  m_bToWardrobe = 0;
  m_iStartCount = 5;
}

void CLobby::InitializeResource() {}

void CLobby::DeleteResource() {}

void CLobby::Main() {}

void CLobby::AddListLine(HWND dialog, int listId, const char* text, COLORREF colour) {}

void CLobby::AddChatLine(const char* text, COLORREF colour) {}
