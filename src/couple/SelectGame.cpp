#include "couple/SelectGame.h"

#include "core/CLog.h"

SelectGame::SelectGame() { InitializeValue(); }

void SelectGame::InitializeValue() {
  g_Log.Write("SelectGame - InitializeValue - start");
  m_iSelectedGame = 0;
  g_Log.Write("SelectGame - InitializeValue - end");
}

void SelectGame::InitializeResource() {}

void SelectGame::DeleteResource() {}

void SelectGame::Main(int roomType) {}

bool SelectGame::IsGameTaken(int slot, int game) { return false; }

void SelectGame::LoadSelectedGameResource(int game) {}

void SelectGame::DeleteSelectedGameResource(int game) {}
