// The shopping mall's screen inside the whole client: entry from the lobby, the four lists, the
// composed frame on the visible surface, the assistant, and the two ways back to the lobby.
#include "MallTestSupport.h"

#include <algorithm>
#include <climits>

#include "core/Script.h"
#include "platform/DirectDraw.h"

namespace {

using namespace malltest;

// One catalogue record.
std::string Record(const std::string& code, const std::string& name, const std::string& group, int price,
                   const std::string& image) {
  return "<" + code + "#" + name + "#" + group + "#" + std::to_string(price) + "#" + name + " 설명#" + image + "#1>\r\n";
}

class MallScreen : public Mall {
 protected:
  // Two shirts of one group, a ring, a kind without a label, 25 dolls of one group and a third
  // shirt whose group prefix comes back after the others; three new items, one of them unknown.
  void WriteFixtureCatalogue() {
    std::string text = Record("MshrTEST00001", "셔츠 하나", "셔츠", 1000, "Mshr011.pic") +
                       Record("MshrTEST00002", "셔츠 둘", "셔츠", 2000, "Mshr012.pic") +
                       Record("XjewTEST00001", "반지", "반지류", 3000, "Xjew002.pic") +
                       Record("QqqqTEST00001", "이상한 물건", "라벨 없음", 100, "Xdol001.pic");
    for (int i = 1; i <= 25; ++i)
      text += Record("XdolMANY" + std::to_string(10000 + i).substr(1), "인형 " + std::to_string(i), "인형 모음", 500,
                     "Xdol001.pic");
    text += Record("MshrTEST00003", "셔츠 셋", "셔츠", 3000, "Mshr013.pic");
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/listbox_item2.skr", text));
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/newitem.skr", "<XjewTEST00001>\r\n<NotInCatalog1>\r\n<MshrTEST00003#x>\r\n"));
  }
};

TEST_F(MallScreen, TheFourListsShowTheOwnedNewAndCatalogueItems) {
  WriteFixtureCatalogue();
  Member({"MshrTEST00002", "Unknown000001", "XdolMANY0025"}, 1000);
  RunInMall([] {
    ASSERT_EQ(g_pShoppingmall->m_iState, SHOP_STATE_INIT);
    Frames(2);
    ASSERT_TRUE(g_pShoppingmall->HasListBoxes());
    Shoppingmall* m = g_pShoppingmall;
    // Geometry and identity of the four lists, all children of the main window.
    const struct {
      HWND list;
      int id;
      RECT at;
    } lists[] = {{m->m_hMyItemList, 11, {20, 166, 148, 320}},
                 {m->m_hNewItemList, 12, {164, 166, 292, 320}},
                 {m->m_hCategoryList, 13, {20, 355, 148, 574}},
                 {m->m_hGroupItemList, 14, {164, 355, 292, 574}}};
    for (const auto& l : lists) {
      SCOPED_TRACE(l.id);
      RECT r{};
      GetWindowRect(l.list, &r);
      EXPECT_EQ(GetParent(l.list), g_hWnd);
      EXPECT_EQ(GetDlgCtrlID(l.list), l.id);
      EXPECT_EQ(r.left, l.at.left);
      EXPECT_EQ(r.top, l.at.top);
      EXPECT_EQ(r.right, l.at.right);
      EXPECT_EQ(r.bottom, l.at.bottom);
      EXPECT_EQ(SendMessage(l.list, LB_GETITEMHEIGHT, 0, 0), SendMessage(l.list, LB_GETCOUNT, 0, 0) ? 14 : LB_ERR);
    }
    // An owned or new code the catalogue lacks is listed under the catalogue's first item.
    EXPECT_EQ(Names(m->m_hMyItemList), (std::vector<std::string>{"셔츠 둘", "셔츠 하나", "인형 25"}));
    EXPECT_EQ(Names(m->m_hNewItemList), (std::vector<std::string>{"반지", "셔츠 하나", "셔츠 셋"}));
    EXPECT_EQ(Texts(m->m_hCategoryList),
              (std::vector<std::string>{"[남상의]셔츠", "[악세사리]반지류", "라벨 없음", "[팬시류]인형 모음", "[남상의]셔츠"}));
    EXPECT_EQ(SendMessage(m->m_hGroupItemList, LB_GETCOUNT, 0, 0), 0);
    // The first owned item shows at once.
    EXPECT_EQ(m->m_iActiveList, SHOP_LIST_MY_ITEMS);
    EXPECT_EQ(m->m_iSelectIndex, Index("MshrTEST00002"));

    // A category of 25 items lists its first 20 and shows the first of them at once.
    ClickLine(m->m_hCategoryList, 3);
    Frame();
    std::vector<std::string> dolls;
    for (int i = 1; i <= 20; ++i) dolls.push_back("인형 " + std::to_string(i));
    EXPECT_EQ(Names(m->m_hGroupItemList), dolls);
    EXPECT_EQ(m->m_iActiveList, SHOP_LIST_GROUP_ITEMS);
    EXPECT_EQ(m->m_iSelectIndex, Index("XdolMANY0001"));
    // The last line, reached from the keyboard, is the twentieth item.
    ClickLine(m->m_hGroupItemList, 0);
    platform::InjectKey(VK_END, true);
    platform::InjectKey(VK_END, false);
    Pump();
    Frame();
    EXPECT_EQ(m->m_iGroupItemLine, 19);
    EXPECT_EQ(m->m_iSelectIndex, Index("XdolMANY0020"));
    // A category whose prefix came back is a group of its own.
    ClickLine(m->m_hCategoryList, 4);
    Frame();
    EXPECT_EQ(Names(m->m_hGroupItemList), std::vector<std::string>{"셔츠 셋"});

    ClickLine(m->m_hNewItemList, 1);
    Frame();
    EXPECT_EQ(m->m_iActiveList, SHOP_LIST_NEW_ITEMS);
    EXPECT_EQ(m->m_iSelectIndex, 0);
    // A list answering "no line" changes nothing: the shown item stays loaded.
    SendMessage(g_hWnd, WM_COMMAND, MAKEWPARAM(12, LBN_SELCHANGE), reinterpret_cast<LPARAM>(m->m_hNewItemList));
    EXPECT_EQ(m->m_iNewItemLine, 1);
    EXPECT_EQ(m->m_bItemPictureLoaded, 1);
    // A line number its list no longer holds shows nothing rather than reading past the table.
    m->m_iNewItemLine = 7;
    m->m_bItemPictureLoaded = 0;
    Frame();
    EXPECT_EQ(m->m_bItemPictureLoaded, 0);
  });
}

TEST_F(MallScreen, AClickedLineIsHighlightedWhileItsListHasTheFocus) {
  WriteFixtureCatalogue();
  Member({"MshrTEST00002", "MshrTEST00001"}, 1000);
  RunInMall([] {
    Frame();
    Shoppingmall* m = g_pShoppingmall;
    const RECT line1 = {20, 180, 148, 194};
    const COLORREF highlight = RGB(88, 119, 233), owned = RGB(14, 154, 31);
    const int reloads = [] {
      int n = 0;
      for (int i = 0; i < 2; ++i) {
        ClickLine(g_pShoppingmall->m_hMyItemList, 1);
        n += g_pShoppingmall->m_bItemPictureLoaded == 0;
        Frame();
      }
      return n;
    }();
    // The same line twice: each click is a change and reloads the picture.
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(m->m_iMyItemLine, 1);
    EXPECT_EQ(SendMessage(m->m_hMyItemList, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_GT(CountColour(Visible(), line1, highlight), 0);
    EXPECT_EQ(CountColour(Visible(), line1, owned), 0);
    // Another list takes the focus; the first line goes back to its colour.
    ClickLine(m->m_hNewItemList, 0);
    Frame();
    EXPECT_EQ(CountColour(Visible(), line1, highlight), 0);
    EXPECT_GT(CountColour(Visible(), line1, owned), 0);
    EXPECT_GE(Plays("ClickItem.wav"), 3);

    // While a confirm panel is up a line click only sounds.
    MoveTo(340, 560);
    ClickAt(340, 560);
    Frame();
    ASSERT_EQ(m->m_bConfirmOpen, 1);
    const int sounds = Plays("ClickItem.wav");
    const int shown = m->m_iSelectIndex;
    ClickLine(m->m_hMyItemList, 0);
    Frame();
    EXPECT_EQ(Plays("ClickItem.wav"), sounds + 1);
    EXPECT_EQ(m->m_iActiveList, SHOP_LIST_NEW_ITEMS);
    EXPECT_EQ(m->m_iSelectIndex, shown);
    EXPECT_EQ(m->m_bItemPictureLoaded, 1);
  });
}

TEST_F(MallScreen, TheFrameShowsThroughBlueOntoTheVisibleSurface) {
  Member({"MshoSHOE0001"}, 1234567890);
  RunInMall([] {
    const int cursorBefore = platform::CursorShowCount();
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    EXPECT_EQ(platform::CursorShowCount(), cursorBefore + 1);
    // The shop's sign and the item panel's frame of the background; the lists' colour where the
    // composed frame stays blue.
    EXPECT_TRUE(Shows(m->m_pBack, RECT{222, 22, 578, 92}, 222, 22, &Visible()));
    EXPECT_TRUE(Shows(m->m_pBack, RECT{604, 126, 792, 180}, 604, 126, &Visible()));
    EXPECT_EQ(Frame16().PixelAt(100, 300), 0x001F);
    EXPECT_EQ(Visible().PixelAt(100, 300), cardtest::Colour(229, 255, 226));
    EXPECT_EQ(Frame16().PixelAt(250, 560), 0x001F);
    // The first owned item, its group and list price in the panel.
    EXPECT_TRUE(Shows(m->m_pItemPicture, RECT{0, 0, 153, 199}, 616, 186, &Visible()));
    EXPECT_GT(CountColour(Visible(), RECT{663, 457, 780, 473}, RGB(60, 81, 134)), 0);
    EXPECT_GT(CountColour(Visible(), RECT{663, 481, 780, 497}, RGB(60, 81, 134)), 0);
    EXPECT_GT(CountColour(Visible(), RECT{610, 510, 776, 575}, RGB(60, 81, 134)), 0);
    // The assistant with her welcome in the balloon.
    EXPECT_TRUE(Shows(m->m_pGirl, RECT{0, 0, 123, 119}, 474, 223, &Visible()));
    EXPECT_TRUE(IsLine("in", Balloon())) << Balloon();
    EXPECT_TRUE(Shows(m->m_pBuySell, RECT{298, 0, 470, 20}, 300, 212, &Visible()));
    EXPECT_GT(CountColour(Visible(), RECT{308, 235, 467, 310}, RGB(255, 255, 255)), 0);

    // Money in full, ten digits; the lowest negative value with its sign; zero as one digit.
    const struct {
      std::int32_t money;
      const char* shown;  // '-' is the cell after the nine
    } cases[] = {{1234567890, "1234567890"}, {INT_MIN, "-2147483648"}, {0, "0"}, {-5, "-5"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.money);
      PI->MyMoney = c.money;
      Frame();
      const std::string digits = c.shown;
      for (std::size_t k = 0; k < digits.size(); ++k) {
        const int cell = digits[k] == '-' ? 10 : digits[k] - '0';
        EXPECT_TRUE(Shows(m->m_pButton, RECT{cell * 12, 158, cell * 12 + 12, 174}, 386 + 12 * static_cast<int>(k), 501,
                          &Visible()))
            << k;
      }
      // Nothing after the last digit but the purse.
      const int end = 386 + 12 * static_cast<int>(digits.size());
      if (end < 518) {
        EXPECT_TRUE(Shows(m->m_pBack, RECT{end, 501, 518, 517}, end, 501, &Visible()));
      }
    }
  });
}

TEST_F(MallScreen, AdvertsAndTheAssistantMoveOnTheirClocks) {
  Member({}, 500);
  RunInMall([] {
    Frame();
    Shoppingmall* m = g_pShoppingmall;
    // The first frame of a visit already moves both rows on.
    Frame();
    EXPECT_EQ(m->m_iAdvertIndex1, 1);
    EXPECT_EQ(m->m_iAdvertIndex2, 1);
    EXPECT_FALSE(m->m_bItemPictureLoaded) << "no owned item to show";
    bool together = true, shown = true;
    for (int step = 2; step <= 11; ++step) {
      platform::AdvanceManualClock(1501);
      Frame();
      together = together && m->m_iAdvertIndex1 == step % 10 && m->m_iAdvertIndex2 == step % 10;
      shown = shown && Shows(m->m_ppAdvert1[m->m_iAdvertIndex1], RECT{0, 0, 188, 77}, 18, 18, &Visible()) &&
              Shows(m->m_ppAdvert2[m->m_iAdvertIndex2], RECT{0, 0, 188, 77}, 594, 18, &Visible());
    }
    EXPECT_TRUE(together);
    EXPECT_TRUE(shown);
    // Blinking: open eyes for four frames of 200 ms, closed on the fifth.
    std::vector<int> rows;
    for (int i = 0; i < 10; ++i) {
      platform::AdvanceManualClock(201);
      Frame();
      for (int row = 0; row < 4; ++row)
        if (Shows(m->m_pGirl, RECT{0, row * 119, 123, row * 119 + 119}, 474, 223, &Visible())) rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 10u);
    std::vector<int> closed;
    for (int i = 0; i < 10; ++i)
      if (rows[static_cast<std::size_t>(i)] == 2) closed.push_back(i);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[1] - closed[0], 5);
    // The welcome has gone by now; the balloon's place shows the shop again.
    EXPECT_EQ(Balloon(), "");
    EXPECT_TRUE(Shows(m->m_pBack, RECT{300, 212, 472, 331}, 300, 212, &Visible()));
  });
}

TEST_F(MallScreen, TheExitButtonSaysGoodbyeAndFreesTheMallForTheLobby) {
  Member({"MshoSHOE0001"}, 500);
  RunInMall([] {
    const int cursorBefore = platform::CursorShowCount();
    Frame();
    Shoppingmall* m = g_pShoppingmall;
    // One hover sound each time the pointer enters a button; sell and order count as one.
    const int before = Plays("OverButton.wav");
    for (auto [x, y] : {std::pair{340, 560}, {420, 560}, {490, 560}, {560, 560}, {700, 300}, {560, 560}, {560, 565}}) {
      MoveTo(x, y);
      Frame();
    }
    EXPECT_EQ(Plays("OverButton.wav"), before + 4);
    // The exit button's hover cell under the pointer.
    EXPECT_TRUE(Shows(m->m_pButton, RECT{250, 0, 333, 78}, 519, 522, &Visible()));

    const HWND lists[4] = {m->m_hMyItemList, m->m_hNewItemList, m->m_hCategoryList, m->m_hGroupItemList};
    const int clicks = Plays("ClickButton.wav");
    ClickAt(560, 560);
    Frame();
    EXPECT_EQ(Plays("ClickButton.wav"), clicks + 1);
    EXPECT_EQ(m->m_iState, SHOP_STATE_LEAVE);
    EXPECT_TRUE(IsLine("out", Balloon())) << Balloon();
    Frame();
    EXPECT_EQ(SCREENMODE, ID_SCREENMODE_LOBBY);
    EXPECT_FALSE(m->HasListBoxes());
    for (HWND list : lists) EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(m->m_pBack, nullptr);
    EXPECT_EQ(m->m_pSurface, nullptr);
    EXPECT_EQ(platform::CursorShowCount(), cursorBefore);
  });
  const std::string log = Log();
  for (const char* line : {"쇼핑몰 초기화", " ## 쇼핑몰 이미지 로딩시작 ##", " ## 쇼핑몰 이미지 로딩끝 ##",
                           "쇼핑몰 메인 이미지 삭제 전", " ### 쇼핑몰 이미지 삭제 완료 ###", "쇼핑몰 메인 이미지 삭제 완료후 로비로 가장",
                           "새로운 아이템정보를 변수초기화완료 m_iMakerListCount = 7"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(MallScreen, AComposingSurfaceThatCannotBeMadeSendsTheMemberBackToTheLobby) {
  Member({}, 500);
  RunInMall([] {
    ASSERT_EQ(g_pShoppingmall->m_iState, SHOP_STATE_INIT);
    const int cursorBefore = platform::CursorShowCount();
    platform::FailNextOffscreenSurfaces(1);
    Frame();
    platform::FailNextOffscreenSurfaces(0);
    Shoppingmall* m = g_pShoppingmall;
    ASSERT_GE(platform::RecordedMessageBoxCount(), 1);
    EXPECT_STREQ(platform::RecordedMessageBox(platform::RecordedMessageBoxCount() - 1).text,
                 "쇼핑몰 화면을 만들지 못해서 로비로 돌아갑니다.\r\n");
    EXPECT_EQ(SCREENMODE, ID_SCREENMODE_LOBBY);
    EXPECT_FALSE(m->HasListBoxes());
    EXPECT_EQ(m->m_pBack, nullptr);
    EXPECT_EQ(m->m_pSurface, nullptr);
    EXPECT_EQ(platform::CursorShowCount(), cursorBefore);
  });
}

}  // namespace

namespace {

using namespace malltest;

class MallData : public LiveClient {};

// The data set holds what the mall loads: a picture for every catalogue item, new items the
// catalogue knows, every balloon number of every kind, and a background blue exactly where the
// lists show through.
TEST_F(MallData, EveryPictureAndLineTheMallLoadsExists) {
  Run([](int n) {
    if (n < 2) return true;
    for (int i = 0; i < g_pItemList->m_iItemCount; ++i) {
      SCOPED_TRACE(g_pItemList->m_szImage[i]);
      CBitmap picture(g_pDD->m_pDD4, (std::string("Images\\Clothes\\") + g_pItemList->m_szImage[i]).c_str());
      if (!picture.m_pSurface) {
        ADD_FAILURE() << "missing";
        continue;
      }
      EXPECT_EQ(picture.m_pSurface->surface().Width(), 153);
      EXPECT_EQ(picture.m_pSurface->surface().Height(), 199);
    }
    Script newItems("textfile\\newitem.skr");
    EXPECT_GT(newItems.CountRecords(), 0);
    for (int r = 1; r <= newItems.CountRecords(); ++r) EXPECT_GE(Index(newItems.GetString(r, 1)), 0) << r;
    Script ment("textfile\\smmcment.skr");
    for (const char* kind : {"in", "buy", "sell", "out", "lack", "apply"}) {
      std::vector<int> numbers;
      for (int r = 1; r <= ment.CountRecords(); ++r) {
        if (std::string(ment.GetString(r, 1)) != kind) continue;
        numbers.push_back(ment.GetInt(r, 2));
        EXPECT_LE(std::strlen(ment.GetString(r, 3)), 99u) << kind << " " << numbers.back();
      }
      std::sort(numbers.begin(), numbers.end());
      std::vector<int> all(20);
      for (int i = 0; i < 20; ++i) all[static_cast<std::size_t>(i)] = i + 1;
      EXPECT_EQ(numbers, all) << kind;
    }
    CBitmap back(g_pDD->m_pDD4, "Images\\shoppingmall\\sm_back.pic");
    platform::Surface& b = back.m_pSurface->surface();
    const RECT lists[4] = {{20, 166, 148, 320}, {164, 166, 292, 320}, {20, 355, 148, 574}, {164, 355, 292, 574}};
    int blue = 0, listArea = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const bool inList = std::any_of(std::begin(lists), std::end(lists), [&](const RECT& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
        blue += b.PixelAt(x, y) == cardtest::Blue();
        listArea += inList && b.PixelAt(x, y) == cardtest::Blue();
      }
    EXPECT_EQ(listArea, 2 * 128 * 154 + 2 * 128 * 219);
    EXPECT_EQ(blue, listArea);
    return false;
  });
}

}  // namespace
