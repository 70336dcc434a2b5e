/*
 * Gives storage to the state that the screens, the main loop and the start-up code share instead
 * of passing it along. The initial values are constants, so they are in place before any code
 * runs, whatever the order of the source files. The object pointers begin null and own nothing by
 * themselves: whoever creates an object must also delete it.
 */
#include "core/Globals.h"

HWND g_hWnd = nullptr;
HINSTANCE g_hInstance = nullptr;
BOOL g_bCameraValue = 1;
// Room for 15 characters and the terminator, exactly the length of 255.255.255.255.
char g_szServerIP[16] = {};
std::int32_t g_iManFaceCount = 0;
std::int32_t g_iWomanFaceCount = 0;
std::uint8_t g_b565 = 1;
BOOL g_bSoundOn = 1;

std::int32_t g_bActive = 0;
std::int32_t g_iMouseX = 0, g_iMouseY = 0;
// Position of the pending click, with (0, 0) meaning none; the screen that acts on a click sets
// both back to 0.
std::int32_t g_iClickX = 0, g_iClickY = 0;
std::uint8_t g_bQuit = 0;
std::atomic<std::uint8_t> g_bPeerLost{0};

std::int32_t g_iMySex = 0;
std::int32_t nMyIndex = 0;
std::int32_t g_iMyPlayerNo = 0;
std::int32_t g_iRoomType = ROOM_TYPE_4_4;
std::int32_t g_iFaceNo = 0;
std::int32_t g_iQuizTime = 180;

namespace KindCount {
std::int32_t mshirt = 0, mpant = 0, mcombi = 0, mshoes = 0, wshirt = 0, wpant = 0, wcombi = 0, wshoes = 0, access = 0;
}

// Selects the current screen; a screen hands over by storing the next one's ID_SCREENMODE value.
std::int16_t SCREENMODE = 0;

CDirectDraw4* g_pDD = nullptr;
CFont* g_pFont = nullptr;
CPlayer_info* PI = nullptr;
CSurfaceTable* g_pSurfaceTable = nullptr;

CMainGameMode* g_pMainGameMode = nullptr;
IDInput* g_pIDInput = nullptr;
CProfile* g_pProfile = nullptr;
CProfileprint* g_pProfileprint = nullptr;
CSelectChar* g_pSelectChar = nullptr;
CSelectAccessary* g_pSelectAccessary = nullptr;
CSea* g_pSea = nullptr;
MCMent* g_pMCMent = nullptr;
JoinerIntroDisplayGM* g_pJoinerIntroDisplayGM = nullptr;
FinalResult* g_pFinalResult = nullptr;
LastSelect* g_pLastSelect = nullptr;
EyeView* g_pEyeView = nullptr;
CWatch* g_pWatch = nullptr;
Advertise* g_pAdvertise = nullptr;
ChatTime* g_pChatTime = nullptr;
IntroDisplayResult* g_pIntroDisplayResult = nullptr;
SpeedQuiz* g_pSpeedQuiz = nullptr;
SelectGame* g_pSelectGame = nullptr;
CAdamEve* g_pAdamEve = nullptr;
COctopus* g_pOctopus = nullptr;
CEatFood* g_pEatFood = nullptr;
LastMent* g_pLastMent = nullptr;
MentalTest* g_pMentalTest = nullptr;
MeetingResult* g_pMeetingResult = nullptr;
CCursor* g_pCursor = nullptr;
CLobby* g_pLobby = nullptr;
CMySocket2* CS = nullptr;
BoundlessChat* g_pBoundlessChat = nullptr;
CCamera* g_pCC = nullptr;
CCoupleGameClock* g_pCoupleGameClock = nullptr;
Shoppingmall* g_pShoppingmall = nullptr;
CoupleGameResult* g_pCoupleGameResult = nullptr;
Treaty* g_pTreaty = nullptr;
CItemList* g_pItemList = nullptr;
SelectPartner* g_pSelectPartner = nullptr;
SubwayGame* g_pSubwayGame = nullptr;

CDirectPlay4* DP = nullptr;
CDirectInput* g_pDirectInput = nullptr;
COctopusSingle* g_pOctopusSingle = nullptr;
