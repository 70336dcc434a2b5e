// The peer session's player id type, its fixed destinations and the system messages the session
// reports (player created or destroyed, this computer became the host, session lost).
#pragma once

#include "platform/Win32.h"

using DPID = DWORD;

constexpr DPID DPID_SYSMSG = 0;
constexpr DPID DPID_ALLPLAYERS = 0;

enum : DWORD {
  DPSYS_CREATEPLAYERORGROUP = 0x0003,
  DPSYS_DESTROYPLAYERORGROUP = 0x0005,
  DPSYS_SESSIONLOST = 0x0031,
  DPSYS_HOST = 0x0101,
};

constexpr DWORD DPPLAYERTYPE_PLAYER = 1;

struct DPMSG_GENERIC {
  DWORD dwType;
};

struct DPMSG_CREATEPLAYERORGROUP {
  DWORD dwType;
  DWORD dwPlayerType;
  DPID dpId;
};

struct DPMSG_DESTROYPLAYERORGROUP {
  DWORD dwType;
  DWORD dwPlayerType;
  DPID dpId;
};
