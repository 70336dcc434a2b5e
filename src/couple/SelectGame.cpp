#include "couple/SelectGame.h"

#include "core/CLog.h"
#include "core/Globals.h"
#include "net/CPlayer_info.h"

SelectGame::SelectGame() { InitializeValue(); }

void SelectGame::InitializeValue() {
  g_Log.Write("SelectGame - InitializeValue - start");
  m_iSelectedGame = 0;
  g_Log.Write("SelectGame - InitializeValue - end");
}

void SelectGame::InitializeResource() {}

void SelectGame::DeleteResource() {}

void SelectGame::Main(int roomType) {}

bool SelectGame::IsGameTaken(int slot, int game) {
  if (!PI || slot < 0 || slot > 7) return false;
  const int first = slot < 4 ? 0 : 4;
  for (int s = first; s < first + 4; ++s)
    if (PI->CoupleSelect[s] == game) return true;
  return false;
}

void SelectGame::LoadSelectedGameResource(int game) {}

void SelectGame::DeleteSelectedGameResource(int game) {}
