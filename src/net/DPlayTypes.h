// The peer session's player id type and its fixed destinations.
#pragma once

#include "platform/Win32.h"

using DPID = DWORD;

constexpr DPID DPID_SYSMSG = 0;
constexpr DPID DPID_ALLPLAYERS = 0;
