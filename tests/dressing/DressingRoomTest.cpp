/*
 * Drives the dressing room inside a live client: tests build its clothes tables, place clicks, run
 * its page or frame handler, and compare the state, the back buffer and the log with expected
 * values. Garments come from two sources, basic ones read from a text file and owned ones looked
 * up in the catalogue, and share one 1-based list per kind with the basic ones first. The kind
 * counters set the list lengths, so they must be reset before the tables are built. The room, the
 * counters and the member's data are globals that keep their values between steps, so each test
 * sets up what it relies on.
 */
#include "frontend/CSelectAccessary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "common/SkrWriter.h"
#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectChar.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Surface.h"

namespace {

namespace K = KindCount;
using CSA = CSelectAccessary;

// Restarts the search one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counting adds to what is already in access, so a count or build that follows another without
// this reset would start from the earlier total.
void ResetCounters() { K::mshirt = K::mpant = K::mcombi = K::mshoes = K::wshirt = K::wpant = K::wcombi = K::wshoes = K::access = 0; }

// Replaces the owned list. Clearing the whole array first leaves a zero after the 14 bytes strncpy
// may copy, so each code ends inside its 15-byte field. The count is not checked against the
// array, so callers must pass a list that fits.
void Own(std::initializer_list<const char*> codes) {
  PI->MyItemCount = 0;
  std::memset(PI->MyItemCode, 0, sizeof PI->MyItemCode);
  for (const char* code : codes) std::strncpy(PI->MyItemCode[PI->MyItemCount++], code, 14);
}

platform::Surface& Back() { return g_pDD->m_pBackSurface->surface(); }

// True when the back buffer at (x, y) shows every non-key pixel of the picture's (0,0,w,h), from
// row `from` down (the rows above may lie under a piece drawn later).
bool Shows(const CBitmap* picture, int w, int h, int x, int y, int from = 0) {
  // A position with no garment gives a null picture, which counts as not shown; callers can
  // therefore pass the overlay of an unworn kind without checking it.
  if (!picture || !picture->m_pSurface) return false;
  platform::Surface& src = picture->m_pSurface->surface();
  // Pixels of this value are skipped because whatever lies beneath the garment shows through
  // there, and that is not the garment's to answer for.
  const std::uint16_t key = 0x001F;
  int compared = 0;
  for (int sy = from; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      const std::uint16_t p = src.PixelAt(sx, sy);
      if (p == key) continue;
      if (Back().PixelAt(x + sx, y + sy) != p) return false;
      ++compared;
    }
  // Without this, a picture made up only of key pixels, or a `from` at or below its last row,
  // would pass without a single comparison.
  return compared > 0;
}

// Builds the dressing room of a member of `sex` owning `codes`, as its first frame does.
void Build(int sex, std::initializer_list<const char*> codes) {
  // The old tables go first, before the sex and the counters change. The sex, face, owned codes
  // and zeroed counters must then be in place before the two initialisers, which read them to size
  // and fill the lists. The started flag is set by hand because no frame has run.
  g_pSelectAccessary->DeleteClothesResource();
  g_pSelectAccessary->InitializeValue();
  ResetCounters();
  g_iMySex = sex;
  PI->MyFace = 2;
  Own(codes);
  g_pSelectAccessary->InitializeResource();
  g_pSelectAccessary->InitializeFaceResource();
  g_pSelectAccessary->m_bStarted = 1;
}

// Sets the pointer along with the click, so hover and press agree. A handler that acts on the
// click sets g_iClickX to 0, so one call serves one press.
void Click(int x, int y) {
  g_iMouseX = g_iClickX = x;
  g_iMouseY = g_iClickY = y;
}

class DressingRoom : public LiveClient {
 protected:
  DressingRoom() { clockStart_ = 100000; }
  // The assertion returns only from this helper: a failed write marks the test as failed, but its
  // remaining lines still run.
  void WriteClothes(const std::string& text) {
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/clothesinfo.skr", text));
  }
};

// A member starts with 10 tops, 10 bottoms, 3 suits and 5 shoes of their own sex and none of the
// other; each owned code adds one by its first four letters. A woman with two Wshr codes thus has
// 12 tops, while a man with one has his basic 10 and a women's count of 1.
TEST_F(DressingRoom, CountItemsCountsKindsOfBothSexesAndTheAccessories) {
  struct Row {
    int sex;
    std::vector<const char*> codes;
    // The four places are tops, bottoms, suits and shoes. Codes with an unknown prefix or fewer
    // than four letters add nothing, yet a bare "Msho" is enough to raise men's shoes from 5 to 6.
    int m[4], w[4], access;
  };
  static const std::vector<Row> rows = {
      {1, {}, {10, 10, 3, 5}, {0, 0, 0, 0}, 0},
      {2, {"WshrBLOU0001", "WshrKNIT0001", "XdolBEAR0001"}, {0, 0, 0, 0}, {12, 10, 3, 5}, 1},
      {1, {"WshrBLOU0001"}, {10, 10, 3, 5}, {1, 0, 0, 0}, 0},
      {1, {"AbcdEFGH0001", "Ws", "", "XundWEAR0001", "McomSUIT0001", "Msho"}, {10, 10, 4, 6}, {0, 0, 0, 0}, 1},
      {2, {"Xjew1", "Xlea1", "Xcos1", "Xele1", "Xtel1", "Xdol1", "Xund1", "Wsho1", "Wpnt1", "Wcom1"}, {0, 0, 0, 0},
       {10, 11, 4, 6}, 7},
  };
  // The lambda given to Run captures nothing, so results pass through statics. They outlive the
  // test body, hence the clear before each use.
  static std::vector<std::string> failures;
  failures.clear();
  Run([](int) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      ResetCounters();
      g_iMySex = r.sex;
      PI->MyItemCount = 0;
      // strncpy fills the rest of its 14 bytes with zeros, so a short code such as "Ws" does not
      // keep the tail of the longer code that the previous row left in the same slot.
      for (const char* code : r.codes) std::strncpy(PI->MyItemCode[PI->MyItemCount++], code, 14);
      g_pSelectAccessary->CountItems();
      const int got[9] = {K::mshirt, K::mpant, K::mcombi, K::mshoes, K::wshirt, K::wpant, K::wcombi, K::wshoes, K::access};
      const int want[9] = {r.m[0], r.m[1], r.m[2], r.m[3], r.w[0], r.w[1], r.w[2], r.w[3], r.access};
      for (int c = 0; c < 9; ++c)
        if (got[c] != want[c]) failures.push_back("row " + std::to_string(i) + " counter " + std::to_string(c));
    }
    // access is not reset by a new count.
    g_pSelectAccessary->CountItems();
    // The last row's seven accessory codes are still in place, so the second count adds 7 to 7.
    if (K::access != 14) failures.push_back("access reset");
    return false;
  });
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  const std::string log = Log();
  EXPECT_NE(log.find("2 Item = WshrKNIT0001"), std::string::npos);
  EXPECT_NE(log.find("mshirt : 10, mpant = 10, mcombi = 3, mshoes = 5 access = 0"), std::string::npos);
  EXPECT_NE(log.find("wshirt : 12, wpant = 10, wcombi = 3, wshoes = 5 "), std::string::npos);
}

// The owned array holds 100 codes, so a count of 100000 is cut to 100 and gives 10 + 100 = 110
// tops. A negative count reads no codes and leaves the 10 basic ones.
TEST_F(DressingRoom, HostileOwnedListsAreCountedWithinTheirArrays) {
  static int shirts = 0, accessories = 0;
  static std::string longest;
  Run([](int) {
    ResetCounters();
    g_iMySex = 2;
    // Codes filling the whole field, without a terminator, and a count beyond the array.
    for (auto& code : PI->MyItemCode) std::memcpy(code, "WshrXXXXXXXXXXX", 15);
    PI->MyItemCount = 100000;
    g_pSelectAccessary->CountItems();
    shirts = K::wshirt;
    PI->MyItemCount = -7;
    ResetCounters();
    g_pSelectAccessary->CountItems();
    // With no accessory among the codes, the sum is the 10 basic tops alone; an owned code read in
    // spite of the negative count would raise it.
    accessories = K::access + K::wshirt;
    // Building with them: the tables hold at most the owned array past the basic clothes.
    g_pSelectAccessary->DeleteClothesResource();
    // The count is raised again after the -7 above. Build is not used here because it would
    // replace the unterminated codes with a fresh list.
    PI->MyItemCount = 100000;
    ResetCounters();
    g_pSelectAccessary->InitializeResource();
    g_pSelectAccessary->InitializeFaceResource();
    longest = std::to_string(g_pSelectAccessary->ListLength(CSA::KIND_TOP));
    g_pSelectAccessary->DeleteClothesResource();
    return false;
  });
  EXPECT_EQ(shirts, 110);
  EXPECT_EQ(accessories, 10);
  EXPECT_EQ(longest, "110");
  EXPECT_NE(Log().find("100 Item = WshrXXXXXXXXXXX"), std::string::npos);
}

// Each record is <code#name#price>, and the n-th record of a kind fills position n of that kind's
// list. For a man the Wshr and Xjew records are passed over, and the eleventh Mshr record has no
// basic slot left to fill.
TEST_F(DressingRoom, ReadsTheBasicRecordsOfTheMembersSexInFileOrder) {
  std::string text;
  for (int i = 1; i <= 11; ++i) text += "<MshrB" + std::to_string(i) + "#셔츠" + std::to_string(i) + "#" + std::to_string(i) + "00원>\n";
  text += "<WshrB1#여자 셔츠#1원>\n<XjewB1#반지#2원>\n<McomB1#정장하나#무료>\n";
  // 30 double-byte characters: 60 bytes, cut to 19 of them (38 bytes) to stay on a boundary.
  std::string name;
  for (int i = 0; i < 30; ++i) name += "가";
  // The price is single-byte text, so it is cut at the full 39 bytes, whereas the name stops at 38
  // because a 39th byte would be half a character.
  text += "<MpntB1#" + name + "#" + std::string(70, '9') + ">\n";
  WriteClothes(text);
  static std::vector<std::string> names, prices;
  static bool pictures = false, womanTables = true, noTwelfth = false;
  static int suits = 0;
  Run([](int) {
    Build(1, {});
    CSA* d = g_pSelectAccessary;
    names.clear();
    prices.clear();
    for (int p = 1; p <= 10; ++p) names.push_back(d->EntryName(CSA::KIND_TOP, p));
    names.push_back(d->EntryName(CSA::KIND_BOTTOM, 1));
    names.push_back(d->EntryName(CSA::KIND_BOTTOM, 2));
    prices.push_back(d->EntryPrice(CSA::KIND_TOP, 10));
    prices.push_back(d->EntryPrice(CSA::KIND_BOTTOM, 1));
    prices.push_back(d->EntryPrice(CSA::KIND_SUIT, 1));
    // Position 11 is past the list and shoes have no record in this file, so both must give no
    // picture. A basic garment's image number equals its position, hence 4 for position 4.
    pictures = d->Overlay(CSA::KIND_TOP, 10) && d->Overlay(CSA::KIND_TOP, 10)->m_pSurface &&
               d->Large(CSA::KIND_TOP, 10)->m_pSurface && !d->Overlay(CSA::KIND_TOP, 11) &&
               !d->Overlay(CSA::KIND_SHOES, 1) && d->ImageNumber(CSA::KIND_TOP, 4) == 4;
    womanTables = d->m_pszWomanClothName[0] || d->m_ppWomanCloth[0];
    noTwelfth = d->ListLength(CSA::KIND_TOP) == 10;
    // The list length comes from the counter and not from the records found: one suit record still
    // gives three positions, two of them empty.
    suits = d->ListLength(CSA::KIND_SUIT);
    d->DeleteClothesResource();
    return false;
  });
  // Stops here on a wrong size, since the checks below index names up to 11.
  ASSERT_EQ(names.size(), 12u);
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(names[p - 1], "셔츠" + std::to_string(p));
  EXPECT_EQ(names[10], name.substr(0, 38));
  EXPECT_EQ(names[11], "");
  EXPECT_EQ(prices[0], "1000원");
  EXPECT_EQ(prices[1], std::string(39, '9'));
  EXPECT_EQ(prices[2], "무료");
  EXPECT_TRUE(pictures);
  EXPECT_FALSE(womanTables);
  EXPECT_TRUE(noTwelfth);
  EXPECT_EQ(suits, 3);
  const std::string log = Log();
  EXPECT_NE(log.find("co3 = 0"), std::string::npos);
  EXPECT_NE(log.find("이미지 로딩 끝"), std::string::npos);
}

// A clothes file that is missing, or holds no garment of the member's sex, is noticed once naming
// the file; the entries stay empty and nothing can be put on.
TEST_F(DressingRoom, AMissingOrDamagedClothesFileIsNoticedAndLeavesTheBasicEntriesEmpty) {
  const std::string file = dir_ + "/TextFile/clothesinfo.skr";
  const struct {
    const char* text;  // nullptr: no file
    const char* notice;
  } rows[] = {
      {nullptr, "textfile\\clothesinfo.skr 파일을 열지 못했다\r\n"},
      {"<Mshr#남자 윗옷#무료><Xbad#??#0>", "textfile\\clothesinfo.skr에 데이타가 아무것도 없다\r\n"},
  };
  // The second file does hold a garment record, but a man's, while the member built below is a
  // woman; for her that is the same as a file without data, and it has its own notice.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.notice);
    // Makes the file absent for the first row and clears the previous one for the next; the result
    // is ignored because there may be nothing to remove.
    std::remove(file.c_str());
    if (row.text) WriteClothes(row.text);
    static std::vector<std::string> boxes;
    static bool empty = false, wearable = true;
    static int length = 0;
    Run([](int) {
      Build(2, {});
      CSA* d = g_pSelectAccessary;
      empty = std::string(d->EntryName(CSA::KIND_TOP, 1)).empty() && !d->Overlay(CSA::KIND_TOP, 1);
      wearable = d->IsWearable(CSA::KIND_SUIT, 1);
      length = d->ListLength(CSA::KIND_TOP);
      // Select on an empty entry puts nothing on.
      d->m_iState = CSA::STATE_PAGE;
      d->m_iCategory = CSA::CATEGORY_SUIT;
      Click(550, 470);
      d->RunCategoryPage();
      // Keeps an earlier true, so the check fails either if the entry is reported wearable or if
      // the select click puts it on.
      wearable = wearable || d->m_bSuitChosen;
      d->DeleteClothesResource();
      // Read after the click as well, so the single expected notice also shows that selecting an
      // empty entry raises no second one.
      boxes = Boxes();
      return false;
    });
    EXPECT_TRUE(empty);
    EXPECT_FALSE(wearable);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(boxes, std::vector<std::string>{row.notice});
  }
}

// An arrow moves one position and stops at 1 and at the list's length, which for a man without
// owned clothes is 10 tops, 3 suits or 5 shoes. Select and back both leave the page with the
// position unchanged.
TEST_F(DressingRoom, PageArrowsStopAtBothEndsAndSelectReturnsToTheWardrobe) {
  // Each row gives the category, the starting position, the click, and the expected position and
  // state. 503 is the open page and 502 the wardrobe. The last two rows start outside the list,
  // and 99 and -4 are pulled back to 10 and 1 without a button being pressed.
  struct Row {
    int category, from, x, y, to, state;
  };
  // Clothes pages: prev (309,261), next (578,261), select (505,463), back (505,492); shoes page:
  // prev (319,288), next (568,288), select (491,415), back (491,444).
  static const Row rows[] = {
      {1, 10, 600, 280, 10, 503}, {1, 1, 330, 280, 1, 503},  {1, 4, 600, 280, 5, 503},  {1, 4, 330, 280, 3, 503},
      {3, 3, 600, 280, 3, 503},   {3, 2, 362, 298, 1, 503},  {5, 5, 620, 300, 5, 503},  {5, 2, 320, 290, 1, 503},
      {5, 3, 600, 290, 4, 503},   {1, 2, 550, 470, 2, 502},  {1, 7, 550, 500, 7, 502},  {5, 4, 500, 420, 4, 502},
      {5, 4, 500, 450, 4, 502},   {1, 99, 700, 10, 10, 503}, {2, -4, 700, 10, 1, 503},
  };
  static std::vector<std::string> got;
  got.clear();
  Run([](int) {
    Build(1, {});
    CSA* d = g_pSelectAccessary;
    for (const Row& r : rows) {
      d->m_iState = CSA::STATE_PAGE;
      d->m_iCategory = r.category;
      // Positions are kept per category, and categories count from 1, so category c uses slot c -
      // 1.
      d->m_iPagePos[r.category - 1] = r.from;
      Click(r.x, r.y);
      d->RunCategoryPage();
      got.push_back(std::to_string(d->m_iPagePos[r.category - 1]) + "/" + std::to_string(d->m_iState) + "/" +
                    std::to_string(g_iClickX));
    }
    d->DeleteClothesResource();
    return false;
  });
  ASSERT_EQ(got.size(), std::size(rows));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Row& r = rows[i];
    // The point at x = 700 lies on no button, so that click must be left as it was; the other rows
    // hit a button, which uses the click up and zeroes it.
    const bool clicked = r.x != 700;
    EXPECT_EQ(got[i], std::to_string(r.to) + "/" + std::to_string(r.state) + "/" + (clicked ? "0" : "700")) << i;
  }
}

// Top and bottom exclude the suit: choosing a suit clears both, and choosing a top clears the suit
// without bringing the old bottom back. Shoes stay on through it all. Finishing needs a suit, or a
// top together with a bottom.
TEST_F(DressingRoom, ASuitTakesOffTopAndBottomAndATopTakesOffTheSuit) {
  static std::vector<std::string> steps;
  steps.clear();
  Run([](int) {
    Build(1, {});
    CSA* d = g_pSelectAccessary;
    // Opens the category's page at the wanted position and presses select. The shoes page has its
    // button elsewhere, so it needs its own click point.
    auto select = [d](int category, int position) {
      d->m_iState = CSA::STATE_PAGE;
      d->m_iCategory = category;
      d->m_iPagePos[category - 1] = position;
      Click(category == CSA::CATEGORY_SHOES ? 500 : 550, category == CSA::CATEGORY_SHOES ? 420 : 470);
      d->RunCategoryPage();
    };
    // Gives one letter per garment found on screen and a dash for one that is not. The back buffer
    // is wiped first, or garments from the previous drawing could still be found.
    auto avatar = [d] {
      g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
      d->DrawAvatar();
      std::string s;
      // A top's hem lies over the bottom's first rows, and trouser legs over the shoes' first rows.
      s += Shows(d->Overlay(CSA::KIND_TOP, d->m_iChosenTop), 200, 300, 33, 201) ? "T" : "-";
      // Skipping 90 rows starts the comparison at screen row 305 + 90 = 395; for the shoes below,
      // 45 rows skipped means row 499 + 45 = 544.
      s += Shows(d->Overlay(CSA::KIND_BOTTOM, d->m_iChosenBottom), 99, 251, 82, 305, 90) ? "B" : "-";
      s += Shows(d->Overlay(CSA::KIND_SUIT, d->m_iChosenSuit), 149, 356, 59, 199) ? "S" : "-";
      s += Shows(d->Overlay(CSA::KIND_SHOES, d->m_iChosenShoes), 72, 68, 99, 499, 45) ? "H" : "-";
      return s;
    };
    // Presses finish for one frame and returns the screen mode, then top, bottom, suit and shoes.
    // Mode 43 means the member went on to the card, 24 that the room stayed open.
    auto finish = [d] {
      SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
      Click(740, 570);
      d->Main();
      char s[96];
      std::snprintf(s, sizeof s, "%d:%d %d %d %d", SCREENMODE, PI->MyUp, PI->MyDown, PI->MyOne, PI->MyShoes);
      return std::string(s);
    };
    d->m_iState = CSA::STATE_HUB;
    select(CSA::CATEGORY_TOP, 4);
    select(CSA::CATEGORY_BOTTOM, 6);
    steps.push_back(avatar());
    select(CSA::CATEGORY_SHOES, 2);
    steps.push_back(avatar());
    select(CSA::CATEGORY_SUIT, 3);
    steps.push_back(avatar());
    steps.push_back(finish());
    d->m_iState = CSA::STATE_HUB;
    select(CSA::CATEGORY_TOP, 5);
    steps.push_back(avatar());
    // Clears the outfit stored by the first finish, so that "24:0 0 0 0" proves the refused one
    // wrote nothing.
    PI->MyUp = PI->MyDown = PI->MyOne = PI->MyShoes = 0;
    steps.push_back(finish());  // no bottom: nothing happens
    select(CSA::CATEGORY_BOTTOM, 9);
    steps.push_back(finish());
    steps.push_back(std::to_string(g_pProfileprint->m_iUp) + " " + std::to_string(g_pProfileprint->m_iDown) + " " +
                    std::to_string(g_pProfileprint->m_iOne) + " " + std::to_string(g_pProfileprint->m_iShoes));
    d->DeleteClothesResource();
    return false;
  });
  const std::vector<std::string> want = {"TB--", "TB-H", "--SH", "43:0 0 3 2", "T--H",
                                         "24:0 0 0 0", "43:5 9 0 2", "5 9 0 2"};
  EXPECT_EQ(steps, want);
  EXPECT_NE(Log().find("내가 지금 입고 있는 옷은 정장 3이고 신발 2이다, 상의 0 하의 0"), std::string::npos);
  EXPECT_NE(Log().find("프로필 옷은 상의 5이고 하의 9, 신발 2이다"), std::string::npos);
}

// Owned garments follow the ten basic ones, so the first owned top is position 11. A code the
// catalogue lacks still takes up a position, which is why there are 11 bottoms, but its entry
// stays empty and select refuses it.
TEST_F(DressingRoom, OwnedClothesComeFromTheCatalogueAndAnUnknownOneCannotBeWorn) {
  static std::vector<std::string> got;
  got.clear();
  Run([](int) {
    Build(2, {"WshrBLOU0001", "WpntNONE0001", "WshrKNIT0001", "XdolBEAR0001", "McomSUIT0001"});
    CSA* d = g_pSelectAccessary;
    got.push_back(std::to_string(K::wshirt) + " " + std::to_string(K::wpant) + " " + std::to_string(K::access) + " " +
                  std::to_string(K::mcombi));
    got.push_back(std::string(d->EntryName(CSA::KIND_TOP, 11)) + "|" + d->EntryPrice(CSA::KIND_TOP, 11) + "|" +
                  std::to_string(d->ImageNumber(CSA::KIND_TOP, 11)) + "|" + std::to_string(d->ImageNumber(CSA::KIND_TOP, 12)));
    got.push_back(std::string(d->EntryName(CSA::KIND_BOTTOM, 11)) + "|" + (d->IsWearable(CSA::KIND_BOTTOM, 11) ? "w" : "-"));
    // Wear the 12th top, the unknown bottom (refused), then a basic bottom, and shoes.
    d->m_iChosenTop = 12;
    d->m_bTopChosen = 1;
    d->m_iState = CSA::STATE_PAGE;
    d->m_iCategory = CSA::CATEGORY_BOTTOM;
    // Slot 1 belongs to bottoms, and position 11 is the owned one with no catalogue entry.
    d->m_iPagePos[1] = 11;
    Click(550, 470);
    d->RunCategoryPage();
    got.push_back(std::to_string(d->m_bBottomChosen));
    d->m_iChosenBottom = 3;
    d->m_bBottomChosen = 1;
    d->m_iChosenShoes = 1;
    d->m_bShoesChosen = 1;
    SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
    Click(740, 570);
    d->Main();
    // Two numberings meet here: the member's data takes the image number while the card's screen
    // takes the list position. The twelfth top has image 13, so the values are 13 and 12; for
    // basic bottom 3 the two agree.
    got.push_back(std::to_string(SCREENMODE) + " " + std::to_string(PI->MyUp) + " " +
                  std::to_string(g_pProfileprint->m_iUp) + " " + std::to_string(PI->MyDown));
    d->DeleteClothesResource();
    // A catalogue image number that names no picture leaves the entry empty.
    const int e = g_pItemList->FindItemIndex("WshrBLOU0001");
    const int saved = g_pItemList->m_iImageNo[e];
    g_pItemList->m_iImageNo[e] = -3;
    Build(2, {"WshrBLOU0001"});
    got.push_back(std::string(d->EntryName(CSA::KIND_TOP, 11)) + "|" + (d->IsWearable(CSA::KIND_TOP, 11) ? "w" : "-"));
    // The catalogue is shared, so its entry is put back once Build has read the altered number.
    g_pItemList->m_iImageNo[e] = saved;
    d->DeleteClothesResource();
    return false;
  });
  const std::vector<std::string> want = {"12 11 1 1", "레이스 블라우스|5000원|11|13", "|-", "0", "43 13 12 3", "|-"};
  EXPECT_EQ(got, want);
}

// Freeing must go by what was allocated, not by the current counters or sex: the men's tables have
// to be released although the sex now says woman and the counters no longer match their sizes.
TEST_F(DressingRoom, FreeingTwiceFreesOnceWhateverTheCountersAndSexBecame) {
  static int after = -1;
  Run([](int) {
    Build(1, {"MshrCASU0001", "MshrCASU0002"});
    // The lobby and the shop may change these before the tables are freed.
    K::mshirt = 1;
    K::mshoes = 300;
    g_iMySex = 2;
    g_pSelectAccessary->DeleteClothesResource();
    g_pSelectAccessary->DeleteClothesResource();
    // The sum is 0 only if the loaded flag, the face picture and the men's top table are all
    // cleared; the starting -1 fails the test if this line is never reached.
    after = g_pSelectAccessary->m_bClothesLoaded + (g_pSelectAccessary->m_pFace != nullptr) +
            (g_pSelectAccessary->m_ppManCloth[0] != nullptr);
    return false;
  });
  EXPECT_EQ(after, 0);
  // Build also calls the release before anything is loaded, so of three calls only the one that
  // finds tables may log a start.
  EXPECT_EQ(Count(Log(), "CSelectAccessary - DeleteClothesResource - Start"), 1);
}

// Unlike the tests that use Build, this one leaves the started flag alone and lets Main do the
// first frame's work itself.
TEST_F(DressingRoom, TheRoomOpensDressesAndGoesOnToTheCardOrBackToFaceSelection) {
  static std::vector<std::string> got;
  got.clear();
  Run([](int) {
    CSA* d = g_pSelectAccessary;
    g_iMySex = 1;
    PI->MyFace = 3;
    ResetCounters();
    Own({});
    d->InitializeValue();
    d->InitializeResource();
    SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
    g_iMouseX = g_iMouseY = 5;
    // The door is still opening after 41 frames, in state 501 at step 41; the next frame changes
    // to the wardrobe, state 502, and shows the info box.
    for (int i = 0; i < 41; ++i) d->Main();
    got.push_back(std::to_string(d->m_iState) + " " + std::to_string(d->m_iDoorStep));
    d->Main();
    got.push_back(std::to_string(d->m_iState) + " " + std::to_string(d->m_bInfoBox));
    // Leave while the wardrobe shows, and come back: the tables stay.
    auto* tops = d->m_pszManClothName[0];
    // Set beforehand so the reset can be seen: going back to face selection, mode 23, must clear
    // both this flag and the chosen face, and note that the room was left.
    g_pSelectChar->m_bFaceChosen = 1;
    Click(650, 570);
    d->Main();
    got.push_back(std::to_string(SCREENMODE) + " " + std::to_string(PI->MyFace) + " " +
                  std::to_string(g_pSelectChar->m_bFaceChosen) + " " + std::to_string(d->m_bReturned));
    // Stands for another face picked in between; the log must then name the picture of face 4,
    // although the clothes tables are kept.
    PI->MyFace = 4;
    SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
    g_iMouseX = g_iMouseY = 5;
    d->Main();
    // The same pointer as before leaving means the name table was neither freed nor allocated
    // again.
    got.push_back(d->m_pszManClothName[0] == tops ? "kept" : "rebuilt");
    // The suits compartment, select, the shoes compartment, next, select, finish.
    for (auto [x, y] : {std::pair{600, 100}, {550, 470}, {600, 470}, {600, 300}, {500, 420}}) {
      Click(x, y);
      // One frame per click, because a second Click would overwrite one not yet handled.
      d->Main();
    }
    Click(740, 570);
    d->Main();
    got.push_back(std::to_string(SCREENMODE) + " " + std::to_string(PI->MyOne) + " " + std::to_string(PI->MyShoes));
    d->DeleteClothesResource();
    return false;
  });
  const std::vector<std::string> want = {"501 41", "502 1", "23 0 0 1", "kept", "43 1 2"};
  EXPECT_EQ(got, want);
  const std::string log = Log();
  EXPECT_EQ(Count(log, "** 내가 옷장으로 다시 돌아왔니 **"), 1);
  EXPECT_NE(log.find("옷장에서  나의 얼굴번호 4이고 경로명은 Images\\Face\\Man\\Face4\\Clothes4.pic이다"), std::string::npos);
}

// The first group of digits tells whether suit, top, bottom and shoes were taken over, the second
// gives the page positions of tops, suits and shoes. Numbers outside a list, such as top 500 or
// shoes 9, are dropped and their page stays at 1.
TEST_F(DressingRoom, ThePreselectionFromTheCardIsCheckedAgainstTheLists) {
  static std::vector<std::string> got;
  got.clear();
  Run([](int) {
    CSA* d = g_pSelectAccessary;
    // Bottom 2 is offered each time but taken only in the second case, where the suit number is 0.
    // Suit 2 rules it out, and so does -1, which is itself refused and leaves nothing chosen but
    // the page positions at 1.
    for (auto [one, up, shoes] : {std::tuple{2, 0, 4}, {0, 500, 3}, {-1, 0, 9}}) {
      g_pProfileprint->m_iOne = one;
      g_pProfileprint->m_iUp = up;
      g_pProfileprint->m_iDown = 2;
      g_pProfileprint->m_iShoes = shoes;
      // Has to be raised before each Build, which acts on it and lowers it again; the last digit
      // of each result checks that.
      g_pLobby->m_bToWardrobe = 1;
      Build(1, {});
      got.push_back(std::to_string(d->m_bSuitChosen) + std::to_string(d->m_bTopChosen) +
                    std::to_string(d->m_bBottomChosen) + std::to_string(d->m_bShoesChosen) + " " +
                    std::to_string(d->m_iPagePos[0]) + std::to_string(d->m_iPagePos[2]) +
                    std::to_string(d->m_iPagePos[4]) + " " + std::to_string(g_pLobby->m_bToWardrobe));
    }
    d->DeleteClothesResource();
    return false;
  });
  const std::vector<std::string> want = {"1001 124 0", "0011 113 0", "0000 111 0"};
  EXPECT_EQ(got, want);
}

}  // namespace
