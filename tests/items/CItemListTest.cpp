/*
 * Drives the item catalogue from script file to lookup and display. Records are encoded into a
 * scratch data directory, ReadItemScript spreads them over parallel arrays that share one index
 * per item, and the tests then look up codes, number groups and fill list windows from those
 * arrays. Notices, list lines and the log are gathered in shared places that have to be cleared or
 * closed at the right moment. One last test reads the program's own data set and checks rules that
 * the rest of the game's data must keep.
 */
#include "frontend/CItemList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ItemTestSupport.h"
#include "core/Globals.h"
#include "frontend/Shoppingmall.h"

namespace {

using itemtest::Record;

// Fixture that points the process-wide data directory, log and notice handler at a scratch folder
// and puts them back afterwards. A test writes its catalogue with WriteCatalogue before calling
// ReadItemScript.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    itemtest::g_notices.clear();
    Script::SetNoticeHandler(itemtest::RecordNotice);
    platform::ResetWindowing();
    platform::SetDataDirectory(m_dir.Path());
    // Any file in TextFile will do; it is there so the folder exists when the log is opened in it.
    m_dir.Write("TextFile/.keep", "");
    g_Log.Open("textfile\\TV.log");
    m_list = std::make_unique<CItemList>();
  }
  void TearDown() override {
    // Closed first, while the scratch folder that holds the log still exists; m_dir goes only
    // after TearDown.
    g_Log.Close();
    delete g_pShoppingmall;
    // Cleared after the delete so that later tests do not see a dangling shop. For tests that made
    // none, the delete acts on null and does nothing.
    g_pShoppingmall = nullptr;
    platform::ResetWindowing();
    platform::SetDataDirectory("");
    Script::SetNoticeHandler(nullptr);
  }
  void WriteCatalogue(const std::string& cp949) { m_dir.Write("TextFile/listbox_item2.skr", tools::EncodeSkr(cp949)); }
  // Closes the log so that its lines are on disk before they are read. Call it after the actions
  // whose messages are wanted.
  std::vector<std::string> Log() {
    g_Log.Close();
    return itemtest::SplitLog(m_dir / "TextFile/TV.log");
  }

  TempDir m_dir;
  std::unique_ptr<CItemList> m_list;
};

TEST_F(CatalogueTest, EveryFieldOfEveryRecordLandsInItsEntry) {
  WriteCatalogue(Record("MshrCASU0001", "체크 남방", "캐주얼 셔츠", 4000, "시원한 남방", "Mshr011.pic", 11) +
                 Record("Xund00001001", "커플 속옷", "속옷", 15000, "세트", "Xund001.pic", 1));
  m_list->ReadItemScript();
  ASSERT_EQ(m_list->m_iItemCount, 2);
  EXPECT_STREQ(m_list->m_szCode[0], "MshrCASU0001");
  EXPECT_STREQ(m_list->m_szName[0], "체크 남방");
  EXPECT_STREQ(m_list->m_szGroupName[0], "캐주얼 셔츠");
  EXPECT_EQ(m_list->m_iPrice[0], 4000);
  EXPECT_STREQ(m_list->m_szText[0], "시원한 남방");
  EXPECT_STREQ(m_list->m_szImage[0], "Mshr011.pic");
  EXPECT_EQ(m_list->m_iImageNo[0], 11);
  EXPECT_EQ(m_list->m_bValid[0], 1);
  EXPECT_STREQ(m_list->m_szCode[1], "Xund00001001");
  EXPECT_EQ(m_list->m_iPrice[1], 15000);
  EXPECT_EQ(m_list->m_bValid[1], 1);
  // The first entry past the last record must read as unused: not valid, and with -1 as its group,
  // since 0 is a real group number.
  EXPECT_EQ(m_list->m_bValid[2], 0);
  EXPECT_EQ(m_list->m_iGroup[2], -1);
  const auto log = Log();
  EXPECT_EQ(itemtest::CountContaining(log, "상품 정보를 읽기전"), 1);
  EXPECT_EQ(itemtest::CountContaining(log, "상품 정보를 변수초기화완료"), 1);
  // The word looked for is part of the message logged when a field is cut, so none of these fields
  // was too long.
  EXPECT_EQ(itemtest::CountContaining(log, "잘렸다"), 0);
}

TEST_F(CatalogueTest, MalformedRecordsAreCutToTheirEntriesAndLogged) {
  const std::string longName(40, 'N');       // entry holds 29
  const std::string longText(200, 'T');      // entry holds 134
  const std::string longImage(90, 'I');      // entry holds 69
  // Korean name of 15 syllables (30 bytes): the cut keeps 14 whole syllables.
  const std::string korean = "가나다라마바사아자차카타파하가";
  // The expected lengths are what is left after the cut. The 17-character code keeps 14, and the
  // Korean name fills 28 of its 29 bytes because the last byte would hold half a syllable. Numbers
  // are not limited: -20 and 999999 come through as written.
  const struct {
    std::string record;
    const char* code;
    std::size_t nameLength;
    std::size_t textLength;
    std::size_t imageLength;
    int price;
    int imageNo;
  } cases[] = {
      {Record("MpntJEAN000123456", longName, "g", 5, longText, longImage, 3), "MpntJEAN000123", 29, 134, 69, 5, 3},
      {Record("Wshr1", korean, "g", 7, "t", "i", 2), "Wshr1", 28, 1, 1, 7, 2},
      {Record("Xdol00001001", "n", "g", -20, "t", "i", 999999), "Xdol00001001", 1, 1, 1, -20, 999999},
      // Fields missing in the last records, where no later "#" follows: empty texts and zeros.
      {"<Xele00001001#only a name>\r\n", "Xele00001001", 11, 0, 0, 0, 0},
      {"<>\r\n", "", 0, 0, 0, 0, 0},
  };
  std::string all;
  for (const auto& c : cases) all += c.record;
  WriteCatalogue(all);
  m_list->ReadItemScript();
  // An empty record still takes up an entry, so the count matches the number of records written.
  ASSERT_EQ(m_list->m_iItemCount, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(m_list->m_szCode[i], cases[i].code);
    EXPECT_EQ(std::strlen(m_list->m_szName[i]), cases[i].nameLength);
    EXPECT_EQ(std::strlen(m_list->m_szText[i]), cases[i].textLength);
    EXPECT_EQ(std::strlen(m_list->m_szImage[i]), cases[i].imageLength);
    EXPECT_EQ(m_list->m_iPrice[i], cases[i].price);
    EXPECT_EQ(m_list->m_iImageNo[i], cases[i].imageNo);
  }
  const auto log = Log();
  // Record 1: code, name, text, image; record 2: the name.
  EXPECT_EQ(itemtest::CountContaining(log, "잘렸다"), 5);
  // Records and fields are counted from 1 in the message, so record 1, field 2 is the first row's
  // name.
  EXPECT_EQ(itemtest::CountContaining(log, "상품 정보 1번 레코드의 2번 항목이 길어서 잘렸다"), 1);
}

TEST_F(CatalogueTest, MoreThanFiveHundredRecordsAreCutAtTheTableAndLogged) {
  std::string all;
  for (int i = 0; i < 503; ++i) {
    char code[16];
    // Number 500 becomes Xjew00050000, 12 characters. It is the first record past the table, and
    // the lookup below must not find it.
    std::snprintf(code, sizeof code, "Xjew%05d%03d", i / 10, i % 10);
    all += Record(code, "n" + std::to_string(i), "g", i, "t", "i", 1);
  }
  WriteCatalogue(all);
  m_list->ReadItemScript();
  EXPECT_EQ(m_list->m_iItemCount, CItemList::kMaxItems);
  EXPECT_STREQ(m_list->m_szName[499], "n499");
  EXPECT_EQ(m_list->FindItemIndex("Xjew00050000"), -1);  // record 501
  // The message gives the full 503, so the records that no longer fit are still counted.
  EXPECT_EQ(itemtest::CountContaining(Log(), "상품 정보가 503개라서 앞의 500개만 읽었다"), 1);
}

TEST_F(CatalogueTest, GroupsAreRunsOfTheNineCharacterPrefix) {
  // Prefixes A, A, B, A: a prefix that comes back starts a new group.
  WriteCatalogue(Record("MshrAAAAA001", "a1", "에이", 1, "t", "i", 11) + Record("MshrAAAAA002", "a2", "에이", 1, "t", "i", 12) +
                 Record("WshrBBBBB001", "b1", "비", 1, "t", "i", 11) + Record("MshrAAAAA003", "a3", "에이", 1, "t", "i", 13) +
                 Record("QqqqCCCCC001", "c1", "기타", 1, "t", "i", 1));
  m_list->ReadItemScript();
  // The first nine characters decide, such as MshrAAAAA. The number goes up whenever they differ
  // from the record before, which gives 0, 0, 1, 2, 3. Records of one group therefore have to
  // stand together in the script.
  EXPECT_EQ(m_list->m_iGroup[0], 0);
  EXPECT_EQ(m_list->m_iGroup[1], 0);
  EXPECT_EQ(m_list->m_iGroup[2], 1);
  EXPECT_EQ(m_list->m_iGroup[3], 2);
  EXPECT_EQ(m_list->m_iGroup[4], 3);

  HWND box = itemtest::MakeListWindow();
  m_list->FillGroupList(box);
  // A code that names no kind shows its group name alone.
  EXPECT_EQ(itemtest::g_listLines, (std::vector<std::string>{"[남상의]에이", "[여상의]비", "[남상의]에이", "기타"}));
}

// Entry 0 forms group 0, the 25 items at entries 1 to 25 form group 1, and entry 26 forms group 2.
// The last shares its prefix with the first but does not follow it directly.
TEST_F(CatalogueTest, GroupItemsFillTheShopsLineTableAndNeverOverrunIt) {
  // FillGroupItems writes into the shop's line table, so the shop has to exist before the call.
  g_pShoppingmall = new Shoppingmall;
  std::string all = Record("Mshr00000001", "other", "g", 1, "t", "i", 1);
  for (int i = 0; i < 25; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "Xcos11111%03d", i);
    all += Record(code, "c" + std::to_string(i), "g", 1, "t", "i", 1);
  }
  all += Record("Mshr00000002", "tail", "g", 1, "t", "i", 1);
  WriteCatalogue(all);
  m_list->ReadItemScript();

  HWND box = itemtest::MakeListWindow();
  g_pShoppingmall->m_iListIndex[0] = -7;
  m_list->FillGroupItems(box, 2);
  ASSERT_EQ(itemtest::g_listLines, std::vector<std::string>{"tail"});
  // The table leads from a list line back to the catalogue entry: the first line of group 2 is
  // entry 26.
  EXPECT_EQ(g_pShoppingmall->m_iListIndex[0], 26);

  itemtest::g_listLines.clear();
  m_list->FillGroupItems(box, 1);
  ASSERT_EQ(itemtest::g_listLines.size(), 20u);
  for (int line = 0; line < 20; ++line) {
    EXPECT_EQ(itemtest::g_listLines[line], "c" + std::to_string(line));
    EXPECT_EQ(g_pShoppingmall->m_iListIndex[line], line + 1);
  }
  EXPECT_EQ(itemtest::CountContaining(Log(), "상품 그룹 1의 상품이 20개를 넘어서"), 1);

  // No group of that number: nothing.
  itemtest::g_listLines.clear();
  m_list->FillGroupItems(box, 9);
  // -1 is also the group number stored in unused entries, so it must not match and list them.
  m_list->FillGroupItems(box, -1);
  EXPECT_TRUE(itemtest::g_listLines.empty());
}

TEST_F(CatalogueTest, FindItemFallsBackToTheFirstEntryOnlyForDisplay) {
  WriteCatalogue(Record("MshrCASU0001", "a", "g", 1, "t", "i", 11) + Record("WshoHEEL0001", "b", "g", 1, "t", "i", 6) +
                 "<#no code>\r\n" + Record("WshoHEEL0001", "dup", "g", 1, "t", "i", 7));
  m_list->ReadItemScript();
  // Codes must match in full and in letter case; one character fewer or more is a miss. On a miss
  // FindItem answers 0, which looks just like a hit on entry 0, so code that has to know uses
  // FindItemIndex and its -1. A code that occurs twice gives the earlier entry, 1 and not 3.
  const struct {
    const char* code;
    int find;
    int index;
  } cases[] = {
      {"MshrCASU0001", 0, 0},  {"WshoHEEL0001", 1, 1}, {"WshoHEEL000", 0, -1}, {"WshoHEEL00011", 0, -1},
      {"mshrcasu0001", 0, -1}, {"", 0, -1},             {nullptr, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "(null)");
    EXPECT_EQ(m_list->FindItem(c.code), c.find);
    EXPECT_EQ(m_list->FindItemIndex(c.code), c.index);
  }
}

TEST_F(CatalogueTest, KindLabelsInTheirOrder) {
  // The first four characters choose the label, so a full code such as XundSETS0001 works too.
  // Fewer than four, other letter case, an unknown kind and null give null, which FillGroupList
  // shows as a bare group name.
  const struct {
    const char* kind;
    const char* label;
  } cases[] = {
      {"Mshr", "[남상의]"},   {"Mpnt", "[남하의]"},   {"Mcom", "[남정장]"},     {"Msho", "[남신발]"},
      {"Wshr", "[여상의]"},   {"Wpnt", "[여하의]"},   {"Wcom", "[여정장]"},     {"Wsho", "[여신발]"},
      {"Xjew", "[악세사리]"}, {"Xlea", "[지갑류]"},   {"Xcos", "[화장품]"},     {"Xele", "[전자제품]"},
      {"Xtel", "[이동통신]"}, {"Xdol", "[팬시류]"},   {"Xund", "[언더웨어]"},   {"XundSETS0001", "[언더웨어]"},
      {"Xunk", nullptr},      {"Msh", nullptr},       {"", nullptr},            {"mshr", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const char* label = m_list->GetKindLabel(c.kind);
    if (c.label)
      EXPECT_STREQ(label, c.label);
    else
      EXPECT_EQ(label, nullptr);
  }
  EXPECT_EQ(m_list->GetKindLabel(nullptr), nullptr);
}

TEST_F(CatalogueTest, ASecondReadingKeepsTheServersDataAndWornFlags) {
  std::string all;
  for (int i = 0; i < 10; ++i) all += Record("Xtel0000" + std::to_string(i) + "001", "n", "g", 100 + i, "t", "i", 1);
  WriteCatalogue(all);
  m_list->ReadItemScript();
  // These five arrays are not filled from the script. The second reading may replace what the
  // script supplies, but clearing them would lose data it cannot restore.
  m_list->m_iValue[7] = 1999;
  m_list->m_iBuyRate[7] = 50;
  m_list->m_iSellRate[7] = 30;
  m_list->m_iCount[7] = 4;
  m_list->m_bWorn[7] = 1;
  m_list->ReadItemScript();
  EXPECT_EQ(m_list->m_iItemCount, 10);
  // Read again from the script: 100 + 7.
  EXPECT_EQ(m_list->m_iPrice[7], 107);
  EXPECT_EQ(m_list->m_iValue[7], 1999);
  EXPECT_EQ(m_list->m_iBuyRate[7], 50);
  EXPECT_EQ(m_list->m_iSellRate[7], 30);
  EXPECT_EQ(m_list->m_iCount[7], 4);
  EXPECT_EQ(m_list->m_bWorn[7], 1);
}

TEST_F(CatalogueTest, AMissingCatalogueLeavesItEmpty) {
  m_list->ReadItemScript();
  EXPECT_EQ(m_list->m_iItemCount, 0);
  EXPECT_FALSE(itemtest::g_notices.empty());
  // Even with nothing loaded the display lookup answers 0, an entry that IsValidIndex rejects, so
  // callers cannot take the result as proof that an item exists.
  EXPECT_EQ(m_list->FindItem("MshrCASU0001"), 0);
  EXPECT_EQ(m_list->FindItemIndex("MshrCASU0001"), -1);
  EXPECT_FALSE(m_list->IsValidIndex(0));
  HWND box = itemtest::MakeListWindow();
  m_list->FillGroupList(box);
  m_list->FillGroupItems(box, 0);
  EXPECT_TRUE(itemtest::g_listLines.empty());
}

// The data set's own catalogue: read whole, nothing cut, every kind on sale.
TEST(DataSetCatalogue, IsReadWholeWithItemsOfEveryKind) {
  TempDir logDir;
  platform::SetDataDirectory(logDir.Path());
  logDir.Write("TextFile/.keep", "");
  // The log stays in the scratch folder: opened there first, then the data set is read.
  g_Log.Open("textfile\\TV.log");
  itemtest::g_notices.clear();
  Script::SetNoticeHandler(itemtest::RecordNotice);
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  auto list = std::make_unique<CItemList>();
  list->ReadItemScript();
  g_Log.Close();
  platform::SetDataDirectory("");
  Script::SetNoticeHandler(nullptr);
  const auto log = itemtest::SplitLog(logDir / "TextFile/TV.log");
  EXPECT_EQ(itemtest::CountContaining(log, "상품 정보를 변수초기화완료"), 1);
  EXPECT_EQ(itemtest::CountContaining(log, "잘렸다"), 0);
  // This fragment belongs to the message for a catalogue that is larger than the table.
  EXPECT_EQ(itemtest::CountContaining(log, "개만 읽었다"), 0);

  const std::string source = ReadAll(std::string(TELLURIVAN_SOURCE_DIR) + "/data/TextFile/listbox_item2.skr.txt");
  int records = 0;
  // Each record opens with one '<', so counting them in the readable source gives the number of
  // entries to expect. A '<' inside a text would upset the count.
  for (char ch : source) records += ch == '<';
  EXPECT_TRUE(itemtest::g_notices.empty());
  ASSERT_EQ(list->m_iItemCount, records);

  std::set<std::string> kinds, codes;
  for (int i = 0; i < list->m_iItemCount; ++i) {
    SCOPED_TRACE(list->m_szCode[i]);
    const std::string code = list->m_szCode[i];
    // A lookup stops at the first match, so a second item with the same code could not be reached.
    EXPECT_TRUE(codes.insert(code).second) << "duplicate code";
    // Nine characters name the group, so at least one more is needed to tell its items apart.
    EXPECT_GE(code.size(), 10u);
    ASSERT_NE(list->GetKindLabel(code.c_str()), nullptr);
    kinds.insert(code.substr(0, 4));
    EXPECT_GT(list->m_iPrice[i], 0);
    EXPECT_GT(std::strlen(list->m_szName[i]), 0u);
    // An order carries the name in 20 bytes.
    EXPECT_LE(std::strlen(list->m_szName[i]), 20u);
    // A text that fills its entry to the last byte cannot be told from one that was cut, so at
    // least one byte has to stay free.
    EXPECT_LT(std::strlen(list->m_szText[i]), sizeof list->m_szText[i] - 1);
    EXPECT_GT(std::strlen(list->m_szImage[i]), 0u);
    // Shop clothes carry numbers past the basic clothes of their kind.
    const std::string part = code.substr(1, 3);
    // Characters 2 to 4 of a clothing code name the part. MshrCASU0001 gives "shr", so its image
    // number must be 11 or more; "com" starts from 4, "sho" from 6, and goods whose code begins
    // with X from 1.
    const int basic = code[0] == 'X' ? 0 : part == "com" ? 3 : part == "sho" ? 5 : 10;
    EXPECT_GT(list->m_iImageNo[i], basic);
  }
  // Four kinds beginning with M, four with W and seven with X: each kind that has a label must
  // occur at least once.
  EXPECT_EQ(kinds.size(), 15u);
}

}  // namespace
