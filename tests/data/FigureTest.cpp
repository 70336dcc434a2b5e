// The figures drawn by `draw NAME ...` recipe lines: faces that turn and change their mood,
// avatars that wear their garments where the dressing room lays them, and no colour key inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/FaceFigure.h"
#include "common/PictureRecipe.h"

namespace {

using tools::Rgb;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture Draw(const std::string& recipe) {
  std::vector<tools::PictureRecipe> out;
  std::vector<std::string> errors;
  Picture p;
  EXPECT_TRUE(tools::ParsePictureRecipes(recipe, "t.pics", out, errors)) << (errors.empty() ? "" : errors[0]);
  if (out.size() != 1) return p;
  std::string err;
  EXPECT_TRUE(tools::RenderPicture(out[0], p.rgb, err)) << err;
  p.width = out[0].width;
  p.height = out[0].height;
  return p;
}

// One figure alone on a magenta picture (a colour no figure uses).
Picture Figure(int w, int h, const std::string& draw) {
  return Draw("[a.pic]\nsize " + std::to_string(w) + " " + std::to_string(h) +
              "\nbackground 255 0 255\nfill none\ndraw " + draw + "\n");
}

struct Centre {
  double x = 0, y = 0;
  int count = 0;
};

Centre CentreOf(const Picture& p, Rgb colour) {
  Centre c;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == colour) c.x += x, c.y += y, ++c.count;
  if (c.count) c.x /= c.count, c.y /= c.count;
  return c;
}

bool KeyLike(Rgb c) {
  for (Rgb key : {tools::kBlueKey, tools::kFaceKey})
    if (c.r >> 3 == key.r >> 3 && c.g >> 3 == key.g >> 3 && c.b >> 3 == key.b >> 3) return true;
  return false;
}

// The number of each kind's garments of a sex, as the figure library knows them.
int GarmentCount(int sex, const char* kind) {
  const tools::Figure* worn = tools::FindFigure("worn");
  int n = 0;
  for (tools::FigureArgs args;
       tools::ParseFigureArgs(
           *worn, {"sex=" + std::to_string(sex), std::string("kind=") + kind, "n=" + std::to_string(n + 1)}, args)
           .empty();)
    ++n;
  return n;
}

TEST(Figures, AFaceLooksWhereItTurns) {
  // The irises and the nose follow the turn: left is toward the picture's left, up toward its top.
  const Rgb iris = tools::FaceStyleOf(1, 1).eyes;
  const Centre front = CentreOf(Figure(200, 220, "face 0 0 200 220 sex=1 face=1"), iris);
  ASSERT_GT(front.count, 50);
  EXPECT_NEAR(front.x, 100, 2);
  const struct {
    const char* turn;
    int dx, dy;
  } cases[] = {{"left", -1, 0}, {"right", 1, 0},    {"up", 0, -1},
               {"down", 0, 1},  {"leftup", -1, -1}, {"rightdown", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    const Centre turned = CentreOf(Figure(200, 220, std::string("face 0 0 200 220 sex=1 face=1 turn=") + c.turn), iris);
    ASSERT_GT(turned.count, 30);
    const double dx = turned.x - front.x, dy = turned.y - front.y;
    if (c.dx) EXPECT_GT(dx * c.dx, 8);
    else EXPECT_NEAR(dx, 0, 2);
    if (c.dy) EXPECT_GT(dy * c.dy, 6);
    else EXPECT_NEAR(dy, 0, 2);
  }
  // From behind, and on the blank dummy, there are no eyes at all.
  EXPECT_EQ(CentreOf(Figure(200, 220, "face 0 0 200 220 sex=1 face=1 turn=back"), {255, 255, 255}).count, 0);
  EXPECT_EQ(CentreOf(Figure(200, 220, "face 0 0 200 220 sex=1 face=0"), {255, 255, 255}).count, 0);
  EXPECT_GT(CentreOf(Figure(200, 220, "face 0 0 200 220 sex=1 face=1"), {255, 255, 255}).count, 100);
}

TEST(Figures, AHeadStaysInsideItsBox) {
  // A face picture is laid on a body: hair or a hat at or beyond the box's edge would be cut off
  // there, unlike the same head drawn on a whole avatar.
  for (int sex : {1, 2})
    for (int face = 0; face <= tools::kFaceCount; ++face)
      for (const char* turn : tools::TurnWords()) {
        const std::string d =
            "face 10 10 100 110 sex=" + std::to_string(sex) + " face=" + std::to_string(face) + " turn=" + turn;
        SCOPED_TRACE(d);
        const Picture p = Figure(120, 130, d);
        int outside = 0;
        for (int y = 0; y < p.height; ++y)
          for (int x = 0; x < p.width; ++x)
            if (!(p.At(x, y) == Rgb{255, 0, 255})) outside += x <= 10 || y <= 10 || x >= 109 || y >= 119;
        EXPECT_EQ(outside, 0);
      }
}

TEST(Figures, EveryMoodHasItsOwnMouthAndTheEyesShutWhenLaughing) {
  std::map<std::string, std::vector<Rgb>> mouths, eyes;
  for (const char* mood : tools::MoodWords()) {
    const Picture p = Figure(200, 220, std::string("face 0 0 200 220 sex=2 face=3 mood=") + mood);
    // The mouth lies about v 78-100 of the head's 110 units, the eyes about v 52-72.
    for (int y = 156; y < 204; ++y)
      for (int x = 64; x < 136; ++x) mouths[mood].push_back(p.At(x, y));
    for (int y = 104; y < 144; ++y)
      for (int x = 40; x < 160; ++x) eyes[mood].push_back(p.At(x, y));
  }
  for (auto a = mouths.begin(); a != mouths.end(); ++a)
    for (auto b = std::next(a); b != mouths.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " " << b->first;
  const Rgb white{255, 255, 255};
  auto whites = [&](const std::string& mood) { return std::count(eyes[mood].begin(), eyes[mood].end(), white); };
  EXPECT_GT(whites("neutral"), 100);
  EXPECT_GT(whites("surprise"), whites("neutral"));
  EXPECT_EQ(whites("laugh"), 0);
  EXPECT_EQ(whites("closed"), 0);
  EXPECT_NEAR(whites("wink"), whites("smile") / 2.0, whites("smile") / 5.0);
}

TEST(Figures, TheAvatarWearsItsGarmentsInTheirColours) {
  // Points of the dressing room's avatar (33 134 200 440) on the torso, a thigh, a foot, a skirt.
  const struct {
    const char* outfit;
    int x, y;
    Rgb colour;
  } cases[] = {
      {"sex=1 top=7 bottom=1 shoes=2", 110, 300, {210, 40, 40}},        // red tee
      {"sex=1 top=6 bottom=1 shoes=2", 110, 300, {40, 50, 100}},        // navy knit
      {"sex=1 top=6 bottom=1 shoes=2", 114, 424, {60, 90, 150}},        // jeans
      {"sex=1 top=6 bottom=1 shoes=2", 115, 554, {120, 70, 40}},        // brown shoes
      {"sex=1 suit=1 shoes=1", 120, 340, {35, 45, 90}},                 // navy suit's jacket
      {"sex=1 top=6 bottom=1 suit=1 shoes=1", 120, 340, {35, 45, 90}},  // a suit hides top and bottom
      {"sex=2 top=3 bottom=9 shoes=3", 120, 300, {240, 210, 80}},       // yellow knit
      {"sex=2 top=3 bottom=9 shoes=3", 131, 420, {245, 160, 190}},      // pink skirt
      {"sex=2 suit=2 shoes=6", 131, 440, {210, 40, 50}},                // red dress
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outfit);
    const Picture p = Figure(260, 600, std::string("avatar 33 134 200 440 face=2 ") + c.outfit);
    EXPECT_EQ(p.At(c.x, c.y), c.colour);
  }
  // Undressed, the body wears its underwear there; the face sits in its box with its own skin.
  const Picture body = Figure(260, 600, "avatar 33 134 200 440 sex=1 face=2");
  EXPECT_EQ(body.At(110, 300), (Rgb{245, 245, 240}));
  EXPECT_EQ(body.At(132, 200), tools::FaceStyleOf(1, 2).skin);
}

TEST(Figures, AHeartHasTwoLobesOverItsPointInItsColour) {
  const Rgb red{200, 30, 60};
  const Picture p = Figure(100, 100, "heart 0 0 100 100 color=#C81E3C");
  const Rgb magenta{255, 0, 255};
  // Filled across the lobes and down the middle, with the notch between the lobes and the
  // corners beside the point left open.
  for (auto [x, y] : {std::pair{20, 40}, {80, 40}, {50, 40}, {50, 85}, {80, 20}}) EXPECT_EQ(p.At(x, y), red) << x << "," << y;
  for (auto [x, y] : {std::pair{50, 2}, {5, 85}, {95, 85}, {50, 99}, {2, 2}}) EXPECT_EQ(p.At(x, y), magenta) << x << "," << y;
  // Its shine is a lighter spot on the left lobe, and it fits any box without stretching.
  EXPECT_NE(p.At(25, 22), red);
  EXPECT_EQ(CentreOf(Figure(200, 100, "heart 0 0 200 100 color=#C81E3C"), red).x, CentreOf(p, red).x + 50);
}

TEST(Figures, NoFigureHoldsAColourKey) {
  // Every face, every turn and every mood at least once.
  std::vector<std::string> draws;
  const auto& turns = tools::TurnWords();
  const auto& moods = tools::MoodWords();
  for (int sex : {1, 2})
    for (int face = 0; face <= tools::kFaceCount; ++face) {
      const std::string who = "sex=" + std::to_string(sex) + " face=" + std::to_string(face);
      draws.push_back("bust 0 0 140 190 " + who + " turn=" + turns[face % turns.size()] +
                      " mood=" + moods[(face + sex) % moods.size()]);
    }
  for (const char* turn : turns) draws.push_back(std::string("face 0 0 100 110 sex=2 face=10 mood=cry turn=") + turn);
  for (const char* mood : moods) draws.push_back(std::string("face 0 0 100 110 sex=1 face=9 turn=left mood=") + mood);
  draws.push_back("bust 0 0 140 190 clothes=#0000FF");
  draws.push_back("bust 0 0 140 190 clothes=#4775C6");
  draws.push_back("heart 0 0 100 100 color=#0000FF");
  for (int open = 0; open <= 3; ++open)
    for (const char* sign : {"none", "o", "x", "heart"})
      draws.push_back("door 0 20 150 310 open=" + std::to_string(open) + " sign=" + sign + " color=#0000FF");
  for (int sex : {1, 2}) {
    const std::string s = "sex=" + std::to_string(sex);
    draws.push_back("body 0 0 200 440 " + s);
    draws.push_back("body 0 0 200 440 shadow=1 " + s);
    for (const char* kind : {"top", "bottom", "suit", "shoes"})
      for (int n = 1; n <= GarmentCount(sex, kind); ++n) {
        const std::string g = s + " kind=" + kind + " n=" + std::to_string(n);
        draws.push_back("worn 0 0 200 440 " + g);
        draws.push_back("garment 0 0 90 150 " + g);
      }
  }
  for (const char* kind : {"correct", "wrong", "foul", "pass"})
    draws.push_back(std::string("stamp 0 0 100 100 kind=") + kind);
  for (int place = 1; place <= 4; ++place) draws.push_back("medal 0 0 100 110 place=" + std::to_string(place));
  for (const char* d : {"hourglass 0 0 60 100", "crown 0 0 100 60", "heart 0 0 100 90", "heart 0 0 100 90 color=#0000FF"})
    draws.push_back(d);
  for (const std::string& d : draws) {
    SCOPED_TRACE(d);
    const Picture p = Figure(200, 440, d);
    int painted = 0, keys = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const Rgb c = p.At(x, y);
        painted += !(c == Rgb{255, 0, 255});
        keys += KeyLike(c);
      }
    EXPECT_GT(painted, 100);
    EXPECT_EQ(keys, 0);
  }
}

TEST(Figures, EveryGarmentFitsTheOverlayTheDressingRoomLaysItIn) {
  // The overlays' places on the screen, by sex and kind, for the avatar at 33 134 200 440.
  const struct {
    int sex;
    const char* kind;
    int x, y, w, h;
  } places[] = {
      {1, "top", 33, 201, 200, 300},  {1, "bottom", 82, 305, 99, 251}, {1, "suit", 59, 199, 149, 356},
      {1, "shoes", 99, 499, 72, 68},  {2, "top", 33, 215, 185, 267},   {2, "bottom", 79, 300, 103, 245},
      {2, "suit", 67, 215, 127, 343}, {2, "shoes", 97, 397, 70, 173},
  };
  for (const auto& place : places) {
    const int count = GarmentCount(place.sex, place.kind);
    EXPECT_GE(count, std::string(place.kind) == "suit" ? 5 : 7);
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(std::string(place.kind) + " " + std::to_string(n) + " sex " + std::to_string(place.sex));
      const Picture p = Figure(
          260, 600,
          "worn 33 134 200 440 sex=" + std::to_string(place.sex) + " kind=" + place.kind + " n=" + std::to_string(n));
      int inside = 0, outside = 0;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          if (p.At(x, y) == Rgb{255, 0, 255}) continue;
          const bool in = x >= place.x && x < place.x + place.w && y >= place.y && y < place.y + place.h;
          (in ? inside : outside) += 1;
        }
      EXPECT_GT(inside, 200);
      EXPECT_EQ(outside, 0);
    }
  }
}

// --- the data set's own recipes ---

std::map<std::string, tools::PictureRecipe> g_recipes;

const tools::PictureRecipe& Recipe(const std::string& file, const std::string& output) {
  if (!g_recipes.count(output)) {
    std::ifstream in(std::string(TELLURIVAN_SOURCE_DIR) + "/data/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<tools::PictureRecipe> out;
    std::vector<std::string> errors;
    EXPECT_TRUE(tools::ParsePictureRecipes(text.str(), file, out, errors));
    for (auto& r : out) g_recipes[r.output] = std::move(r);
  }
  EXPECT_TRUE(g_recipes.count(output)) << output;
  return g_recipes[output];
}

Picture Rendered(const std::string& file, const std::string& output) {
  Picture p;
  const tools::PictureRecipe& r = Recipe(file, output);
  std::string err;
  EXPECT_TRUE(tools::RenderPicture(r, p.rgb, err)) << err;
  p.width = r.width;
  p.height = r.height;
  return p;
}

// `over` laid on `under` at (x, y) with the blue colour key.
void Lay(Picture& under, const Picture& over, int x, int y) {
  for (int sy = 0; sy < over.height; ++sy)
    for (int sx = 0; sx < over.width; ++sx) {
      const Rgb c = over.At(sx, sy);
      if (c == tools::kBlueKey) continue;
      const std::size_t i = (static_cast<std::size_t>(y + sy) * under.width + x + sx) * 3;
      under.rgb[i] = c.r, under.rgb[i + 1] = c.g, under.rgb[i + 2] = c.b;
    }
}

TEST(Figures, TheDressingRoomAndTheCardShowOneDressedAvatar) {
  // The room's or the card's picture with the face and the overlays laid where the game lays
  // them is the avatar figure drawn whole over the same picture.
  const struct {
    const char* file;
    const char* back;
    int sex, face, top, bottom, suit, shoes;
  } cases[] = {
      {"Images/Dressingroom/Dressingroom.pics", "Images/Dressingroom/manDressingroom.pic", 1, 9, 4, 6, 0, 5},
      {"Images/Dressingroom/Dressingroom.pics", "Images/Dressingroom/WomanDressingroom.pic", 2, 4, 0, 0, 3, 5},
      {"Images/Profile/Profile.pics", "Images/Profile/ManProfile.pic", 1, 2, 0, 0, 2, 6},
      {"Images/Profile/Profile.pics", "Images/Profile/WomanProfile.pic", 2, 10, 8, 8, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.back);
    const bool man = c.sex == 1;
    const std::string sexDir = man ? "man" : "woman", p = man ? "m" : "w";
    Picture laid = Rendered(c.file, c.back);
    const std::string face = std::to_string(c.face);
    Lay(laid,
        Rendered("Images/Dressingroom/Dressingroom.pics",
                 std::string("Images/Face/") + (man ? "Man" : "Woman") + "/Face" + face + "/Clothes" + face + ".pic"),
        man ? 89 : 84, man ? 138 : 145);
    auto overlay = [&](const std::string& folder, const std::string& name, int n, int x, int y) {
      const std::string k = std::to_string(n);
      Lay(laid,
          Rendered("Images/Clothes/Clothes.pics", "Images/Clothes/" + sexDir + "/" + folder + "/" + name + k + "/" + p +
                                                      (name == "shirt" ? "Shirt" : name) + k + ".pic"),
          x, y);
    };
    overlay("shoes", "shoes", c.shoes, man ? 99 : 97, man ? 499 : 397);
    if (c.suit) {
      overlay("combi", "combi", c.suit, man ? 59 : 67, man ? 199 : 215);
    } else {
      overlay("pent", "pent", c.bottom, man ? 82 : 79, man ? 305 : 300);
      overlay("Shirt", "shirt", c.top, 33, man ? 201 : 215);
    }
    tools::PictureRecipe whole = Recipe(c.file, c.back);
    whole.draws.clear();
    std::string recipe = "[a.pic]\nsize 1 1\ndraw avatar 33 134 200 440 sex=" + std::to_string(c.sex) +
                         " face=" + face + " top=" + std::to_string(c.top) + " bottom=" + std::to_string(c.bottom) +
                         " suit=" + std::to_string(c.suit) + " shoes=" + std::to_string(c.shoes) + "\n";
    std::vector<tools::PictureRecipe> parsed;
    std::vector<std::string> errors;
    ASSERT_TRUE(tools::ParsePictureRecipes(recipe, "t.pics", parsed, errors));
    // The back picture's own drawing lines up to its body, then the whole avatar in its place.
    for (const tools::DrawOp& op : Recipe(c.file, c.back).draws) {
      if (op.figure && std::string(op.figure->name) == "body") break;
      whole.draws.push_back(op);
    }
    whole.draws.push_back(parsed[0].draws[0]);
    Picture drawn;
    std::string err;
    ASSERT_TRUE(tools::RenderPicture(whole, drawn.rgb, err)) << err;
    drawn.width = whole.width;
    drawn.height = whole.height;
    int differ = 0;
    for (int y = 100; y < 600; ++y)
      for (int x = 0; x < 257; ++x) differ += !(laid.At(x, y) == drawn.At(x, y));
    EXPECT_EQ(differ, 0);
  }
}

TEST(Figures, ADoorSwingsOpenOntoTheLitRoomWithItsSignOnItsLeaf) {
  const Rgb leaf{200, 120, 96}, light{255, 240, 200}, sign{255, 255, 255};
  auto door = [](int open, const char* s) {
    return Figure(150, 350, "door 0 20 150 310 open=" + std::to_string(open) + " sign=" + s + " color=#C87860");
  };
  int lastLeaf = 1 << 30, lastLight = -1;
  for (int open = 0; open <= 3; ++open) {
    SCOPED_TRACE(open);
    const Picture p = door(open, "o");
    const Centre l = CentreOf(p, leaf), lit = CentreOf(p, light), ring = CentreOf(p, sign);
    // The leaf narrows toward its hinge on the left as the lit room behind it widens.
    EXPECT_LT(l.count, lastLeaf);
    EXPECT_GT(lit.count, lastLight);
    if (open == 0) EXPECT_EQ(lit.count, 0);
    if (open > 0) EXPECT_GT(lit.x, l.x);
    lastLeaf = l.count;
    lastLight = lit.count;
    // The sign rides on the leaf's upper panel.
    EXPECT_GT(ring.count, 0);
    EXPECT_NEAR(ring.y, 20 + 0.265 * 310, 6);
    EXPECT_NEAR(ring.x, l.x, 12);
  }
  EXPECT_EQ(CentreOf(door(0, "none"), sign).count, 0);
  EXPECT_NE(door(0, "x").rgb, door(0, "o").rgb);
  EXPECT_NE(door(0, "heart").rgb, door(0, "o").rgb);
}

TEST(Figures, DrawingIsDeterministic) {
  const std::string recipe =
      "[a.pic]\nsize 400 460\nfill none\ndraw avatar 0 0 200 440 sex=2 face=6 mood=wink top=13 bottom=11 shoes=5\n"
      "draw bust 200 0 140 190 sex=1 face=9 turn=rightup mood=surprise\ndraw garment 200 200 150 250 sex=1 kind=suit "
      "n=2\n";
  const Picture a = Draw(recipe), b = Draw(recipe);
  EXPECT_EQ(a.rgb, b.rgb);
}

// The quiz's figures show what they stand for: the O's ring round an empty middle, the X crossing
// there, medals of three different metals, the sand run down the hourglass, a heart in its colour.
TEST(Figures, TheQuizFiguresShowWhatTheyMean) {
  const Rgb none{255, 0, 255};
  const Picture o = Figure(100, 100, "stamp 0 0 100 100 kind=correct");
  const Picture x = Figure(100, 100, "stamp 0 0 100 100 kind=wrong");
  EXPECT_EQ(o.At(50, 50), none);
  EXPECT_GT(o.At(50, 10).r, 150);  // the ring is red
  EXPECT_NE(x.At(50, 50), none);
  EXPECT_GT(x.At(50, 50).b, x.At(50, 50).r);  // the cross is blue
  std::vector<Rgb> metals;
  for (int place = 1; place <= 3; ++place)
    metals.push_back(Figure(100, 110, "medal 0 0 100 110 place=" + std::to_string(place)).At(50, 95));
  EXPECT_GT(metals[0].r, metals[0].b + 100);           // gold
  EXPECT_LT(std::abs(metals[1].r - metals[1].b), 30);  // silver
  EXPECT_GT(metals[2].r, metals[2].g + 40);            // bronze
  EXPECT_NE(metals[0], metals[2]);
  const Picture glass = Figure(60, 100, "hourglass 0 0 60 100");
  const Rgb sand = glass.At(30, 85);
  int top = 0, bottom = 0;
  for (int y = 0; y < 100; ++y)
    for (int xx = 0; xx < 60; ++xx) (y < 50 ? top : bottom) += glass.At(xx, y) == sand;
  EXPECT_GT(bottom, 2 * top);
  EXPECT_EQ(Figure(100, 90, "heart 0 0 100 90 color=#20A040").At(50, 50), (Rgb{32, 160, 64}));
}

}  // namespace
