/*
 * Nulls the caller's own pointer, because the slot arrives by reference.
 */
#include "engine/CSurfaceTable.h"

void CSurfaceTable::SafeRelease(IDirectDrawSurface4*& slot) {
  if (slot) {
    slot->Release();
    slot = nullptr;
  }
}
