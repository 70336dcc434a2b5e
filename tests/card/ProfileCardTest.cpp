#include "frontend/CProfileprint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "CardTestSupport.h"
#include "common/LocalGameServer.h"
#include "core/CMainGameMode.h"
#include "engine/CWavePrimary.h"
#include "frontend/Advertise.h"
#include "frontend/CItemList.h"
#include "frontend/CSelectAccessary.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "net/ServerPackets.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/GdiText.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

using cardtest::Back;
using cardtest::Blue;
using cardtest::Colour;
using cardtest::Plays;
using cardtest::Shows;
using cardtest::Solid;

constexpr DWORD kClockStart = 200000;

class Card : public LiveClient {
 protected:
  Card() {
    clockStart_ = kClockStart;
    recordAudio_ = true;
    withServer_ = true;
  }
  void SetUp() override {
    LiveClient::SetUp();
    server = &server_;
  }
  void TearDown() override {
    server = nullptr;
    platform::StopTextRecording();
    LiveClient::TearDown();
  }
  static inline tools::LocalGameServer* server = nullptr;
};

void Frame() { g_pProfileprint->Main(); }

// The card's pictures and sounds, the clothes banners, and a member of sex `sex` on the card.
void Enter(int sex) {
  g_pProfileprint->InitializeResource();
  g_pAdvertise->InitializeResource2();
  g_pProfileprint->InitializeValue();
  g_iMySex = sex;
  SCREENMODE = ID_SCREENMODE_PROFILEPRINT;
  g_iMouseX = g_iMouseY = 5;
  g_iClickX = g_iClickY = 0;
}

void Leave() {
  g_pProfileprint->DeleteResource();
  g_pAdvertise->DeleteResource2();
}

platform::Surface& Sheet() { return g_pProfileprint->m_pPrintButton->m_pSurface->surface(); }

// Level marks shown at (265 + 35 k, 466), counted from the left.
int MarksShown() {
  int n = 0;
  while (n < 11 && Shows(Sheet(), RECT{0, 0, 33, 31}, 265 + 35 * n, 466, Blue())) ++n;
  return n;
}

// The medal cell (0-8) of sex `sex` shown at (629, 426), or -1.
int MedalShown(int sex) {
  static const int kRows[2][3] = {{156, 322, 654}, {156, 488, 820}};
  const int* rows = kRows[sex == 2 ? 1 : 0];
  for (int n = 0; n < 9; ++n) {
    const int top = rows[n / 3];
    const int left = 160 * (n % 3);
    if (Shows(Sheet(), RECT{left, top, left + 160, top + 166}, 629, 426, Blue())) return n;
  }
  return -1;
}

void PutProfile() {
  CPlayer_info::Profile& p = PI->MyProfile;
  std::memset(&p, 0, sizeof p);
  platform::CopyText(p.Name, "홍길동");
  platform::CopyText(p.ID, "gildong");
  platform::CopyText(p.Age, "27");
  platform::CopyText(p.Address, "서울 마포구");
  platform::CopyText(p.Height, "175");
  platform::CopyText(p.Weight, "68");
  platform::CopyText(p.Blood, "AB");
  platform::CopyText(p.Hobby, "등산");
  platform::CopyText(p.Special, "요리");
  platform::CopyText(p.Workplace, "출판사");
  platform::CopyText(p.Job, "회사원");
  platform::CopyText(p.Drink, "가끔 마신다");
  platform::CopyText(p.Smoke, "안 피운다");
  platform::CopyText(p.LikeStyle, "밝은 사람");
  platform::CopyText(p.DislikeStyle, "거짓말하는 사람");
  platform::CopyText(p.Attitude, "진지하게 만나고 싶습니다");
}

const platform::TextRecord* Find(const std::vector<platform::TextRecord>& records, const std::string& text) {
  for (const platform::TextRecord& r : records)
    if (r.text == text) return &r;
  return nullptr;
}

// The card's pictures at the sizes the card draws from, and its two sounds.
TEST_F(Card, DataSetHoldsTheCardsPicturesAndSounds) {
  static int sizes[3][2];
  static bool sounds;
  Run([](int) {
    Enter(1);
    CBitmap* pics[3] = {g_pProfileprint->m_pManProfile, g_pProfileprint->m_pWomanProfile, g_pProfileprint->m_pPrintButton};
    for (int i = 0; i < 3; ++i) {
      sizes[i][0] = pics[i]->m_pSurface ? pics[i]->m_pSurface->surface().Width() : 0;
      sizes[i][1] = pics[i]->m_pSurface ? pics[i]->m_pSurface->surface().Height() : 0;
    }
    sounds = g_pProfileprint->m_pClickSound->m_pBuffer && g_pProfileprint->m_pMoveSound->m_pBuffer;
    Leave();
    return false;
  });
  EXPECT_EQ(sizes[0][0], 800);
  EXPECT_EQ(sizes[0][1], 600);
  EXPECT_GE(sizes[1][0], 257);
  EXPECT_EQ(sizes[1][1], 600);
  EXPECT_GE(sizes[2][0], 480);  // three medal columns of 160
  EXPECT_GE(sizes[2][1], 986);  // the woman's last medal row ends at 820 + 166
  EXPECT_TRUE(sounds);
}

// The sixteen texts of the member's profile in their places, in the card's font, black on
// the card; a field that fills its whole width without an end is cut, never read past.
TEST_F(Card, DrawsTheProfileTextsInTheirPlaces) {
  struct Want {
    std::string text;
    int x, y;
  };
  static const std::vector<Want> want = {
      {"홍길동", 330, 110},       {"gildong", 445, 110},      {"27", 560, 110},      {"서울 마포구", 662, 110},
      {"175", 504, 142},          {"68", 617, 142},           {"AB", 746, 142},      {"등산", 379, 169},
      {"요리", 620, 169},         {"회사원", 379, 195},       {"출판사", 620, 195},  {"가끔 마신다", 379, 221},
      {"안 피운다", 620, 221},    {"밝은 사람", 556, 278},    {"거짓말하는 사람", 556, 302},
      {"진지하게 만나고 싶습니다", 287, 353},
  };
  static std::vector<platform::TextRecord> records, cut;
  Run([](int) {
    Enter(1);
    PutProfile();
    platform::StartTextRecording();
    platform::TakeTextRecords();
    Frame();
    records = platform::TakeTextRecords();
    std::memset(PI->MyProfile.Blood, 'B', sizeof PI->MyProfile.Blood);  // no end inside the field
    Frame();
    cut = platform::TakeTextRecords();
    platform::StopTextRecording();
    Leave();
    return false;
  });
  for (const Want& w : want) {
    SCOPED_TRACE(w.text);
    const platform::TextRecord* r = Find(records, w.text);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, w.x);
    EXPECT_EQ(r->y, w.y);
    EXPECT_EQ(r->height, 12);
    EXPECT_EQ(r->width, 6);
    EXPECT_EQ(r->colour, RGB(0, 0, 0));
    EXPECT_EQ(r->bkMode, TRANSPARENT);
    EXPECT_EQ(r->face, "굴림 & 굴림체 & 돋움 & 돋움체");
  }
  const platform::TextRecord* b = Find(cut, "BBBBB");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x, 746);
}

// The attitude wraps inside its box and never runs below it.
TEST_F(Card, AttitudeWrapsInsideItsBox) {
  static std::vector<platform::TextRecord> records;
  Run([](int) {
    Enter(2);
    PutProfile();
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "함께 웃을 수 있는 사람을 ";
    platform::CopyText(PI->MyProfile.Attitude, longText.c_str());
    platform::StartTextRecording();
    platform::TakeTextRecords();
    Frame();
    records = platform::TakeTextRecords();
    Leave();
    return false;
  });
  int lines = 0;
  for (const platform::TextRecord& r : records)
    if (r.x >= 287 && r.y >= 353 && r.text.find("웃을") != std::string::npos) {
      ++lines;
      EXPECT_LT(r.y + 12, 418);
    }
  EXPECT_GE(lines, 2);
}

// Marks = (level / 10) mod 10 and medal = level / 100 up to 8; each sex has its own medal rows;
// values from the server out of any range draw safely.
TEST_F(Card, LevelMarksAndMedalFollowTheLevel) {
  struct Row {
    int sex, level, marks, medal;
  };
  static const Row rows[] = {
      {1, 0, 0, 0},       {1, 57, 5, 0},      {1, 130, 3, 1},     {1, 950, 5, 8},     {1, 1234, 3, 8},
      {2, 0, 0, 0},       {2, 130, 3, 1},     {2, 450, 5, 4},     {2, 777, 7, 7},     {1, 599, 9, 5},
      {1, -57, 0, 0},     {1, -150, 0, -1},   {2, 2147483647, 4, 8}, {1, 99, 9, 0},
  };
  static std::vector<Row> got;
  got.clear();
  Run([](int) {
    for (const Row& r : rows) {
      Enter(r.sex);
      PI->MyLevel = r.level;
      Frame();
      got.push_back({r.sex, r.level, MarksShown(), MedalShown(r.sex)});
      Leave();
    }
    return false;
  });
  ASSERT_EQ(got.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "sex " << rows[i].sex << " level " << rows[i].level);
    EXPECT_EQ(got[i].marks, rows[i].marks);
    EXPECT_EQ(got[i].medal, rows[i].medal);
  }
}

TEST_F(Card, DrawersClampTheirCounts) {
  static int marks, medal, noMedal;
  Run([](int) {
    Enter(1);
    Frame();
    g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
    g_pProfileprint->DrawLevelMarks(265, 466, 15);
    marks = MarksShown();
    g_pProfileprint->DrawMedal(629, 426, 40);
    medal = MedalShown(1);
    g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
    g_pProfileprint->DrawMedal(629, 426, -3);
    noMedal = Back().PixelAt(700, 500);
    Leave();
    return false;
  });
  EXPECT_EQ(marks, 10);
  EXPECT_EQ(medal, 8);
  EXPECT_EQ(noMedal, 0);
}

// The avatar's layers from the dressing room's tables: shoes always, then a suit or a bottom
// under a top; positions outside the tables draw nothing.
TEST_F(Card, AvatarLayersSuitOrTopAndBottom) {
  struct Sample {
    int x, y;
  };
  // Man: places only the top, the suit, the bottom, the shoes and the face reach.
  static constexpr Sample kTopOnly{40, 250}, kSuitOnly{70, 530}, kBottom{100, 540}, kShoes{120, 562},
      kFace{100, 150};
  struct Seen {
    std::uint16_t top, suit, bottom, shoes, face;
  };
  static Seen separates, suit, outOfRange, noTables;
  static std::uint16_t cTop, cBottom, cSuit, cShoes, cFace;
  Run([](int) {
    Enter(1);
    CBitmap* top = Solid(200, 30, 30);
    CBitmap* bottom = Solid(30, 200, 30);
    CBitmap* suitPic = Solid(200, 200, 30);
    CBitmap* shoes = Solid(30, 30, 120);
    CBitmap* face = Solid(250, 180, 140);
    cTop = cardtest::Colour(200, 30, 30);
    cBottom = cardtest::Colour(30, 200, 30);
    cSuit = cardtest::Colour(200, 200, 30);
    cShoes = cardtest::Colour(30, 30, 120);
    cFace = cardtest::Colour(250, 180, 140);
    CBitmap* tops[2] = {nullptr, top};
    CBitmap* bottoms[1] = {bottom};
    CBitmap* suits[3] = {nullptr, nullptr, suitPic};
    CBitmap* shoeList[1] = {shoes};
    g_pSelectAccessary->m_ppManCloth[0] = tops;
    g_pSelectAccessary->m_ppManCloth[1] = bottoms;
    g_pSelectAccessary->m_ppManCloth[2] = suits;
    g_pSelectAccessary->m_ppManCloth[3] = shoeList;
    g_pSelectAccessary->m_pFace = face;
    KindCount::mshirt = 2;
    KindCount::mpant = 1;
    KindCount::mcombi = 3;
    KindCount::mshoes = 1;
    auto look = [] {
      platform::Surface& b = Back();
      return Seen{b.PixelAt(kTopOnly.x, kTopOnly.y), b.PixelAt(kSuitOnly.x, kSuitOnly.y),
                  b.PixelAt(kBottom.x, kBottom.y), b.PixelAt(kShoes.x, kShoes.y), b.PixelAt(kFace.x, kFace.y)};
    };
    g_pProfileprint->m_iUp = 2;
    g_pProfileprint->m_iDown = 1;
    g_pProfileprint->m_iOne = 3;
    g_pProfileprint->m_iShoes = 1;
    PI->MyOne = 0;
    Frame();
    separates = look();
    PI->MyOne = 7;  // a suit is worn: top and bottom are not drawn, whatever their fields hold
    Frame();
    suit = look();
    // Positions past the lists, below them, and a picture missing from a table.
    g_pProfileprint->m_iOne = 4;
    g_pProfileprint->m_iShoes = 2;
    Frame();
    outOfRange = look();
    PI->MyOne = 0;
    g_pProfileprint->m_iUp = 1;  // the table has no picture there
    g_pProfileprint->m_iDown = -40;
    g_pProfileprint->m_iShoes = 0;
    g_pSelectAccessary->m_pFace = nullptr;
    Frame();
    noTables = look();
    for (int k = 0; k < 4; ++k) g_pSelectAccessary->m_ppManCloth[k] = nullptr;
    KindCount::mshirt = KindCount::mpant = KindCount::mcombi = KindCount::mshoes = 0;
    delete top;
    delete bottom;
    delete suitPic;
    delete shoes;
    delete face;
    Leave();
    return false;
  });
  EXPECT_EQ(separates.top, cTop);
  EXPECT_EQ(separates.bottom, cBottom);
  EXPECT_EQ(separates.shoes, cShoes);
  EXPECT_EQ(separates.face, cFace);
  EXPECT_NE(separates.suit, cSuit);
  EXPECT_EQ(suit.suit, cSuit);
  EXPECT_EQ(suit.bottom, cSuit);  // the suit covers the bottom's place
  EXPECT_NE(suit.top, cTop);
  EXPECT_EQ(suit.shoes, cShoes);
  EXPECT_NE(outOfRange.suit, cSuit);
  EXPECT_NE(outOfRange.shoes, cShoes);
  EXPECT_NE(noTables.top, cTop);
  EXPECT_NE(noTables.bottom, cBottom);
  EXPECT_NE(noTables.shoes, cShoes);
  EXPECT_NE(noTables.face, cFace);
}

// A woman's card: her picture left of x 257, the man's card right of it.
TEST_F(Card, WomansCardJoinsBothPictures) {
  static bool left, right, manLeft;
  Run([](int) {
    Enter(2);
    Frame();
    platform::Surface& woman = g_pProfileprint->m_pWomanProfile->m_pSurface->surface();
    platform::Surface& man = g_pProfileprint->m_pManProfile->m_pSurface->surface();
    left = Shows(woman, RECT{0, 300, 257, 400}, 0, 300);
    right = Shows(man, RECT{257, 0, 800, 100}, 257, 0);
    manLeft = Shows(man, RECT{0, 300, 257, 400}, 0, 300);
    Leave();
    return false;
  });
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  EXPECT_FALSE(manLeft);
}

// Hover: one move sound on entering either button, none moving straight across, one again
// after leaving both. The hovered looks stand at (306, 516) and (489, 516).
TEST_F(Card, HoverPlaysTheMoveSoundOncePerEntry) {
  struct Step {
    int x, y, moves;
  };
  static const Step steps[] = {{5, 5, 0},     {306, 516, 1}, {437, 593, 1}, {481, 550, 1}, {612, 593, 1},
                               {613, 550, 1}, {460, 550, 1}, {438, 550, 1}, {500, 516, 2}, {500, 594, 2},
                               {320, 530, 3}};
  static std::vector<int> moves;
  static bool modifyHover, lobbyHover;
  moves.clear();
  Run([](int) {
    Enter(1);
    for (const Step& s : steps) {
      g_iMouseX = s.x;
      g_iMouseY = s.y;
      Frame();
      moves.push_back(Plays("move.wav"));
      if (s.x == 306) modifyHover = Shows(Sheet(), RECT{33, 0, 165, 78}, 306, 516, Blue());
      if (s.x == 481) lobbyHover = Shows(Sheet(), RECT{165, 0, 297, 78}, 489, 516, Blue());
    }
    Leave();
    return false;
  });
  ASSERT_EQ(moves.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(moves[i], steps[i].moves) << steps[i].x << "," << steps[i].y;
  EXPECT_TRUE(modifyHover);
  EXPECT_TRUE(lobbyHover);
}

// The lobby button's area begins 8 pixels left of its picture: a click there shows the pressed
// look on the screen, pauses 1.5 s, and the same frame leads to the lobby.
TEST_F(Card, LobbyButtonLeadsToTheLobby) {
  static DWORD paused;
  static int clicks, state;
  static std::int16_t mode;
  static bool pressedShown, consumed;
  Run([](int) {
    Enter(1);
    Frame();
    g_iClickX = 485;
    g_iClickY = 520;
    const DWORD before = timeGetTime();
    Frame();
    paused = timeGetTime() - before;
    clicks = Plays("click.wav");
    state = g_pProfileprint->m_iState;
    mode = SCREENMODE;
    consumed = g_iClickX == 0 && g_iClickY == 0;
    // Right of the pressed cursor, which covers the cell's left part.
    pressedShown = Shows(Sheet(), RECT{225, 78, 297, 156}, 549, 516, Blue(), &g_pDD->m_pPrimarySurface->surface());
    Leave();
    return false;
  });
  EXPECT_GE(paused, 1500u);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(state, CProfileprint::STATE_LEAVE);
  EXPECT_EQ(mode, ID_SCREENMODE_LOBBY);
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(pressedShown);
}

// The modification button opens the overlay state; a click outside both areas does nothing.
TEST_F(Card, ModificationButtonAndStrayClicks) {
  struct Row {
    int x, y, state;
  };
  static const Row rows[] = {{306, 516, 2}, {437, 593, 2}, {438, 520, 1}, {613, 520, 1}, {480, 594, 1}, {612, 516, 3}};
  static std::vector<int> states;
  static std::vector<std::int16_t> modes;
  states.clear();
  modes.clear();
  Run([](int) {
    for (const Row& r : rows) {
      Enter(1);
      Frame();
      g_iClickX = r.x;
      g_iClickY = r.y;
      Frame();
      Frame();
      states.push_back(g_pProfileprint->m_iState);
      modes.push_back(SCREENMODE);
      g_iClickX = g_iClickY = 0;
      Leave();
    }
    return false;
  });
  ASSERT_EQ(states.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << rows[i].x << "," << rows[i].y);
    EXPECT_EQ(states[i], rows[i].state);
    EXPECT_EQ(modes[i], rows[i].state == 3 ? ID_SCREENMODE_LOBBY : ID_SCREENMODE_PROFILEPRINT);
  }
}

// Owned clothes of the worn image numbers are marked, the first of each kind only; unknown
// codes, other sexes' kinds and basic clothes mark nothing.
TEST_F(Card, WornItemsAreMarkedInTheCatalogue) {
  static std::vector<int> wornSeparates, wornSuit;
  static std::string log;
  Run([](int) {
    CItemList& list = *g_pItemList;
    const char* codes[] = {"Mshr00001", "Mshr00002", "Mshr00003", "Mpnt00001", "Mcom00001", "Msho00001", "Wshr00001"};
    const int images[] = {11, 12, 12, 14, 15, 16, 12};
    list.m_iItemCount = 7;
    for (int i = 0; i < 7; ++i) {
      std::memset(list.m_szCode[i], 0, ITEM_CODE_SIZE);
      platform::CopyText(list.m_szCode[i], codes[i]);
      list.m_iImageNo[i] = images[i];
      list.m_bValid[i] = 1;
    }
    const char* owned[] = {"Wshr00001", "Mshr00002", "Mshr00003", "Xzzz99999", "Mpnt00001", "Mcom00001", "Msho00001"};
    PI->MyItemCount = 7;
    for (int i = 0; i < 7; ++i) platform::CopyText(PI->MyItemCode[i], owned[i]);
    g_iMySex = 1;
    PI->MyUp = 12;
    PI->MyDown = 14;
    PI->MyOne = 0;
    PI->MyShoes = 16;
    Enter(1);
    Frame();
    for (int i = 0; i < 7; ++i) wornSeparates.push_back(list.m_bWorn[i]);
    PI->MyOne = 15;
    PI->MyItemCount = 5000;  // a count from the server beyond the list is cut to it
    Enter(1);
    Frame();
    for (int i = 0; i < 7; ++i) wornSuit.push_back(list.m_bWorn[i]);
    PI->MyItemCount = 0;
    Leave();
    return false;
  });
  EXPECT_EQ(wornSeparates, (std::vector<int>{0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(wornSuit, (std::vector<int>{0, 0, 0, 0, 1, 1, 0}));
  log = Log();
  EXPECT_NE(log.find("내가 입고 있는 상의는 12이고 index = 1"), std::string::npos);
  EXPECT_NE(log.find("내가 입고 있는 정장는 15이고 index = 4"), std::string::npos);
  EXPECT_NE(log.find("나의 기본아이템 초기화 완료"), std::string::npos);
}

// The information request goes out once per visit; the server's reply fills the card.
TEST_F(Card, AsksForTheMembersInformationOncePerVisitAndShowsTheReply) {
  static int requestsFirst, requestsAgain;
  static bool idShown, levelShown;
  static int connectedAt;
  connectedAt = -1;
  Run([](int n) {
    if (!CS->m_bConnected) return n < 5000;
    if (connectedAt < 0) {
      connectedAt = n;
      Enter(1);
      std::memset(&PI->MyProfile, 0, sizeof PI->MyProfile);
      PI->MyLevel = 0;
      for (int i = 0; i < 5; ++i) Frame();
      return true;
    }
    if (n == connectedAt + 1) {
      PKT_MY_INFO info{};
      info.dwID = PKT_MY_INFO::ID;
      platform::CopyText(info.szID, "cardman");
      platform::CopyText(info.szName, "김철수");
      info.dwLevel = 250;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
      server->Send("*", std::vector<std::uint8_t>(bytes, bytes + sizeof info));
      return true;
    }
    if (PI->MyLevel != 250) return n < connectedAt + 20000;
    platform::StartTextRecording();
    platform::TakeTextRecords();
    Frame();
    std::vector<platform::TextRecord> records = platform::TakeTextRecords();
    platform::StopTextRecording();
    idShown = Find(records, "cardman") && Find(records, "김철수");
    levelShown = MarksShown() == 5 && MedalShown(1) == 2;
    requestsFirst = server->CountReceived(PKT_MY_INFO_REQUEST::ID);
    g_pProfileprint->InitializeValue();
    Frame();
    Frame();
    Leave();
    return false;
  });
  // The second visit's request is counted once it has crossed the loopback.
  requestsAgain = 0;
  for (int i = 0; i < 200 && requestsAgain < 2; ++i) {
    requestsAgain = server_.CountReceived(PKT_MY_INFO_REQUEST::ID);
    if (requestsAgain < 2) ::usleep(10000);
  }
  EXPECT_EQ(requestsFirst, 1);
  EXPECT_EQ(requestsAgain, 2);
  EXPECT_TRUE(idShown);
  EXPECT_TRUE(levelShown);
  EXPECT_NE(Log().find("CProfileprint : Exchange Data - end"), std::string::npos);
}

// The whole way in one client: login against the local server, face selection, the card with
// the member's texts and avatar on the screen (the dressing room's outfit put in place by the
// test), and the lobby button to the lobby.
TEST_F(Card, FromLoginThroughTheCardToTheLobby) {
  server_.AddUser("cardman", 1, "pw12");
  static int phase, wait;
  static bool idOnScreen, avatarOnScreen, captured;
  static std::int16_t modeEnd;
  static CBitmap *top, *bottom, *shoes, *face;
  static CBitmap *tops[1], *bottoms[1], *shoeList[1];
  static std::vector<platform::TextRecord> records;
  phase = wait = 0;
  idOnScreen = avatarOnScreen = captured = false;
  modeEnd = 0;
  Run([](int n) {
    if (n > 20000) return false;
    platform::AdvanceManualClock(10);
    if (++wait < 8) return true;
    auto next = [] {
      ++phase;
      wait = 0;
    };
    switch (phase) {
      case 0:
        if (CS->m_bConnected) {
          // The login screen's request; its replies lead on to face selection.
          CS->SendIDPasswordMessage("cardman", "pw12");
          next();
        }
        return true;
      case 1:
        if (CS->m_iLoginResult == LOGIN_OK) {
          CS->m_iLoginResult = 0;
          SCREENMODE = ID_SCREENMODE_SELECTCHAR;
          phase = 5;
          wait = 0;
        }
        return true;
      case 5:
        if (SCREENMODE == ID_SCREENMODE_SELECTCHAR && PI->MyProfile.ID[0] && g_pProfileprint->m_pManProfile) {
          // What the dressing room leaves behind: the face, the lists and the chosen positions.
          top = Solid(200, 30, 30);
          bottom = Solid(30, 200, 30);
          shoes = Solid(30, 30, 120);
          face = Solid(250, 180, 140);
          tops[0] = top;
          bottoms[0] = bottom;
          shoeList[0] = shoes;
          g_pSelectAccessary->m_ppManCloth[0] = tops;
          g_pSelectAccessary->m_ppManCloth[1] = bottoms;
          g_pSelectAccessary->m_ppManCloth[3] = shoeList;
          g_pSelectAccessary->m_pFace = face;
          KindCount::mshirt = KindCount::mpant = KindCount::mshoes = 1;
          g_pProfileprint->m_iUp = g_pProfileprint->m_iDown = g_pProfileprint->m_iShoes = 1;
          PI->MyOne = 0;
          platform::StartTextRecording();
          platform::TakeTextRecords();
          SCREENMODE = ID_SCREENMODE_PROFILEPRINT;
          next();
        }
        return true;
      case 6:
        if (wait < 30) return true;
        records = platform::TakeTextRecords();
        platform::StopTextRecording();
        {
          platform::Surface& screen = g_pDD->m_pPrimarySurface->surface();
          avatarOnScreen = screen.PixelAt(40, 250) == Colour(200, 30, 30) &&
                           screen.PixelAt(100, 540) == Colour(30, 200, 30) &&
                           screen.PixelAt(120, 562) == Colour(30, 30, 120) && screen.PixelAt(100, 150) == Colour(250, 180, 140);
        }
        captured = platform::RunAutomationCommand("capture " + std::string(::testing::TempDir()) + "card.png").rfind("ok", 0) == 0;
        platform::RunAutomationCommand("move 550 550");
        next();
        return true;
      case 7: platform::RunAutomationCommand("click 550 550"); next(); return true;
      case 8:
        if (SCREENMODE != ID_SCREENMODE_LOBBY) return wait < 500;
        modeEnd = SCREENMODE;
        for (int k = 0; k < 4; ++k) g_pSelectAccessary->m_ppManCloth[k] = nullptr;
        KindCount::mshirt = KindCount::mpant = KindCount::mshoes = 0;
        delete top;
        delete bottom;
        delete shoes;
        // The face is the dressing room's own: the lobby or the teardown frees it.
        return false;
      default: return false;
    }
  });
  for (const platform::TextRecord& r : records)
    if (r.text == "cardman" && r.x == 445 && r.y == 110) idOnScreen = true;
  EXPECT_GE(phase, 8);
  EXPECT_TRUE(idOnScreen);
  EXPECT_TRUE(avatarOnScreen);
  EXPECT_TRUE(captured);
  EXPECT_EQ(modeEnd, ID_SCREENMODE_LOBBY);
  // The server reads on its own thread: give the request a moment to arrive.
  for (int i = 0; i < 200 && server_.CountReceived(PKT_MY_INFO_REQUEST::ID) == 0; ++i) ::usleep(10000);
  EXPECT_GE(server_.CountReceived(PKT_MY_INFO_REQUEST::ID), 1);
}

}  // namespace
