/*
 * Shows three rotating banner sets, each an array of pictures with a cycle of its own. The
 * InitializeResource functions load a set, the Draw functions turn and draw it, and the
 * DeleteResource functions free it. DrawSet checks the time only when it is called with a loaded
 * set, so the rotation runs on draw calls and not on a timer. The cycles live outside the object,
 * so a set that is freed and loaded again goes on from the picture where it stopped; constructing
 * an Advertise resets them.
 */
#include "frontend/Advertise.h"

#include <cstdio>

#include "core/CLog.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "platform/Clock.h"

namespace {

Advertise::Cycle g_cycles[3];

}  // namespace

Advertise::Advertise() {
  for (Cycle& c : g_cycles) c = Cycle{};
}

Advertise::~Advertise() {
  FreeSet(m_pGameSet);
  FreeSet(m_pClothesSet);
  FreeSet(m_pChatSet);
}

// An index out of range is clamped: -1 gives cycle 0 and 7 gives cycle 2.
Advertise::Cycle& Advertise::CycleOf(int set) { return g_cycles[set < 0 ? 0 : set > 2 ? 2 : set]; }

CBitmap** Advertise::LoadSet(const char* folder, int width, int height) {
  CBitmap** set = new CBitmap*[kPictures];
  for (int i = 0; i < kPictures; ++i) {
    char path[80];
    // i = 0..4 gives pnxs1..pnxs5, and i = 5..8 gives dancer1..dancer4.
    if (i < 5)
      std::snprintf(path, sizeof path, "Images\\Advertise\\%s\\pnxs%d.pic", folder, i + 1);
    else
      std::snprintf(path, sizeof path, "Images\\Advertise\\%s\\dancer%d.pic", folder, i - 4);
    set[i] = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
    set[i]->SetRect(0, 0, width, height);
  }
  return set;
}

void Advertise::FreeSet(CBitmap**& set) {
  if (!set) return;
  for (int i = 0; i < kPictures; ++i) delete set[i];
  delete[] set;
  // The null makes a later free or draw of this set return at once.
  set = nullptr;
}

void Advertise::DrawSet(CBitmap** set, Cycle& cycle, int x, int y, IDirectDrawSurface4* dest) {
  // A set that is not loaded has nothing to show; its cycle waits too.
  if (!set) return;
  const DWORD now = timeGetTime();
  if (!cycle.started) {
    cycle.started = true;
    cycle.lastChange = now;
  } else if (static_cast<DWORD>(now - cycle.lastChange) > kChangeMs) {
    // One step only, however long the set went undrawn. The unsigned difference also holds when
    // timeGetTime wraps: from 0xFFFFFF00 to 0x00000C00 is 0xD00, or 3328 ms, which is over the
    // limit.
    ++cycle.index;
    cycle.lastChange = now;
  }
  if (cycle.index >= kPictures || cycle.index < 0) cycle.index = 0;
  CBitmap* picture = set[cycle.index];
  if (picture && dest) picture->DirectDrawDest(x, y, dest, FALSE);
}

void Advertise::InitializeResource() {
  g_Log.Write("Advertise - InitializeResource -start");
  // A second load without a free replaces the set rather than stranding it.
  FreeSet(m_pGameSet);
  m_pGameSet = LoadSet("game", 140, 105);
  g_Log.Write("Advertise - InitializeResource -end");
}

void Advertise::DeleteResource() {
  g_Log.Write("Advertise - DeleteResource -start");
  FreeSet(m_pGameSet);
  g_Log.Write("Advertise - DeleteResource -end");
}

void Advertise::Draw(int x, int y) {
  DrawSet(m_pGameSet, g_cycles[0], x, y, g_pDD ? g_pDD->m_pBackSurface : nullptr);
}

void Advertise::InitializeResource2() {
  g_Log.Write("Advertise - InitializeResource2 -start");
  FreeSet(m_pClothesSet);
  m_pClothesSet = LoadSet("clothes", 257, 101);
  g_Log.Write("Advertise - InitializeResource2 -end");
}

void Advertise::DeleteResource2() {
  g_Log.Write("Advertise - DeleteResource2 -start");
  FreeSet(m_pClothesSet);
  g_Log.Write("Advertise - DeleteResource2 -end");
}

void Advertise::Draw2(int x, int y) {
  DrawSet(m_pClothesSet, g_cycles[1], x, y, g_pDD ? g_pDD->m_pBackSurface : nullptr);
}

void Advertise::InitializeResource3() {
  g_Log.Write("Advertise - InitializeResource3 -start");
  FreeSet(m_pChatSet);
  m_pChatSet = LoadSet("boundlesschat", 257, 101);
  g_Log.Write("Advertise - InitializeResource3 -end");
}

void Advertise::DeleteResource3() {
  g_Log.Write("Advertise - DeleteResource3 -start");
  FreeSet(m_pChatSet);
  g_Log.Write("Advertise - DeleteResource3 -end");
}

void Advertise::Draw3(int x, int y) {
  DrawSet(m_pChatSet, g_cycles[2], x, y, g_pBoundlessChat ? g_pBoundlessChat->pBackSurface2 : nullptr);
}
