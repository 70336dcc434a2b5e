// The ramen game: the dishes' click areas, the mouse button taken as a level on the woman's side,
// and a scripted round of the man against a raw woman peer: known clicks give known scores,
// messages, sounds and pictures; her side is shown from her messages, taken on the main thread
// and from her only; the end board hands the score over once and again only when it changes.
#include "../peermsgs/PeerMsgsTestUtil.h"
#include "CoupleTestSupport.h"
#include "couple/CEatFood.h"

namespace {

using coupletest::CoupleTest;
using coupletest::PumpReal;
using peermsgs::I32;
using peermsgs::Message;
using peertest::Node;

constexpr const char* kFont = "Images\\CoupleSelect\\font.pic";
constexpr const char* kManSheet = "Images\\CoupleSelect\\EatFood\\EatMan.pic";
constexpr const char* kWomanSheet = "Images\\CoupleSelect\\EatFood\\EatWoman.pic";
constexpr const char* kX = "Images\\CoupleSelect\\EatFood\\EatFoodX.pic";
constexpr const char* kKimchi = "Images\\CoupleSelect\\EatFood\\EatFoodKimchi.pic";

// A point inside each dish 1-4, by side (0 the man's).
constexpr int kDishX[2][5] = {{0, 664, 520, 615, 450}, {0, 154, 270, 332, 190}};
constexpr int kDishY[2][5] = {{0, 420, 485, 455, 458}, {0, 427, 480, 458, 456}};

void Press(bool down) { platform::GameInputMouseButton(0, down); }

TEST(EatFoodBoard, DishesByTheirClickAreasInOrder) {
  struct Row {
    int side, x, y, dish;
  };
  const Row rows[] = {
      {0, 681, 400, 1}, {0, 682, 400, 0},  // the man's water ends at x 681
      {0, 648, 396, 1}, {0, 648, 395, 0},  {0, 485, 511, 2}, {0, 592, 435, 3}, {0, 474, 478, 4},
      {0, 475, 478, 0}, {0, 154, 427, 0},  // the woman's dishes are not his
      {1, 309, 460, 2},                    // her cold noodles and radish share x 309: dish 2 first
      {1, 310, 460, 3}, {1, 141, 410, 1},  {1, 168, 444, 1}, {1, 169, 444, 4}, {1, 215, 476, 4},
      {1, 216, 476, 0}, {1, 664, 420, 0},  {1, 0, 0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(CEatFood::DishAt(r.side, r.x, r.y), r.dish) << r.side << ": " << r.x << "," << r.y;
}

class EatFoodTest : public CoupleTest {
 protected:
  void SetUp() override {
    CoupleTest::SetUp();
    g_pEatFood = new CEatFood();
  }
  void TearDown() override {
    delete g_pEatFood;
    g_pEatFood = nullptr;
    CoupleTest::TearDown();
  }
  static CEatFood& Game() { return *g_pEatFood; }
};

TEST_F(EatFoodTest, TheButtonIsALevelOnTheWomansOwnDishes) {
  // Woman 2 plays with man 3; the couple-game choice hands the game over.
  Be(2, 2);
  PI->CoupleSelect[2] = PI->CoupleSelect[5] = 2;
  PI->dpipPlayer[2] = 300;
  g_pSelectGame->LoadSelectedGameResource(2);
  ASSERT_EQ(SCREENMODE, ID_SCREENMODE_EATFOOD);
  ASSERT_NE(g_pDirectInput, nullptr);
  EXPECT_EQ(Game().m_dpidPartner, 300u);
  EXPECT_EQ(Game().m_iMySide, 1);
  Game().current_state2 = CEatFood::EAT_FALLFOOD;

  // Every state but up picks the dish under the cursor (or none); up leaves the last choice.
  constexpr int kLeft = 9;  // a choice no dish has
  struct Row {
    int aimDish;  // -1 off every dish
    bool down;
    WORD state;
    int button;
  };
  const Row rows[] = {
      {2, false, KEYSTATE_UP, kLeft},   {2, true, KEYSTATE_PRESSED, 2}, {4, true, KEYSTATE_HELD, 4},
      {-1, true, KEYSTATE_HELD, 0},     {1, false, KEYSTATE_RELEASED, 1}, {3, false, KEYSTATE_UP, kLeft},
  };
  for (const Row& r : rows) {
    if (r.aimDish < 0)
      AimAt(600, 300);
    else
      AimAt(kDishX[1][r.aimDish], kDishY[1][r.aimDish]);
    Press(r.down);
    Game().m_iWomanButton = kLeft;
    Game().ReadButtonsWoman();
    EXPECT_EQ(g_pDirectInput->GetKeyState(KEY_LBUTTON), r.state) << r.aimDish;
    EXPECT_EQ(Game().m_iWomanButton, r.button) << r.aimDish << " " << r.state;
  }
  // Outside the fall the button is not read at all.
  Game().current_state2 = CEatFood::EAT_EATING;
  AimAt(kDishX[1][2], kDishY[1][2]);
  Press(true);
  Game().m_iWomanButton = kLeft;
  Game().ReadButtonsWoman();
  EXPECT_EQ(Game().m_iWomanButton, kLeft);
  // Her clicks never touch his side.
  EXPECT_EQ(Game().m_iManButton, 0);
  Press(false);
}

class EatFoodRound : public EatFoodTest {
 protected:
  EatFoodRound() {
    manualClock_ = false;
    peers_ = true;
  }
  // One frame of 50 ms; then the queue runs once.
  static void Frame(DWORD ms = 50) {
    platform::AdvanceManualClock(ms);
    g_pEatFood->Main();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    platform::PumpEvents(0);
  }
  static void FramesUntil(const std::function<bool()>& done, int most = 400) {
    for (int i = 0; i < most && !done(); ++i) Frame();
  }
  // The ramen messages a member has received, as (type, values).
  static std::vector<std::vector<int>> Ramen(const Node& n) {
    std::vector<std::vector<int>> out;
    for (const auto& e : n.Messages()) {
      const DWORD t = static_cast<DWORD>(I32(e.data, 0));
      if (t == DPMSG_EAT_STATE) out.push_back({static_cast<int>(t), I32(e.data, 4), I32(e.data, 8)});
      if (t == DPMSG_EAT_SCORE) out.push_back({static_cast<int>(t), I32(e.data, 4)});
    }
    return out;
  }
  // To the man (slot 0) alone, as the game sends.
  static void Send(Node& n, const std::vector<BYTE>& m) {
    ASSERT_TRUE(n.session->Send(PI->dpipPlayer[0], m.data(), m.size(), false));
  }
};

TEST_F(EatFoodRound, AScriptedRoundBetweenTheManAndHisPartner) {
  Node woman("127.0.0.3", port_), stranger("127.0.0.4", port_);
  ASSERT_TRUE(coupletest::HostWithWomanAndStranger(woman, stranger));
  PI->CoupleSelect[0] = PI->CoupleSelect[4] = 2;
  platform::UseManualClock(timeGetTime());
  g_pSelectGame->LoadSelectedGameResource(2);
  ASSERT_EQ(SCREENMODE, ID_SCREENMODE_EATFOOD);
  EXPECT_EQ(Game().m_dpidPartner, woman.id);

  // The intro and the start; she starts playing first, her first food must survive my start.
  FramesUntil([] { return Game().current_state == CEatFood::EAT_STARTMENT; });
  ASSERT_EQ(Game().current_state2, CEatFood::EAT_STARTMENT);
  EXPECT_EQ(Plays("eat_init.wav"), 0);
  Frame();
  EXPECT_EQ(Plays("eat_init.wav"), 1);
  Send(woman, Message(DPMSG_EAT_STATE, {CEatFood::EAT_FALLFOOD, CEatFood::FOOD_KIMCHI}));
  ASSERT_TRUE(PumpReal([] { return Game().current_state2 == CEatFood::EAT_FALLFOOD; }));
  FramesUntil([] { return Game().current_state != CEatFood::EAT_STARTMENT; });
  EXPECT_EQ(Game().current_state, CEatFood::EAT_DELAY);
  ASSERT_EQ(Game().current_state2, CEatFood::EAT_FALLFOOD);
  EXPECT_EQ(Game().m_iWomanFood, CEatFood::FOOD_KIMCHI);
  // My first play frame chooses my first food; hers falls from the top on my board.
  Frame();
  ASSERT_EQ(Game().current_state, CEatFood::EAT_FALLFOOD);
  ClearBack();
  Frame();
  EXPECT_GT(Game().m_iWomanFoodY, CEatFood::kFoodTop);
  EXPECT_TRUE(Shows(kKimchi, 0, 0, 64, 55, 50, Game().m_iWomanFoodY));

  // My foods: the right dish, a wrong one, none (it drops), the right one again.
  MakeGameInput();  // the cursor from (400, 400)
  std::vector<int> foods;
  auto click = [&](int dish) {
    AimAt(kDishX[0][dish], kDishY[0][dish]);
    Press(true);
    Frame();
    Press(false);
    AimAt(780, 590);  // the cursor off the players
    Frame();
  };
  auto nextFood = [&] {
    FramesUntil([] { return Game().current_state == CEatFood::EAT_FALLFOOD; });
    foods.push_back(Game().m_iManFood);
  };
  // Her kimchi drops on my board meanwhile: her out sound, my score to her.
  nextFood();
  click(foods[0]);
  EXPECT_EQ(Game().current_state, CEatFood::EAT_EATING);
  EXPECT_EQ(Game().m_iManScore, 100);
  // The eating cells of the food, then the rest cell.
  const int firstEatCell[5] = {0, 7, 1, 5, 3};
  ASSERT_EQ(Game().m_iManEatStep, 1);
  ClearBack();
  Frame();
  EXPECT_TRUE(Shows(kManSheet, 261 * firstEatCell[foods[0]], 0, 261, 250, 428, 239));

  nextFood();
  const int wrong = foods[1] % 4 + 1;
  click(wrong);
  EXPECT_EQ(Game().current_state, CEatFood::EAT_ERROR);
  FramesUntil([] { return Game().m_iManErrorStep == 3; });
  ClearBack();
  Frame();
  ASSERT_EQ(Game().m_iManErrorStep, 3);
  const int markX[5] = {0, 640, 496, 592, 425}, markY[5] = {0, 406, 467, 435, 438};
  EXPECT_TRUE(Shows(kX, 0, 0, 52, 32, markX[wrong], markY[wrong]));
  EXPECT_TRUE(Shows(kManSheet, 261 * CEatFood::kWrongCell, 0, 261, 250, 428, 239));

  nextFood();
  FramesUntil([] { return Game().current_state != CEatFood::EAT_FALLFOOD; });
  EXPECT_EQ(Game().current_state, CEatFood::EAT_DELAY);
  EXPECT_GE(Game().m_iManFoodY, CEatFood::kFoodBottom);

  nextFood();
  click(foods[3]);
  EXPECT_EQ(Game().m_iManScore, 200);
  EXPECT_EQ(Plays("eat_man_eat1.wav"), 2);
  EXPECT_EQ(Plays("eat_man_error1.wav") + Plays("eat_man_error2.wav"), 1);
  EXPECT_EQ(Plays("eat_man_out1.wav"), 1);
  EXPECT_EQ(Plays("eat_woman_out1.wav"), 1);
  EXPECT_EQ(Plays("eat_woman_eat1.wav"), 0);

  ASSERT_TRUE(PumpReal([&] { return Ramen(woman).size() >= 11; }));
  using Seen = std::vector<std::vector<int>>;
  Seen states, scores;
  for (const auto& m : Ramen(woman)) (m[0] == DPMSG_EAT_STATE ? states : scores).push_back(m);
  const int S = DPMSG_EAT_STATE, P = DPMSG_EAT_SCORE;
  EXPECT_EQ(states, (Seen{{S, 1, foods[0]}, {S, 2, foods[0]}, {S, 1, foods[1]}, {S, 3, wrong},
                          {S, 1, foods[2]}, {S, 1, foods[3]}, {S, 2, foods[3]}}));
  // Each right dish, her kimchi's drop (after my first dish) and my own food's drop.
  EXPECT_EQ(scores, (Seen{{P, 100}, {P, 100}, {P, 100}, {P, 200}}));
  EXPECT_EQ(Ramen(stranger).size(), 0u);

  // Her side from her messages: a click shows her eating; her score stands on the right. A
  // stranger's and an out-of-range message are not taken; hers are applied only when the main
  // thread runs its queue.
  Send(woman, Message(DPMSG_EAT_STATE, {CEatFood::EAT_FALLFOOD, CEatFood::FOOD_WATER}));
  ASSERT_TRUE(PumpReal([] { return Game().m_iWomanFood == CEatFood::FOOD_WATER; }));
  Send(stranger, Message(DPMSG_EAT_SCORE, {999}));
  Send(stranger, Message(DPMSG_EAT_STATE, {CEatFood::EAT_ERROR, 2}));
  Send(woman, Message(DPMSG_EAT_STATE, {CEatFood::EAT_EATING, 7}));
  Send(woman, Message(DPMSG_EAT_STATE, {CEatFood::EAT_EATING, CEatFood::FOOD_WATER}));
  Send(woman, Message(DPMSG_EAT_SCORE, {300}));
  usleep(200000);
  EXPECT_EQ(Game().m_iWomanScore, 0);
  EXPECT_EQ(Game().current_state2, CEatFood::EAT_FALLFOOD);
  ASSERT_TRUE(PumpReal([] { return Game().m_iWomanScore == 300; }));
  EXPECT_EQ(Game().current_state2, CEatFood::EAT_EATING);
  EXPECT_EQ(Game().m_iWomanButton, CEatFood::FOOD_WATER);
  Frame();
  ASSERT_EQ(Game().m_iWomanEatStep, 1);
  ClearBack();
  Frame();
  EXPECT_TRUE(Shows(kWomanSheet, 218 * 7, 0, 218, 241, 139, 252));  // water's first eating cell
  EXPECT_EQ(ReadNumber(kFont, 748, 49, 20, 23, 30), 300);
  EXPECT_EQ(ReadNumber(kFont, 115, 49, 20, 23, 30), 200);

  // The play runs out; the end board hands the score over once, and again when her late score
  // changes the total.
  FramesUntil([] { return Game().m_bResult == 1; }, 2000);
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_TRUE(PumpReal([&] { return woman.CountOfType(DPMSG_COUPLE_GAME_RESULT) >= 1; }));
  Send(woman, Message(DPMSG_EAT_SCORE, {400}));
  ASSERT_TRUE(PumpReal([] { return Game().m_iWomanScore == 400; }));
  FramesUntil([] { return SCREENMODE != ID_SCREENMODE_EATFOOD; });
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  PumpReal([] { return false; }, 200);
  std::vector<std::pair<int, int>> results;
  for (const auto& e : peermsgs::OfType(woman, DPMSG_COUPLE_GAME_RESULT)) {
    EXPECT_EQ(I32(e.data, 4), 0);  // my slot
    results.emplace_back(I32(e.data, 8), I32(e.data, 12));
  }
  const int mine = Game().m_iManScore;
  EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{mine, mine + 300}, {mine, mine + 400}}));
  EXPECT_EQ(PI->CoupleGameScore[0], mine);
  EXPECT_EQ(PI->CoupleGameTotal[0], mine + 400);
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "라면먹기: 나의 번호:1, 상대방 번호 1"));
  EXPECT_TRUE(Has(log, "라면먹기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환"));
}

}  // namespace
