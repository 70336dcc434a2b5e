// Stands in for the DirectX setup library's version query. The platform layer provides every
// service the game asks of DirectX, so it reports version 7 (low word of the version), revision 0.
#pragma once

#include "platform/Win32.h"

// Nonzero on success.
int DirectXSetupGetVersion(DWORD* version, DWORD* revision);
