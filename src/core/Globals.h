// The client's program-wide globals: the main window, the shared mouse state, the flags of the
// main loop, the room identity of the local member and the long-lived objects made at start-up.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ScreenModes.h"
#include "platform/Win32.h"

class CMainGameMode;
class IDInput;
class CProfile;
class CProfileprint;
class CSelectChar;
class CSelectAccessary;
class CSea;
class MCMent;
class JoinerIntroDisplayGM;
class FinalResult;
class LastSelect;
class EyeView;
class CWatch;
class Advertise;
class ChatTime;
class IntroDisplayResult;
class SpeedQuiz;
class SelectGame;
class CAdamEve;
class COctopus;
class CEatFood;
class LastMent;
class MentalTest;
class MeetingResult;
class CCursor;
class CLobby;
class CMySocket2;
class BoundlessChat;
class CCamera;
class CCoupleGameClock;
class Shoppingmall;
class CoupleGameResult;
class Treaty;
class CItemList;
class SelectPartner;
class SubwayGame;
class CDirectDraw4;
class CFont;
class CPlayer_info;
class CSurfaceTable;
class CDirectPlay4;
class CDirectInput;
class COctopusSingle;

extern HWND g_hWnd;
extern HINSTANCE g_hInstance;
extern BOOL g_bCameraValue;
extern char g_szServerIP[16];
extern std::int32_t g_iManFaceCount;
extern std::int32_t g_iWomanFaceCount;
extern std::uint8_t g_b565;
extern BOOL g_bSoundOn;

// Main loop and window procedure.
extern std::int32_t g_bActive;
extern std::int32_t g_iMouseX, g_iMouseY;
extern std::int32_t g_iClickX, g_iClickY;
extern std::uint8_t g_bQuit;
// Written by the peer session's thread.
extern std::atomic<std::uint8_t> g_bPeerLost;

// The local member in a room.
extern std::int32_t g_iMySex;
extern std::int32_t nMyIndex;
extern std::int32_t g_iMyPlayerNo;
extern std::int32_t g_iRoomType;
extern std::int32_t g_iFaceNo;
extern std::int32_t g_iQuizTime;

enum : std::int32_t { ROOM_TYPE_4_4 = 1, ROOM_TYPE_3_3 = 2, ROOM_TYPE_SURVIVAL = 3 };

// Kind counters of the dressing room's clothes lists. In a namespace because `access` would
// collide with the POSIX function of that name.
namespace KindCount {
extern std::int32_t mshirt, mpant, mcombi, mshoes, wshirt, wpant, wcombi, wshoes, access;
}

// Objects made by start-up (the first four before the screens).
extern CDirectDraw4* g_pDD;
extern CFont* g_pFont;
extern CPlayer_info* PI;
extern CSurfaceTable* g_pSurfaceTable;

extern CMainGameMode* g_pMainGameMode;
extern IDInput* g_pIDInput;
extern CProfile* g_pProfile;
extern CProfileprint* g_pProfileprint;
extern CSelectChar* g_pSelectChar;
extern CSelectAccessary* g_pSelectAccessary;
extern CSea* g_pSea;
extern MCMent* g_pMCMent;
extern JoinerIntroDisplayGM* g_pJoinerIntroDisplayGM;
extern FinalResult* g_pFinalResult;
extern LastSelect* g_pLastSelect;
extern EyeView* g_pEyeView;
extern CWatch* g_pWatch;
extern Advertise* g_pAdvertise;
extern ChatTime* g_pChatTime;
extern IntroDisplayResult* g_pIntroDisplayResult;
extern SpeedQuiz* g_pSpeedQuiz;
extern SelectGame* g_pSelectGame;
extern CAdamEve* g_pAdamEve;
extern COctopus* g_pOctopus;
extern CEatFood* g_pEatFood;
extern LastMent* g_pLastMent;
extern MentalTest* g_pMentalTest;
extern MeetingResult* g_pMeetingResult;
extern CCursor* g_pCursor;
extern CLobby* g_pLobby;
extern CMySocket2* CS;
extern BoundlessChat* g_pBoundlessChat;
extern CCamera* g_pCC;
extern CCoupleGameClock* g_pCoupleGameClock;
extern Shoppingmall* g_pShoppingmall;
extern CoupleGameResult* g_pCoupleGameResult;
extern Treaty* g_pTreaty;
extern CItemList* g_pItemList;
extern SelectPartner* g_pSelectPartner;
extern SubwayGame* g_pSubwayGame;

// Made and deleted elsewhere: one peer session per room, the game-input object and the
// single-player octopus game while a couple game runs.
extern CDirectPlay4* DP;
extern CDirectInput* g_pDirectInput;
extern COctopusSingle* g_pOctopusSingle;
