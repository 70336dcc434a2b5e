#include "couple/SubwayGame.h"

void SubwayGame::InitializeResource() {}

void SubwayGame::DeleteResource() {}

void SubwayGame::Main() {}
