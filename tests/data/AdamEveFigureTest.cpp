// The CD game's figures: a walker keeps to its cell, faces the way it is told, sinks when it
// sits; the falling items change from frame to frame and a turning CD narrows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/PictureRecipe.h"

namespace {

struct Painted {
  int count = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  std::vector<std::uint8_t> rgb;
};

// One figure on a magenta picture (a colour no figure uses): where it painted.
Painted Figure(int w, int h, const std::string& draw) {
  std::vector<tools::PictureRecipe> out;
  std::vector<std::string> errors;
  Painted p;
  const std::string recipe =
      "[a.pic]\nsize " + std::to_string(w) + " " + std::to_string(h) + "\nbackground 255 0 255\nfill none\ndraw " + draw + "\n";
  EXPECT_TRUE(tools::ParsePictureRecipes(recipe, "t.pics", out, errors)) << (errors.empty() ? "" : errors[0]);
  std::string err;
  if (out.size() != 1 || !tools::RenderPicture(out[0], p.rgb, err)) return p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* c = &p.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      if (c[0] == 255 && c[1] == 0 && c[2] == 255) continue;
      ++p.count;
      p.left = std::min(p.left, x), p.right = std::max(p.right, x);
      p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
    }
  return p;
}

TEST(AdamEveFigures, WalkersKeepToTheirCellFaceTheirWayAndSitLower) {
  std::set<std::vector<std::uint8_t>> looks;
  for (int sex : {1, 2})
    for (int pose = 0; pose <= 9; ++pose) {
      SCOPED_TRACE(std::to_string(sex) + " " + std::to_string(pose));
      const std::string w = "walker 100 0 100 120 sex=" + std::to_string(sex) + " pose=" + std::to_string(pose);
      const Painted right = Figure(300, 120, w + " facing=right"), left = Figure(300, 120, w + " facing=left");
      EXPECT_GT(right.count, 1200);
      for (const Painted& p : {right, left}) {
        EXPECT_GE(p.left, 100);
        EXPECT_LT(p.right, 200);
        looks.insert(p.rgb);
      }
      // Feet on the cell's floor, except when the walker lies back; a sitting one's head is lower.
      if (pose <= 7) {
        EXPECT_GE(right.bottom, 112);
      }
      if (pose == 9) {
        EXPECT_GT(right.top, Figure(300, 120, "walker 100 0 100 120 pose=0 sex=" + std::to_string(sex)).top + 15);
      }
      EXPECT_NE(right.rgb, left.rgb);
    }
  // Every pose of both sexes and facings is a picture of its own.
  EXPECT_EQ(looks.size(), 40u);
}

TEST(AdamEveFigures, FallingItemsTurnFromFrameToFrame) {
  for (const char* item : {"fallingcd", "bomb", "peel"}) {
    std::set<std::vector<std::uint8_t>> frames;
    for (int f = 0; f <= 5; ++f) {
      const Painted p = Figure(160, 80, std::string(item) + " 50 10 60 60 frame=" + std::to_string(f));
      EXPECT_GE(p.left, 50) << item << f;
      EXPECT_LT(p.right, 110) << item << f;
      EXPECT_GT(p.count, 150) << item << f;
      frames.insert(p.rgb);
    }
    EXPECT_GE(frames.size(), 4u) << item;
  }
  const Painted face = Figure(100, 100, "fallingcd 0 0 100 100 frame=0"), edge = Figure(100, 100, "fallingcd 0 0 100 100 frame=3");
  EXPECT_GT(face.right - face.left, 90);
  EXPECT_LT(edge.right - edge.left, 12);
}

}  // namespace
