/*
 * Reports fixed DirectX version numbers; either output pointer may be null.
 */
#include "platform/DirectXSetup.h"

int DirectXSetupGetVersion(DWORD* version, DWORD* revision) {
  if (version) *version = 0x00040007;
  if (revision) *revision = 0x00000000;
  return 1;
}
