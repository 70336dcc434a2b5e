// The figures drawn by `draw NAME ...` recipe lines: faces that turn and change their mood,
// avatars that wear their garments where the dressing room lays them, and no colour key inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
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

TEST(Figures, AStrongerTurnLooksFurther) {
  // The eye view's busts glance, turn and turn far to each side; the plain turn is strength 2.
  // The nose's shadow shows how far the face has turned.
  const Rgb nose = tools::Darker(tools::FaceStyleOf(1, 1).skin, 0.22);
  const double front = CentreOf(Figure(200, 220, "face 0 0 200 220 sex=1 face=1"), nose).x;
  for (const char* turn : {"left", "right"}) {
    SCOPED_TRACE(turn);
    const std::string d = std::string("bust 0 0 200 220 sex=2 face=4 mood=smile turn=") + turn;
    EXPECT_EQ(Figure(200, 220, d).rgb, Figure(200, 220, d + " strength=2").rgb);
    double last = 0;
    for (int strength = 1; strength <= 3; ++strength) {
      const Centre c = CentreOf(Figure(200, 220, "face 0 0 200 220 sex=1 face=1 turn=" + std::string(turn) +
                                                     " strength=" + std::to_string(strength)),
                                nose);
      ASSERT_GT(c.count, 20);
      const double shift = std::abs(c.x - front);
      EXPECT_GT(shift, last + 4) << "strength " << strength;
      EXPECT_EQ(c.x < front, std::string(turn) == "left");
      last = shift;
    }
  }
}

TEST(Figures, AHeadStaysInsideItsBox) {
  // A face picture is laid on a body: hair or a hat at or beyond the box's edge would be cut off
  // there, unlike the same head drawn on a whole avatar.
  for (int sex : {1, 2})
    for (int face = 0; face <= tools::kFaceCount; ++face)
      for (const char* turn : tools::TurnWords())
        for (int strength = 1; strength <= 3; ++strength) {
          const std::string d = "face 10 10 100 110 sex=" + std::to_string(sex) + " face=" + std::to_string(face) +
                                " turn=" + turn + " strength=" + std::to_string(strength);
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
  // Its shine is a lighter spot on the left lobe.
  int shine = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 45; ++x) shine += !(p.At(x, y) == red) && !(p.At(x, y) == magenta) && p.At(x, y).r > red.r;
  EXPECT_GT(shine, 0);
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
  for (const char* pose : {"hang", "wave", "present"}) draws.push_back(std::string("mc 0 0 200 440 suit=#0000FF pose=") + pose);
  for (int piece = 0; piece <= 8; ++piece)
    for (const char* colour : {"#0000FF", "#4775C6"})
      draws.push_back("heart 0 0 200 200 piece=" + std::to_string(piece) + " color=" + colour + " line=" + colour);
  draws.push_back("sparkle 0 0 200 200 rays=8 color=#0000FF");
  draws.push_back("noise 0 0 200 440 seed=7 grain=1");
  draws.push_back("arrowhead 0 0 200 200 angle=-45 color=#4775C6 line=#0000FF");
  for (const char* ring : {"still", "left", "right", "shakeleft", "shakeright"})
    draws.push_back(std::string("clock 0 0 200 200 color=#0000FF ring=") + ring);
  for (int rank = 0; rank <= 8; ++rank)
    for (int sex : {1, 2}) draws.push_back("medal 0 0 200 200 rank=" + std::to_string(rank) + " sex=" + std::to_string(sex));
  for (int frame = 0; frame <= 4; ++frame)
    draws.push_back("octopus 0 0 160 184 frame=" + std::to_string(frame) + " color=#0000FF");
  for (int down : {0, 1})
    for (int head : {0, 69, 150})
      draws.push_back("hammer 0 0 151 162 down=" + std::to_string(down) + " head=" + std::to_string(head) + " color=#4775C6");
  for (const char* emblem : {"cd 0 0 100 100", "ramen 0 0 120 100", "ticket 0 0 140 80 color=#0000FF"})
    draws.push_back(emblem);
  for (const char* kind : {"water", "noodles", "radish", "kimchi"})
    for (const char* bite : {"0", "1"}) draws.push_back(std::string("food 0 0 100 80 kind=") + kind + " bite=" + bite);
  for (const char* pose : {"raised", "stamp", "stop", "palm"})
    draws.push_back(std::string("stamphand 0 0 160 200 sleeve=#0000FF ink=#4775C6 pose=") + pose);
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
  for (int place = 1; place <= 4; ++place) draws.push_back("placemedal 0 0 100 110 place=" + std::to_string(place));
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

TEST(Figures, TheVideoChatsWomanCoversTheManOnTheSameGround) {
  // For a man the woman's body (WBasic.pic, opaque) is laid at (29,171) over the room, whose own
  // partner is the man: the room then is the room with the woman standing in his place.
  const char* file = "Images/BoundlessChat/BoundlessChat.pics";
  Picture laid = Rendered(file, "Images/BoundlessChat/MBasic.pic");
  const Picture woman = Rendered(file, "Images/BoundlessChat/WBasic.pic");
  for (int y = 0; y < woman.height; ++y)
    for (int x = 0; x < woman.width; ++x) {
      const Rgb c = woman.At(x, y);
      const std::size_t i = (static_cast<std::size_t>(171 + y) * laid.width + 29 + x) * 3;
      laid.rgb[i] = c.r, laid.rgb[i + 1] = c.g, laid.rgb[i + 2] = c.b;
    }
  tools::PictureRecipe room = Recipe(file, "Images/BoundlessChat/MBasic.pic");
  int bodies = 0;
  for (tools::DrawOp& op : room.draws)
    if (op.figure && std::string(op.figure->name) == "body") {
      EXPECT_EQ(op.args["sex"], 1);
      op.args.Set("sex", 2);
      ++bodies;
    }
  ASSERT_EQ(bodies, 1);
  Picture drawn;
  std::string err;
  ASSERT_TRUE(tools::RenderPicture(room, drawn.rgb, err)) << err;
  EXPECT_EQ(laid.rgb, drawn.rgb);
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
    if (open == 0) {
      EXPECT_EQ(lit.count, 0);
    } else {
      EXPECT_GT(lit.x, l.x);
    }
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

TEST(Figures, TheShowsFiguresStayInTheirBoxes) {
  const struct {
    int w, h;
    const char* draw;
  } cases[] = {
      {100, 220, "mc pose=hang"},   {100, 220, "mc pose=wave mood=laugh"}, {100, 220, "mc pose=present"},
      {137, 120, "heart"},          {137, 120, "heart piece=6"},           {90, 90, "sparkle rays=4"},
      {90, 90, "sparkle rays=8"},   {160, 120, "noise seed=12 grain=3"},   {42, 42, "arrowhead angle=0"},
      {42, 42, "arrowhead angle=-120"}, {180, 180, "clock elapsed=70"},    {180, 180, "clock elapsed=100 ring=left"},
      {180, 180, "clock ring=right"}, {180, 179, "medal rank=0"},          {180, 179, "medal rank=5 sex=2"},
      {180, 179, "medal rank=8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    std::string d = c.draw;
    const std::string name = d.substr(0, d.find(' '));
    const std::string rest = d.find(' ') == std::string::npos ? "" : d.substr(d.find(' '));
    const Picture p = Figure(c.w + 40, c.h + 40, name + " 20 20 " + std::to_string(c.w) + " " + std::to_string(c.h) + rest);
    int inside = 0, outside = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (!(p.At(x, y) == Rgb{255, 0, 255})) (x >= 20 && y >= 20 && x < 20 + c.w && y < 20 + c.h ? inside : outside) += 1;
    EXPECT_GT(inside, c.w * c.h / 25);
    EXPECT_EQ(outside, 0);
  }
}

TEST(Figures, TheMCHoldsHisMicrophoneToHisMouthAndMovesHisFreeHand) {
  const Rgb metal{200, 205, 215}, skin{250, 215, 180};
  // In his 100 by 220 box: the free hand hangs at his side, waves above his shoulder or presents
  // at the height of his chest, on the right of the box.
  const struct {
    const char* pose;
    int top, bottom;
  } cases[] = {{"hang", 110, 150}, {"wave", 25, 60}, {"present", 65, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pose);
    const Picture p = Figure(100, 220, std::string("mc 0 0 100 220 pose=") + c.pose);
    const Centre mic = CentreOf(p, metal);
    ASSERT_GT(mic.count, 40);
    EXPECT_NEAR(mic.x, 40, 6);
    EXPECT_NEAR(mic.y, 56, 6);
    int hand = 0, elsewhere = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 76; x < p.width; ++x)
        if (p.At(x, y) == skin) (y >= c.top && y < c.bottom ? hand : elsewhere) += 1;
    EXPECT_GT(hand, 30);
    EXPECT_EQ(elsewhere, 0);
  }
}

TEST(Figures, TheBarriersHeartIsItsEightPieces) {
  // The barrier lays the 68x71 cell of piece k at these places of its 137x120 heart: the men's
  // seats 1-4, then the women's.
  const struct {
    int x, y;
  } places[8] = {{0, 0}, {0, 15}, {30, 30}, {14, 60}, {62, 0}, {90, 4}, {60, 38}, {63, 55}};
  const Rgb key{255, 0, 255};
  const Picture whole = Figure(137, 120, "heart 0 0 137 120");
  std::vector<int> covered(137 * 120);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    const Picture piece = Figure(137, 120, "heart 0 0 137 120 piece=" + std::to_string(k));
    int painted = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 137; ++x) {
        if (piece.At(x, y) == key) continue;
        ++painted;
        ++covered[y * 137 + x];
        outside += x < places[k - 1].x || y < places[k - 1].y || x >= places[k - 1].x + 68 || y >= places[k - 1].y + 71;
      }
    EXPECT_GT(painted, 300);
    EXPECT_EQ(outside, 0);
  }
  int wrong = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 137; ++x) wrong += covered[y * 137 + x] != (whole.At(x, y) == key ? 0 : 1);
  EXPECT_EQ(wrong, 0) << "the pieces together are the heart, each pixel in one piece";
  // The shine lies on the left lobe.
  const Picture dull = Figure(137, 120, "heart 0 0 137 120 shine=0");
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 137; ++x)
      if (!(dull.At(x, y) == whole.At(x, y))) {
        EXPECT_TRUE(x < 60 && y < 45) << x << "," << y;
      }
  EXPECT_NE(dull.rgb, whole.rgb);
}

TEST(Figures, SparklesNoiseAndArrowheads) {
  // A sparkle's rays, counted round a circle between its core and its tips.
  for (int rays : {4, 6, 8}) {
    const Picture p = Figure(200, 200, "sparkle 0 0 200 200 rays=" + std::to_string(rays));
    std::vector<bool> on;
    for (int i = 0; i < 720; ++i) {
      const double a = 2 * 3.14159265358979 * i / 720;
      on.push_back(!(p.At(static_cast<int>(100 + 40 * std::cos(a)), static_cast<int>(100 + 40 * std::sin(a))) == Rgb{255, 0, 255}));
    }
    // A ray begins after a clear gap (a ray's jagged edge is no gap).
    int runs = 0;
    for (int i = 0; i < 720; ++i) runs += on[i] && !on[(i + 719) % 720] && !on[(i + 718) % 720] && !on[(i + 717) % 720];
    EXPECT_EQ(runs, rays);
  }
  // The snow: greys only, in grains of its size, the same for the same seed only.
  const Picture a = Figure(160, 120, "noise 0 0 160 120 seed=1 grain=2"), b = Figure(160, 120, "noise 0 0 160 120 seed=1 grain=2");
  EXPECT_EQ(a.rgb, b.rgb);
  EXPECT_NE(a.rgb, Figure(160, 120, "noise 0 0 160 120 seed=2 grain=2").rgb);
  std::set<int> shades;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      const Rgb c = a.At(x, y);
      EXPECT_TRUE(c.r == c.g && c.g == c.b);
      EXPECT_EQ(c, a.At(x & ~1, y & ~1));
      shades.insert(c.r);
    }
  EXPECT_GT(shades.size(), 50u);
  // An arrowhead's tip, its farthest point from the middle, lies where its angle points.
  for (int angle : {0, 30, 60, 90, -25, -60, 120, 155, 180}) {
    SCOPED_TRACE(angle);
    const Picture p = Figure(100, 100, "arrowhead 0 0 100 100 angle=" + std::to_string(angle));
    double best = 0, bx = 0, by = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (!(p.At(x, y) == Rgb{255, 0, 255}) && std::hypot(x + 0.5 - 50, y + 0.5 - 50) > best)
          best = std::hypot(x + 0.5 - 50, y + 0.5 - 50), bx = x + 0.5 - 50, by = y + 0.5 - 50;
    EXPECT_NEAR(std::atan2(by, bx) * 180 / 3.14159265358979, angle == 180 ? (by < 0 ? -180 : 180) : angle, 5);
  }
}

TEST(Figures, TheClocksHandShowsTheTimePassedAndItRocksWhenRinging) {
  const Rgb ink{40, 35, 45}, bell{240, 200, 60};
  // The box of 110 units holds the 100-unit clock 5 in: its dial's middle at (55, 61).
  const double cx = 55 * 2, cy = 61 * 2;
  for (int elapsed : {0, 25, 50, 75}) {
    SCOPED_TRACE(elapsed);
    const Picture p = Figure(220, 220, "clock 0 0 220 220 elapsed=" + std::to_string(elapsed));
    const double a = (-90 + 3.6 * elapsed) * 3.14159265358979 / 180;
    for (double r : {12.0, 24.0, 36.0})
      EXPECT_EQ(p.At(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a))), ink) << r;
    // The time left is the coloured part of the dial ahead of the hand; the time passed is white.
    const double pi = 3.14159265358979, left = a + pi * (1 - elapsed / 100.0), passed = a - pi * elapsed / 100.0;
    EXPECT_NE(p.At(static_cast<int>(cx + 30 * std::cos(left)), static_cast<int>(cy + 30 * std::sin(left))), (Rgb{255, 252, 240}));
    if (elapsed > 0) {
      EXPECT_EQ(p.At(static_cast<int>(cx + 30 * std::cos(passed)), static_cast<int>(cy + 30 * std::sin(passed))),
                (Rgb{255, 252, 240}));
    }
  }
  // None is left once the time is up.
  const Picture up = Figure(220, 220, "clock 0 0 220 220 elapsed=100");
  int dial = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 220; ++x) dial += up.At(x, y) == Rgb{255, 252, 240};
  EXPECT_GT(dial, 3000);
  const double still = CentreOf(up, bell).x;
  EXPECT_LT(CentreOf(Figure(220, 220, "clock 0 0 220 220 elapsed=100 ring=left"), bell).x, still - 4);
  EXPECT_GT(CentreOf(Figure(220, 220, "clock 0 0 220 220 elapsed=100 ring=right"), bell).x, still + 4);
  EXPECT_NE(Figure(220, 220, "clock 0 0 220 220 ring=shakeleft").rgb, Figure(220, 220, "clock 0 0 220 220").rgb);
  EXPECT_NE(Figure(220, 220, "clock 0 0 220 220 ring=shakeleft").rgb,
            Figure(220, 220, "clock 0 0 220 220 ring=shakeright").rgb);
}

TEST(Figures, MedalsRiseFromBronzeToACrownTrimmedByTheMembersSex) {
  const Rgb bronze{205, 127, 50}, silver{200, 205, 215}, gold{245, 195, 50};
  const Rgb metals[9] = {bronze, silver, gold, bronze, silver, gold, silver, gold, gold};
  std::set<std::vector<std::uint8_t>> looks;
  for (int rank = 0; rank <= 8; ++rank) {
    SCOPED_TRACE(rank);
    const Picture man = Figure(180, 179, "medal 0 0 180 179 sex=1 rank=" + std::to_string(rank));
    const Picture woman = Figure(180, 179, "medal 0 0 180 179 sex=2 rank=" + std::to_string(rank));
    EXPECT_GT(CentreOf(man, metals[rank]).count, 800);
    // The first three are the same for both sexes.
    EXPECT_EQ(man.rgb == woman.rgb, rank < 3);
    looks.insert(man.rgb);
    looks.insert(woman.rgb);
  }
  EXPECT_EQ(looks.size(), 15u);
}

// The octopus game's pieces are read by their cells: each frame and each hammer stays in its own.
bool InsideOnly(const Picture& p, int x0, int y0, int x1, int y1) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (!(p.At(x, y) == Rgb{255, 0, 255}) && (x < x0 || x >= x1 || y < y0 || y >= y1)) return false;
  return true;
}

TEST(Figures, AnOctopusRisesThenIsHitOrGoneAndAHammerStrikesWhereItsHeadIs) {
  const Rgb skin{220, 70, 70};
  int lastHead = 0;
  for (int frame = 0; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    // Drawn into a cell of a wider picture: nothing of it leaves the cell.
    const Picture p = Figure(480, 184, "octopus 160 0 160 184 frame=" + std::to_string(frame));
    EXPECT_TRUE(InsideOnly(p, 160, 0, 320, 184));
    const Centre head = CentreOf(p, skin);
    if (frame <= 2) {
      // Rising: more of the head each step, its low middle always the head's.
      EXPECT_GT(head.count, lastHead);
      EXPECT_TRUE(p.At(160 + 80, 130) == skin);
      lastHead = head.count;
    } else {
      // Hit it is pale, gone it is not there; the middle shows something else.
      EXPECT_EQ(head.count, 0);
      EXPECT_FALSE(p.At(160 + 80, 130) == skin);
    }
  }
  EXPECT_NE(Figure(160, 184, "octopus 0 0 160 184 frame=3").rgb, Figure(160, 184, "octopus 0 0 160 184 frame=4").rgb);

  const Rgb blue{70, 110, 220};
  for (int down : {0, 1})
    for (int head : {19, 69, 120}) {
      SCOPED_TRACE(std::to_string(down) + " " + std::to_string(head));
      const Picture p =
          Figure(453, 162, "hammer 151 0 151 162 down=" + std::to_string(down) + " head=" + std::to_string(head));
      EXPECT_TRUE(InsideOnly(p, 151, 0, 302, 162));
      // The head stands over its point (kept inside the cell), high when raised, low when striking.
      const Centre c = CentreOf(p, blue);
      ASSERT_GT(c.count, 0);
      EXPECT_NEAR(c.x, 151 + std::clamp(head, 36, 115), 12);
      if (down)
        EXPECT_GT(c.y, 60);
      else
        EXPECT_LT(c.y, 40);
    }
}

// The attendant's arm: each pose in its own box, the flipped one reaching from the other side.
TEST(Figures, TheAttendantsArmStaysInItsBoxAndFlipsForTheRightBooth) {
  struct Pose {
    const char* name;
    int w, h;
  };
  for (const Pose& pose : {Pose{"raised", 187, 105}, Pose{"stamp", 98, 180}, Pose{"stop", 96, 127}, Pose{"palm", 161, 254}}) {
    SCOPED_TRACE(pose.name);
    int left[2] = {}, right[2] = {};
    for (int flip : {0, 1}) {
      const Picture p = Figure(pose.w + 20, pose.h + 20,
                               "stamphand 10 10 " + std::to_string(pose.w) + " " + std::to_string(pose.h) +
                                   " pose=" + pose.name + " flip=" + std::to_string(flip));
      EXPECT_TRUE(InsideOnly(p, 10, 10, 10 + pose.w, 10 + pose.h));
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
          if (!(p.At(x, y) == Rgb{255, 0, 255})) ++(x < p.width / 2 ? left : right)[flip];
    }
    EXPECT_GT(left[0] + right[0], pose.w * pose.h / 8);
    EXPECT_NEAR(left[0], right[1], (left[0] + right[0]) / 20);
    EXPECT_NEAR(right[0], left[1], (left[0] + right[0]) / 20);
  }
}

TEST(Figures, TheGamesEmblemsDifferAndFillTheirBoxes) {
  std::vector<std::vector<std::uint8_t>> seen;
  for (const char* emblem : {"cd 10 10 100 100", "ramen 10 10 100 100", "ticket 10 10 100 100"}) {
    SCOPED_TRACE(emblem);
    const Picture p = Figure(120, 120, emblem);
    EXPECT_TRUE(InsideOnly(p, 10, 10, 110, 110));
    int painted = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) painted += !(p.At(x, y) == Rgb{255, 0, 255});
    EXPECT_GT(painted, 2500);
    for (const auto& other : seen) EXPECT_NE(p.rgb, other);
    seen.push_back(p.rgb);
  }
}

// The ramen game's foods: each kind whole and as a bite is its own picture, inside its box, and
// the water is the glass's blue, the kimchi red, the radish yellow.
TEST(Figures, EachFoodWholeAndAsABite) {
  const std::pair<const char*, Rgb> kinds[] = {
      {"water", {120, 185, 235}}, {"noodles", {150, 120, 100}}, {"radish", {250, 220, 60}}, {"kimchi", {215, 45, 35}}};
  std::vector<std::vector<std::uint8_t>> seen;
  for (const auto& [kind, colour] : kinds)
    for (const char* bite : {"0", "1"}) {
      SCOPED_TRACE(std::string(kind) + " " + bite);
      const Picture p = Figure(120, 100, std::string("food 10 10 100 80 kind=") + kind + " bite=" + bite);
      EXPECT_TRUE(InsideOnly(p, 10, 10, 110, 90));
      EXPECT_GT(CentreOf(p, colour).count, 40);
      for (const auto& other : seen) EXPECT_NE(p.rgb, other);
      seen.push_back(p.rgb);
    }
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
    metals.push_back(Figure(100, 110, "placemedal 0 0 100 110 place=" + std::to_string(place)).At(50, 95));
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
