/*
 * Runs the lobby screen as a modal dialog whose messages reach one static procedure, which finds
 * its object through g_pLobby. WM_INITDIALOG loads the pictures, places the controls and gives the
 * dialog's handle to the server client; WM_DESTROY takes these back. Buttons, title and adverts
 * are drawn straight onto the primary surface at fixed screen places. The list boxes also serve as
 * the data store: user and room fields are cut from fixed byte columns of their lines.
 * m_bClickInLobby keeps one action from starting during another, and an action that leaves the
 * lobby sets SCREENMODE or g_bQuit for the code that runs after the dialog.
 */
#include "frontend/CLobby.h"

#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "core/SiteAddress.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"
#include "frontend/RoomDialog.h"
#include "frontend/Shoppingmall.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/ServerPackets.h"
#include "platform/Debug.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiText.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "resources/LobbyTemplates.h"

namespace {

// Must equal the number of entries below: more entries would not compile, and fewer would leave
// lines at the end with a null text.
constexpr int kChannelLines = 36;

// The position in the array is the line number in the channel list, so headings and blank lines
// need entries too.
struct ChannelLine {
  const char* text;
  int channel;       // 0 for a heading or a blank line
};

// A blank line of the list is 18 blanks.
constexpr char kBlank[] = "                  ";
// 18 blanks and the terminating zero.
static_assert(sizeof kBlank == 19);

constexpr ChannelLine kChannelList[kChannelLines] = {
    {"      ◈◈◈ 기본채널 ◈◈◈", 0},
    {"『  텔루리반방  』", 1},
    {"『 미   팅   방 』", 2},
    {"『 케   스   타   방 』", 3},
    {"『 사 이 버 방  』", 4},
    {"『  P   C  방   』", 5},
    {kBlank, 0},
    {"      ◈◈◈  일반채널 ◈◈◈", 0},
    {"『   셀위댄스   』", 6},
    {kBlank, 0},
    {"      ◈◈◈  직딩채널 ◈◈◈", 0},
    {"『   단체회식   』", 7},
    {"『   여름휴가   』", 8},
    {kBlank, 0},
    {"      ◈◈◈  대딩채널 ◈◈◈", 0},
    {"『   자체휴강   』", 9},
    {"『   festival   』", 10},
    {"『   대리출석   』", 11},
    {kBlank, 0},
    {"      ◈◈◈  고딩채널 ◈◈◈", 0},
    {"『   무한겜방   』", 12},
    {"『   야자타임   』", 13},
    {"『   힙합세상   』", 14},
    {"『   테크노바   』", 15},
    {kBlank, 0},
    {"      ◈◈◈  중딩채널 ◈◈◈", 0},
    {"『   D   D   R  』", 16},
    {"『 겜방가자!! ~ 』", 17},
    {"『  자이로드롭  』", 18},
    {kBlank, 0},
    {"      ◈◈◈  초딩채널 ◈◈◈", 0},
    {"『 바 른 생 활  』", 19},
    {"『 슬기로운생활 』", 20},
    {kBlank, 0},
    {"   ◈◈◈  텔루리반 패밀리 ◈◈◈", 0},
    {"『 High Class Family 』", 21},
};

}  // namespace

CLobby::CLobby() {
  m_iMakeRoomType = 0;
  m_chat.LoadInsults("TextFile\\insult.skr");
  InstallLinks();
}

CLobby::~CLobby() {
  RemoveLinks();
  // After a WM_DESTROY this finds only nulls and frees nothing; it matters when the object goes
  // while pictures are still loaded.
  DeleteResource();
}

void CLobby::InitializeValue() {
  m_bClickInLobby = 0;
  m_bMakingRoom = 0;
  m_bGameStarting = 0;
  m_bChannelMoving = 0;
  m_bToWardrobe = 0;
  m_iStartCount = 5;
  // The timer wraps each advert index at these counts. They must not exceed kAdverts, or
  // DrawAdverts would draw nothing for the indexes beyond the arrays.
  m_iAdvertCountLeft = m_iAdvertCountRight = kAdverts;
  m_iAdvertIndexLeft = m_iAdvertIndexRight = 0;
  m_iLobbyChatMode = m_iRoomChatMode = 0;
  for (std::int32_t& count : m_iChannelUserCount) count = 0;
}

namespace {

// The advert rows' pictures, in "Images\\Lobby\\Advertise\\".
const char* const kAdvertLeft[CLobby::kAdverts] = {"tlv1",  "event1", "event3", "insult1", "gold1",
                                                   "pnxs1", "pnxs3",  "pnxs5",  "dancer1", "dancer3"};
// Entry i is loaded into m_ppAdvertRight[i]; both rows must have kAdverts names, since a missing
// one would be a null string in LoadAdvert.
const char* const kAdvertRight[CLobby::kAdverts] = {"tlv2",  "event2", "event4", "insult2", "gold2",
                                                    "pnxs2", "pnxs4",  "pnxs6",  "dancer2", "dancer4"};

// One button picture: its rectangle in the sheet and its fixed place on the screen. A pressed
// picture may be smaller than the normal one: cell 2 is 8 pixels shorter than cell 1 and starts 8
// lower, so both end at y 166.
struct Cell {
  int x, y, w, h;     // in the sheet
  int toX, toY;       // on the screen
};
// Cells 1..36 (index cell - 1); 22 is unused. 33..36 are of the channel sheet.
constexpr Cell kCells[36] = {
    {0, 0, 79, 58, 0, 108},        {85, 8, 79, 50, 0, 116},       {0, 58, 80, 58, 55, 113},
    {85, 58, 80, 58, 55, 113},     {0, 290, 83, 58, 29, 188},     {85, 290, 83, 58, 29, 188},
    {0, 232, 83, 58, 112, 221},    {85, 232, 83, 58, 112, 221},   {0, 348, 77, 56, 463, 544},
    {85, 348, 77, 56, 463, 544},   {0, 404, 77, 56, 529, 544},    {85, 404, 77, 56, 529, 544},
    {170, 397, 70, 29, 504, 266},  {170, 426, 70, 29, 504, 265},  {240, 397, 70, 29, 504, 302},
    {240, 426, 70, 29, 504, 301},  {170, 116, 115, 57, 633, 517}, {285, 116, 115, 57, 633, 517},
    {170, 225, 115, 57, 633, 517}, {170, 173, 115, 52, 679, 546}, {285, 173, 115, 52, 679, 546},
    {0, 0, 0, 0, 0, 0},            {170, 0, 77, 52, 475, 546},    {285, 0, 77, 52, 475, 546},
    {170, 57, 77, 52, 542, 546},   {285, 57, 77, 52, 542, 546},   {0, 116, 85, 58, 103, 135},
    {85, 116, 85, 58, 103, 135},   {0, 174, 80, 58, 121, 179},    {85, 174, 80, 58, 121, 179},
    {170, 283, 82, 58, 51, 243},   {252, 283, 82, 58, 51, 243},   {0, 0, 82, 41, 490, 296},
    {82, 0, 82, 41, 490, 296},     {0, 41, 63, 39, 498, 341},     {82, 41, 63, 39, 498, 341},
};
// The title frame for each timer tick 0..12: frames 0 to 4 forward and back, then 5 and 6
// alternating twice. The length must match the 13 ticks that WM_TIMER counts.
constexpr int kTitleFrames[13] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 5, 6, 5, 6};

// The caller owns the brush and frees it with FreeBrush. The result is null when the bitmap cannot
// be loaded; WM_CTLCOLORDLG then uses the solid brush instead.
HBRUSH LoadSkinBrush(const char* path) {
  auto* bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bitmap) return nullptr;
  HBRUSH brush = CreatePatternBrush(bitmap);
  // The brush does not need the bitmap once it is made, so the bitmap is released here and not
  // kept for the life of the skin.
  DeleteObject(bitmap);
  return brush;
}

// Takes the handle by reference so that the member becomes null and a second DeleteResource does
// not delete the same brush twice.
void FreeBrush(HBRUSH& brush) {
  if (brush) DeleteObject(brush);
  brush = nullptr;
}

// Deletes an object and nulls the caller's own pointer, which the draw and play functions test
// before use.
template <typename T>
void Free(T*& p) {
  delete p;
  p = nullptr;
}

// The display's visible surface, restored first when it has been lost.
IDirectDrawSurface4* Primary(const char* lostLine) {
  if (!g_pDD || !g_pDD->m_pPrimarySurface) return nullptr;
  IDirectDrawSurface4* primary = g_pDD->m_pPrimarySurface;
  if (primary->IsLost() == DDERR_SURFACELOST) {
    g_pDD->RestoreSurfaces();
    g_Log.Write(lostLine);
  }
  return primary;
}

}  // namespace

// Row 0 is the left row and any other value the right one. The caller owns the new picture. The
// result is null without a display or for an index outside the table, and DrawAdverts skips null
// entries.
CBitmap* CLobby::LoadAdvert(int row, int index) {
  if (!g_pDD || index < 0 || index >= kAdverts) return nullptr;
  char path[64];
  std::snprintf(path, sizeof path, "Images\\Lobby\\Advertise\\%s.pic", (row == 0 ? kAdvertLeft : kAdvertRight)[index]);
  return new CBitmap(g_pDD->m_pDD4, path);
}

void CLobby::InitializeResource() {
  // Frees what an earlier load left, so that calling this twice does not leak the first set.
  DeleteResource();
  m_hMainSkinBrush = LoadSkinBrush("Images\\Lobby\\MainSkin.bmp");
  m_hMakeSkinBrush = LoadSkinBrush("Images\\Lobby\\MakeSkin.bmp");
  m_hRoomSkinBrush = LoadSkinBrush("Images\\Lobby\\RoomSkin.bmp");
  m_hChannelSkinBrush = LoadSkinBrush("Images\\Lobby\\ChannelSkin.bmp");
  // Without a display the pictures stay null and the draw functions do nothing, while the brushes
  // and sounds are loaded all the same.
  if (g_pDD) {
    m_pTitle = new CBitmap(g_pDD->m_pDD4, "Images\\Lobby\\Title.pic");
    m_pButtonSkin = new CBitmap(g_pDD->m_pDD4, "Images\\Lobby\\ButtonSkin.pic");
    // Of the pictures loaded here only the two button sheets get a key colour; they are also the
    // ones drawn with TRUE as the last argument of DirectDrawDest.
    m_pButtonSkin->SetColorKey(RGB(0, 0, 255));
    m_pChannelButton = new CBitmap(g_pDD->m_pDD4, "Images\\Lobby\\ChannelButton.pic");
    m_pChannelButton->SetColorKey(RGB(0, 0, 255));
    for (int i = 0; i < kAdverts; ++i) {
      m_ppAdvertLeft[i] = LoadAdvert(0, i);
      m_ppAdvertRight[i] = LoadAdvert(1, i);
    }
  }
  m_pClickSound = new CWavePrimary("Sounds\\Lobby\\ClickButton.wav", 10);
  m_pInfoSound = new CWavePrimary("Sounds\\Lobby\\ClickInfo.wav", 10);
}

void CLobby::DeleteResource() {
  // Decides only whether the log lines are written. The frees below run in either case, because
  // each of them accepts null.
  const bool loaded = m_pTitle || m_pButtonSkin || m_pClickSound || m_hMainSkinBrush;
  if (loaded) g_Log.Write("Lobby - DeleteResource - start");
  FreeBrush(m_hMainSkinBrush);
  FreeBrush(m_hMakeSkinBrush);
  FreeBrush(m_hRoomSkinBrush);
  FreeBrush(m_hChannelSkinBrush);
  Free(m_pTitle);
  Free(m_pButtonSkin);
  Free(m_pChannelButton);
  for (int i = 0; i < kAdverts; ++i) {
    Free(m_ppAdvertLeft[i]);
    Free(m_ppAdvertRight[i]);
  }
  Free(m_pClickSound);
  Free(m_pInfoSound);
  if (loaded) g_Log.Write("Lobby - DeleteResource - end");
}

// Draws one cell, numbered from 1, at its own screen place. It may be called at any time: an
// unknown cell, a sheet that is not loaded or a missing display just draws nothing.
void CLobby::DrawSkinButton(int cell) {
  if (cell < 1 || cell > 36 || cell == 22) return;
  CBitmap* sheet = cell >= 33 ? m_pChannelButton : m_pButtonSkin;
  if (!sheet) return;
  // The lobby's own buttons lie under the room dialog while it is open.
  if (((cell >= 1 && cell <= 12) || (cell >= 27 && cell <= 32)) && CS && CS->m_hRoomDlg) return;
  // The mall's entry picture covers the lobby until the lobby ends.
  if (cell == 27 && g_pShoppingmall && g_pShoppingmall->m_pBack) return;
  IDirectDrawSurface4* primary = Primary("로비 버튼 그리기에서 에서 프라이머리 표면 잃어 버렸음2");
  if (!primary) return;
  const Cell& c = kCells[cell - 1];
  // The sheet is shared by many buttons, so its source rectangle has to be set again before each
  // draw.
  sheet->SetRect(c.x, c.y, c.w, c.h);
  sheet->DirectDrawDest(c.toX, c.toY, primary, TRUE);
}

// Gives a control the place and size of its picture, so that clicks land where the button is seen.
// The table holds screen positions while a child window is placed relative to its parent, hence
// the subtraction: cell 33 at (490, 296) in a dialog at (400, 200) goes to (90, 96).
void CLobby::PlaceSkinButton(HWND dialog, int id, int cell, int dialogX, int dialogY) {
  if (cell < 1 || cell > 36) return;
  const Cell& c = kCells[cell - 1];
  MoveWindow(GetDlgItem(dialog, id), c.toX - dialogX, c.toY - dialogY, c.w, c.h, FALSE);
}

// The tick is an index into kTitleFrames and not a frame number; a tick outside 0..12 draws
// nothing.
void CLobby::DrawTitle(int tick) {
  if (!m_pTitle || tick < 0 || tick > 12) return;
  IDirectDrawSurface4* primary = Primary("로비 버튼 그리기에서 에서 프라이머리 표면 잃어 버렸음1");
  if (!primary) return;
  // The frames are stacked in one column, each 64 pixels high: tick 10 shows frame 6, which starts
  // at y 384.
  m_pTitle->SetRect(0, 64 * kTitleFrames[tick], 183, 64);
  m_pTitle->DirectDrawDest(315, 31, primary, FALSE);
}

// Draws both rows together, whichever of the two placeholders asked for the repaint.
void CLobby::DrawAdverts() {
  IDirectDrawSurface4* primary = Primary("로비 버튼 그리기에서 에서 프라이머리 표면 잃어 버렸음2");
  if (!primary) return;
  auto draw = [primary](CBitmap* picture, int x, int y) {
    if (!picture) return;
    picture->SetRect(0, 0, 188, 77);
    picture->DirectDrawDest(x, y, primary, FALSE);
  };
  // The indexes are checked here as well as in the timer, since they are read straight into the
  // picture arrays.
  if (m_iAdvertIndexLeft >= 0 && m_iAdvertIndexLeft < kAdverts) draw(m_ppAdvertLeft[m_iAdvertIndexLeft], 19, 17);
  if (m_iAdvertIndexRight >= 0 && m_iAdvertIndexRight < kAdverts) draw(m_ppAdvertRight[m_iAdvertIndexRight], 595, 17);
}

void CLobby::PlayClick() {
  if (m_pClickSound) m_pClickSound->Play();
}

void CLobby::PlayInfo() {
  if (m_pInfoSound) m_pInfoSound->Play();
}


namespace {

constexpr int kLineMax = CLobby::kListLineMax;

// `count` bytes from `from` of the line, trailing blanks dropped; false when the line ends first.
bool Field(const char* line, std::size_t from, std::size_t count, char* out, int outSize) {
  // A field that reaches past the end is shortened: 12 bytes from 5 of an 8-byte line give the 3
  // bytes that are there. A column of blanks counts as found and gives an empty text, so a caller
  // that needs a value must also test its first character.
  const std::size_t len = std::strlen(line);
  if (outSize <= 0 || len <= from) return false;
  std::size_t n = len - from < count ? len - from : count;
  while (n > 0 && line[from + n - 1] == ' ') --n;
  platform::CopyText(out, static_cast<std::size_t>(outSize), line + from, n);
  return true;
}

// Null before the lobby opens and after it closes; the functions that use it then return without
// touching a list.
HWND LobbyDialog() { return CS ? CS->m_hLobbyDlg : nullptr; }

}  // namespace

void CLobby::Main() {
  // ShowCursor moves a counter, so this call and the one at the end must stay paired, or the
  // cursor would remain visible in the screens that follow.
  ShowCursor(TRUE);
  // Dialogs are drawn by GDI, which paints on only one surface of the flipping chain; that surface
  // must be the visible one before the dialog opens.
  if (g_pDD) g_pDD->FlipToGdi();
  RunLobbyDialog();
  ShowCursor(FALSE);
}

namespace {

// The same number must be given to SetTimer and KillTimer.
constexpr UINT_PTR kLobbyTimer = 7;
// Used both for the solid brush and as the text background, so that the text of a control does not
// stand in a box of another colour.
constexpr COLORREF kSkinBack = RGB(167, 205, 251);
constexpr COLORREF kSkinText = RGB(0, 0, 100);

const char* const kWelcome[] = {
    "       ============================================================================",
    "             텔루리반미팅 만남의 광장에 오신 여러분을 진심으로 환영합니다.",
    "",
    "             텔루리반미팅 회원이라면 누구든지 무료로 이용하실 수 있습니다.",
    "       ----------------------------------------------------------------------------",
    "           [공지사항]",
    "             1. 건전한 게임을 위해서 욕설 및 음란한 대화는 자제해 주세요.",
    "                욕설방지를 위해 욕필터 기능을 추가하였습니다.",
    "                특정 사용자에 대한 귀막기 기능을 추가하였습니다.",
    "             2. 화상채팅기능은 화상카메라가 장착된 PC에 한해 지원됩니다.",
    "             3. 다국어(한.영.일.중) 동시 채팅 서비스는 9월부터 지원됩니다.",
    "             4. 로비에서 채널버튼을 누르면 다른 채널로 이동할 수 있습니다.",
    "       ============================================================================",
};

// Called after clicks in the lists and after several actions, so that the member can go on typing
// without clicking the edit field first.
void FocusChat(HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_CHAT_EDIT)); }

// The dressing room starts again from the basic clothes of the member's sex.
void ResetKindCounts() {
  namespace k = KindCount;
  // Only the counts of the member's own sex are set; those of the other keep their values. Any
  // value but 2 takes the second branch.
  if (g_iMySex == 2) {
    k::wshirt = 10, k::wpant = 10, k::wcombi = 3, k::wshoes = 5;
  } else {
    k::mshirt = 10, k::mpant = 10, k::mcombi = 3, k::mshoes = 5;
  }
  k::access = 0;
}

// The join button and the room list's double click: `askWhenPlaying` shows the box for a room
// that is not waiting.
void JoinSelectedRoom(CLobby* lobby, HWND dialog, bool askWhenPlaying) {
  // Set before the checks and cleared again on each refusal. After the join request has been sent
  // it stays set, so that the other buttons are refused while the answer is awaited.
  lobby->m_bClickInLobby = 1;
  lobby->PlayClick();
  char state[32], title[32];
  // LB_GETCURSEL gives a negative value when no room is selected. A DP that is not null also rules
  // out a join.
  if (DP || SendDlgItemMessage(dialog, IDC_ROOM_LIST, LB_GETCURSEL, 0, 0) < 0) {
    lobby->m_bClickInLobby = 0;
  } else if (!lobby->GetRoomListField(3, state, sizeof state, -1) || std::strcmp(state, "대기중") != 0) {
    if (askWhenPlaying)
      MessageBox(dialog, "게임중인 방에는 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.", "로비 메시지", MB_OK);
    // The double click comes here with askWhenPlaying false and is refused without a box.
    lobby->m_bClickInLobby = 0;
  } else if (!lobby->GetRoomListField(2, title, sizeof title, -1) || !title[0]) {
    lobby->m_bClickInLobby = 0;
  } else {
    if (CS) CS->SendJoinRoomMessage(title);
  }
  FocusChat(dialog);
}

}  // namespace

void CLobby::RunLobbyDialog() {
  // Returns only when a handler has called EndDialog; until then all lobby work happens inside
  // ServerMainProc.
  DialogBox(nullptr, MAKEINTRESOURCE(IDD_LOBBY), g_hWnd, &CLobby::ServerMainProc);
  g_bSkipFlip = 1;
}

void CLobby::DrawListItem(HWND dialog, int listId, const DRAWITEMSTRUCT* item) {
  // Windows uses item -1 for a list box without items, where there is no line to draw.
  if (!item || static_cast<int>(item->itemID) < 0) return;
  char text[kLineMax];
  if (!ReadListLine(dialog, listId, static_cast<int>(item->itemID), text)) return;
  // The colour that AddListLine stored with the line; a line added in another way has whatever
  // item data its sender gave it.
  const COLORREF colour = static_cast<COLORREF>(SendDlgItemMessage(dialog, listId, LB_GETITEMDATA, item->itemID, 0));
  // Drawn as text, never as a format: the server's lines may hold any character.
  if (g_pDD)
    g_pDD->PrintText2DCLiteral(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right,
                               item->rcItem.bottom, 12, colour, text);
}

// A dialog procedure returns TRUE for a message it has handled and FALSE to leave it to the dialog
// manager. The WM_CTLCOLOR messages are the exception: their result is the background brush
// itself.
LRESULT CLobby::ServerMainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  CLobby* self = g_pLobby;
  if (!self) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      self->InitializeResource();
      if (!self->m_hSolidBrush) self->m_hSolidBrush = CreateSolidBrush(kSkinBack);
      // The dialog starts at (0, 0), so screen and dialog positions are the same and
      // PlaceSkinButton gets the offset 0, 0 below.
      MoveWindow(dialog, 0, 0, 800, 600, TRUE);
      MoveWindow(GetDlgItem(dialog, IDC_USER_COUNT), 750, 125, 30, 13, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_CHAT_LIST), 38, 309, 557, 235, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_CHAT_EDIT), 12, 567, 448, 18, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_USER_LIST), 611, 155, 176, 214, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_ROOM_LIST), 206, 156, 232, 136, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_PROFILE_LIST), 611, 410, 176, 169, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_ROOM_INFO_LIST), 450, 156, 145, 136, FALSE);
      {
        // Control and the cell of its normal picture. WM_DRAWITEM uses the next cell, for instance
        // 2 for 1, when the button is pressed or its mode is chosen.
        const int buttons[][2] = {{IDC_CHANNEL, 1}, {IDC_MAKE_ROOM, 3}, {IDC_JOIN_ROOM, 5}, {IDC_QUIT, 7},
                                  {IDC_ALL, 9},     {IDC_WHISPER, 11},  {IDC_MALL, 27},     {IDC_WARDROBE, 29},
                                  {IDC_HOME_PAGE, 31}};
        for (const auto& b : buttons) PlaceSkinButton(dialog, b[0], b[1], 0, 0);
        // The placeholders cover their pictures, so that a repaint there draws them again.
        MoveWindow(GetDlgItem(dialog, IDC_ADVERT_LEFT), 19, 17, 188, 77, FALSE);
        MoveWindow(GetDlgItem(dialog, IDC_ADVERT_RIGHT), 595, 17, 188, 77, FALSE);
        MoveWindow(GetDlgItem(dialog, IDC_TITLE_ANIM), 315, 31, 183, 64, FALSE);
      }
      self->SubclassChatEdit(GetDlgItem(dialog, IDC_CHAT_EDIT));
      // Actions that leave the lobby keep the flag set while the dialog ends; clearing it here
      // lets the new dialog accept clicks, first of all the channel command posted below.
      self->m_bClickInLobby = 0;
      if (CS) {
        // Stored before the enter message is sent, since AddChatLine and the list functions reach
        // the dialog only through this handle.
        CS->m_hLobbyDlg = dialog;
        CS->SendEnterLobbyMessage();
      }
      // 13 ticks of 200 ms make one round of the title, so the adverts change about every 2.6
      // seconds.
      SetTimer(dialog, kLobbyTimer, 200, nullptr);
      self->m_iAdvertTick = 0;
      self->m_iAdvertIndexLeft = self->m_iAdvertIndexRight = 0;
      for (const char* line : kWelcome) self->AddListLine(dialog, IDC_CHAT_LIST, line, RGB(0, 100, 0));
      // Opens the channel window as if its button had been pressed. It is posted and not called,
      // so that this handler returns before the command runs.
      PostMessage(dialog, WM_COMMAND, IDC_CHANNEL, 0);
      return TRUE;
    case WM_TIMER:
      if (++self->m_iAdvertTick >= 13) {
        self->m_iAdvertTick = 0;
        auto advance = [](std::int32_t& index, std::int32_t count) {
          // Also brings a negative index back to 0. With a count of 10, index 9 is followed by 0.
          if (++index >= count || index < 0) index = 0;
        };
        advance(self->m_iAdvertIndexLeft, self->m_iAdvertCountLeft);
        advance(self->m_iAdvertIndexRight, self->m_iAdvertCountRight);
        self->DrawAdverts();
      }
      self->DrawTitle(self->m_iAdvertTick);
      return TRUE;
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows may ask for the height before WM_INITDIALOG arrives, so this must not depend on
      // anything prepared there.
      if (mi && mi->CtlID == IDC_CHAT_LIST) mi->itemHeight = 15;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!di) return TRUE;
      const bool pressed = (di->itemState & ODS_SELECTED) != 0;
      // Repaints come whenever Windows finds the control uncovered or its state changed, so the
      // face is worked out anew from itemState each time.
      auto skin = [&](int normal, int down) { self->DrawSkinButton(pressed ? down : normal); };
      switch (di->CtlID) {
        case IDC_CHAT_LIST: self->DrawListItem(dialog, IDC_CHAT_LIST, di); break;
        case IDC_ADVERT_LEFT:
        case IDC_ADVERT_RIGHT: self->DrawAdverts(); break;
        case IDC_TITLE_ANIM: self->DrawTitle(self->m_iAdvertTick); break;
        case IDC_CHANNEL:
          if (!pressed) OutputDebugStringA("로비 채널버튼 출력");
          skin(1, 2);
          break;
        case IDC_MAKE_ROOM: skin(3, 4); break;
        case IDC_JOIN_ROOM: skin(5, 6); break;
        case IDC_QUIT: skin(7, 8); break;
        // These two show the chat mode and not the press: mode 0 draws cells 10 and 11, mode 1
        // draws cells 9 and 12.
        case IDC_ALL: self->DrawSkinButton(self->m_iLobbyChatMode == 0 ? 10 : 9); break;
        case IDC_WHISPER: self->DrawSkinButton(self->m_iLobbyChatMode == 1 ? 12 : 11); break;
        case IDC_MALL: skin(27, 28); break;
        case IDC_WARDROBE: skin(29, 30); break;
        case IDC_HOME_PAGE: skin(31, 32); break;
      }
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kSkinBack);
      SetTextColor(dc, kSkinText);
      if (msg == WM_CTLCOLORDLG) {
        SetBkMode(dc, TRANSPARENT);
        // Only the dialog's own background gets the picture; the controls, and a dialog without
        // its picture, get the plain brush.
        if (self->m_hMainSkinBrush) return reinterpret_cast<LRESULT>(self->m_hMainSkinBrush);
      }
      return reinterpret_cast<LRESULT>(self->m_hSolidBrush);
    }
    case WM_ACTIVATEAPP:
      g_bActive = wParam ? 1 : 0;
      // The main window follows the dialog, so switching to another program takes the whole screen
      // away and switching back restores it.
      if (g_hWnd) ShowWindow(g_hWnd, wParam ? SW_MAXIMIZE : SW_MINIMIZE);
      g_Log.Write(wParam ? "로비 메인 활성화" : "로비 메인 비활성화");
      return FALSE;
    case WM_DESTROY:
      g_Log.Write("ServerMainProc - Wm_destroy - start");
      if (self->m_hSolidBrush) DeleteObject(self->m_hSolidBrush);
      // WM_INITDIALOG makes a new brush only when this is null, so a stale handle here would be
      // used by the next lobby.
      self->m_hSolidBrush = nullptr;
      self->DeleteResource();
      KillTimer(dialog, kLobbyTimer);
      // The server client's handlers find no lists once the lobby has gone.
      if (CS && CS->m_hLobbyDlg == dialog) CS->m_hLobbyDlg = nullptr;
      g_Log.Write("ServerMainProc - Wm_destroy - end");
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // A button pressed while another action runs only leaves its line in the log.
      auto busy = [self](const char* line) {
        // True means that the caller must stop; the flag itself is not changed here.
        if (!self->m_bClickInLobby) return false;
        g_Log.Write(line);
        return true;
      };
      switch (id) {
        case IDC_USER_COUNT:
        case IDC_CHAT_LIST:
        case IDC_PROFILE_LIST:
        case IDC_ROOM_INFO_LIST:
          // These controls only show things, so a click in them hands the keyboard back to the
          // chat line.
          FocusChat(dialog);
          return TRUE;
        case IDC_WARDROBE:
          if (busy("m_bClickInLobby가 false가 아니라서 방을 만들수 없다.")) return TRUE;
          self->PlayClick();
          if (g_pSelectAccessary) g_pSelectAccessary->DeleteClothesResource();
          self->m_bClickInLobby = 1;
          if (g_pSelectAccessary) {
            g_pSelectAccessary->m_bStarted = 0;
            g_pSelectAccessary->m_bReturned = 0;
            g_pSelectAccessary->InitializeValue();
          }
          ResetKindCounts();
          if (g_pProfileprint) g_pProfileprint->InitializeValue();
          self->m_bToWardrobe = 1;
          // The next screen is chosen before the dialog ends, so that it is already set when
          // DialogBox returns to Main's caller.
          SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
          if (CS) CS->SendUserStateMessage(USER_STATE_WARDROBE);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDC_MALL:
          if (busy("m_bClickInLobby가 false가 아니라서 방을 만들수 없다.")) return TRUE;
          self->PlayClick();
          self->m_bClickInLobby = 1;
          if (g_pShoppingmall) g_pShoppingmall->InitializeValue();
          SCREENMODE = ID_SCREENMODE_SHOPPINGMALL;
          if (CS) CS->SendUserStateMessage(USER_STATE_SHOPPING);
          if (g_pShoppingmall) g_pShoppingmall->DrawEnterScreen();
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDC_HOME_PAGE:
          self->PlayClick();
          // The full-screen window would cover the browser. This command neither tests nor sets
          // the busy flag, as the lobby stays open behind it.
          if (g_hWnd) ShowWindow(g_hWnd, SW_MINIMIZE);
          ShellExecute(nullptr, "open", SiteAddress().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
          return TRUE;
        case IDC_CHANNEL:
          if (busy("m_bClickInLobby가 false가 아니라서 채널창 뜰수 없다.")) return TRUE;
          self->PlayClick();
          self->m_bClickInLobby = 1;
          self->RunChannelDialog(dialog);
          return TRUE;
        case IDC_ALL:
          self->m_iLobbyChatMode = 0;
          // A click changes the face of both buttons, but the other one gets no repaint of its
          // own, so both are drawn at once.
          self->DrawSkinButton(10);
          self->DrawSkinButton(11);
          return TRUE;
        case IDC_WHISPER:
          self->m_iLobbyChatMode = 1;
          self->DrawSkinButton(9);
          self->DrawSkinButton(12);
          return TRUE;
        case IDC_QUIT:
          if (busy("m_bClickInLobby가 false가 아니라서 로비를 종료할수 없다..")) return TRUE;
          self->PlayClick();
          self->m_bClickInLobby = 1;
          if (CS) CS->SendLeaveLobbyMessage();
          g_Log.Write("*** 로비 방종료 명령 ***");
          // EndDialog only marks the dialog as finished; the lines after it still run before the
          // window is destroyed.
          EndDialog(dialog, IDOK);
          if (g_pMainGameMode) g_pMainGameMode->UnloadClassResource12();
          g_bQuit = 1;
          return TRUE;
        case IDC_USER_LIST:
          if (code == LBN_SELCHANGE) {
            char userID[32];
            // Line -1 means the selected line. The profile is asked for by the user ID cut from
            // it.
            if (self->GetUserListField(2, userID, sizeof userID, -1) && CS) CS->SendUserProfileRequestMessage(userID);
            self->PlayInfo();
            FocusChat(dialog);
          }
          return TRUE;
        case IDC_ROOM_LIST:
          if (code == LBN_SELCHANGE) {
            char title[32];
            // An empty title is not sent, since the title is all that tells the server which room
            // is meant.
            if (self->GetRoomListField(2, title, sizeof title, -1) && title[0]) {
              if (CS) CS->SendRoomInfoRequestMessage(title);
              self->PlayInfo();
            }
            FocusChat(dialog);
          } else if (code == LBN_DBLCLK) {
            if (!busy("m_bClickInLobby가 false가 아니라서 방을 참가할수 없다.")) JoinSelectedRoom(self, dialog, false);
          }
          return TRUE;
        case IDC_JOIN_ROOM:
          if (busy("m_bClickInLobby가 false가 아니라서 방을 참가할수 없다."))
            FocusChat(dialog);
          else
            JoinSelectedRoom(self, dialog, true);
          return TRUE;
        case IDC_MAKE_ROOM:
          if (busy("m_bClickInLobby가 false가 아니라서 방을 만들수 없다.")) return TRUE;
          self->PlayClick();
          self->m_bClickInLobby = 1;
          if (DP) {
            g_Log.Write("DP가 NULL이 아니라서 방을 만들수 없다.");
            // This path returns early and must release the flag itself, or every later button
            // would be refused as busy.
            self->m_bClickInLobby = 0;
            return TRUE;
          }
          RunMakeRoomDialog(dialog);
          // The flag is held for the whole of the call above and released whatever its outcome.
          self->m_bClickInLobby = 0;
          FocusChat(dialog);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// Reads one line of a list box, or the selected one when `line` is negative. On failure `out` is
// an empty string, so it can be read without testing the result.
bool CLobby::ReadListLine(HWND dialog, int listId, int line, char (&out)[kListLineMax]) {
  out[0] = 0;
  if (!dialog) return false;
  if (line < 0) line = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCURSEL, 0, 0));
  const int count = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCOUNT, 0, 0));
  if (line < 0 || line >= count) return false;
  const LRESULT len = SendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, line, 0);
  // LB_GETTEXT is not told the size of the buffer, so the length must be checked first. A line
  // that would not fit with its terminating zero is refused and not cut.
  if (len < 0 || len >= kListLineMax) return false;
  SendDlgItemMessage(dialog, listId, LB_GETTEXT, line, reinterpret_cast<LPARAM>(out));
  out[len] = 0;
  return true;
}

// Adds a coloured line at the bottom and scrolls to it. The colour travels as item data, from
// which DrawListItem takes it when the line is painted.
void CLobby::AddListLine(HWND dialog, int listId, const char* text, COLORREF colour) {
  if (!dialog || !GetDlgItem(dialog, listId)) return;
  // A long session would grow the chat without end: the oldest lines go.
  while (SendDlgItemMessage(dialog, listId, LB_GETCOUNT, 0, 0) >= kMaxChatLines)
    SendDlgItemMessage(dialog, listId, LB_DELETESTRING, 0, 0);
  // Takes the selection away, so that the line just added is not shown beside an older highlighted
  // one.
  SendDlgItemMessage(dialog, listId, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  const LRESULT at = SendDlgItemMessage(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  // The list refused the line, so there is no index to colour or scroll to.
  if (at < 0) return;
  SendDlgItemMessage(dialog, listId, LB_SETITEMDATA, at, static_cast<LPARAM>(colour));
  SendDlgItemMessage(dialog, listId, LB_SETTOPINDEX, at, 0);
}

void CLobby::AddChatLine(const char* text, COLORREF colour) {
  if (!CS) return;
  // The room dialog lies over the lobby, so while it is open its list is the one that gets the
  // line.
  if (CS->m_hRoomDlg)
    AddListLine(CS->m_hRoomDlg, IDC_ROOM_CHAT_LIST, text, colour);
  else
    AddListLine(CS->m_hLobbyDlg, IDC_CHAT_LIST, text, colour);
}

void CLobby::ShowUserCount() {
  const HWND dialog = LobbyDialog();
  if (!dialog) return;
  // The number shown is the number of lines in the list, so this must be called after lines were
  // added or removed.
  const int count = static_cast<int>(SendDlgItemMessage(dialog, IDC_USER_LIST, LB_GETCOUNT, 0, 0));
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  SetDlgItemText(dialog, IDC_USER_COUNT, text);
}

// Cuts a field from a user line: 1 is bytes 1-2, 2 is bytes 5-16, 3 is the state from byte 19 on.
// Returns 0 on failure; when the line itself cannot be read, `out` is not touched, so test the
// result first.
int CLobby::GetUserListField(int field, char* out, int outSize, int line) {
  char text[kLineMax];
  if (!out || outSize <= 0 || !ReadListLine(LobbyDialog(), IDC_USER_LIST, line, text)) return 0;
  out[0] = 0;
  switch (field) {
    case 1: return Field(text, 1, 2, out, outSize);
    case 2: return Field(text, 5, 12, out, outSize);
    case 3: {
      // kLineMax as the count means everything up to the end of the line; the closing bracket is
      // then taken off.
      if (!Field(text, 19, kLineMax, out, outSize)) return 0;
      const std::size_t n = std::strlen(out);
      if (n > 0 && out[n - 1] == ']') out[n - 1] = 0;
      return 1;
    }
    default: return 0;
  }
}

// Works like GetUserListField with the columns of a room line: 1 is bytes 1-3, 2 the title in
// bytes 6-25, 3 the state in bytes 28-33.
int CLobby::GetRoomListField(int field, char* out, int outSize, int line) {
  char text[kLineMax];
  if (!out || outSize <= 0 || !ReadListLine(LobbyDialog(), IDC_ROOM_LIST, line, text)) return 0;
  out[0] = 0;
  switch (field) {
    case 1: return Field(text, 1, 3, out, outSize);
    case 2: return Field(text, 6, 20, out, outSize);
    case 3: return Field(text, 28, 6, out, outSize);
    default: return 0;
  }
}

void CLobby::MarkRoomInGame(int roomNumber) {
  const HWND dialog = LobbyDialog();
  if (!dialog) return;
  char mark[24];
  // Users in a room carry its number as their state, so room 12 is found by the text "12번방". The
  // whole state is compared, so room 2 does not match room 12.
  std::snprintf(mark, sizeof mark, "%d번방", roomNumber);
  const int count = static_cast<int>(SendDlgItemMessage(dialog, IDC_USER_LIST, LB_GETCOUNT, 0, 0));
  char state[kLineMax];
  for (int line = 0; line < count; ++line)
    if (GetUserListField(3, state, sizeof state, line) && std::strcmp(state, mark) == 0) SetUserState(line, "게임중");
}

// Rewrites a user line from byte 19 on and keeps the columns before it. A line shorter than 19
// bytes has no state column and is left alone.
void CLobby::SetUserState(int line, const char* state) {
  const HWND dialog = LobbyDialog();
  char text[kLineMax];
  if (!ReadListLine(dialog, IDC_USER_LIST, line, text) || std::strlen(text) < 19) return;
  platform::CopyText(text + 19, sizeof text - 19, state ? state : "");
  const std::size_t n = std::strlen(text);
  // The bracket needs one byte besides the terminating zero; when the text fills the buffer it is
  // left out.
  if (n + 1 < sizeof text) {
    text[n] = ']';
    text[n + 1] = 0;
  }
  SendDlgItemMessage(dialog, IDC_USER_LIST, LB_DELETESTRING, line, 0);
  // Put back at the same index, so the other lines keep their numbers and the loop in
  // MarkRoomInGame can go on counting.
  SendDlgItemMessage(dialog, IDC_USER_LIST, LB_INSERTSTRING, line, reinterpret_cast<LPARAM>(text));
}

int CLobby::ChannelToLine(int channel) {
  if (channel < 1 || channel > 21) return 0;
  for (int line = 0; line < kChannelLines; ++line)
    if (kChannelList[line].channel == channel) return line;
  return 0;
}

// Headings and blank lines are returned as they stand; a line outside the table gives a fixed text
// and never null.
const char* CLobby::GetChannelLineText(int line) {
  if (line < 0 || line >= kChannelLines) return "채널1";
  return kChannelList[line].text;
}

