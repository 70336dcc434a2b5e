// Movie recipes of the data set: what they accept, that the frames move, and that a built movie
// is the same bytes every time and plays back at its size, rate and length.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "VideoTestSupport.h"
#include "common/DataSetBuilder.h"
#include "common/MovieRecipe.h"
#include "platform/Text.h"
#include "platform/VideoFile.h"

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error, so callers must check the content before they compare two results.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(MovieRecipe, ParsesAndRefuses) {
  struct Case {
    // The first row leaves out fps and is accepted, so only size, frames and title are required.
    // The second has a comment line and a backslash in its output name.
    const char* text;
    bool ok;
    const char* error;  // part of the first message
  } cases[] = {
      {"[Avi/A.avi]\nsize 30 20\nframes 4\ntitle 텔루리반\n", true, ""},
      {"# note\n[Avi\\B.avi]\nsize 30 20\nfps 10\nframes 2\ntitle 가\n", true, ""},
      {"size 30 20\n", false, "before the first"},
      {"[Avi/A.avi]\nsize 900 20\nframes 4\ntitle a\n", false, "size"},
      {"[Avi/A.avi]\nsize 30 20\nframes 0\ntitle a\n", false, "frames"},
      {"[Avi/A.avi]\nsize 30 20\nfps 0\nframes 1\ntitle a\n", false, "fps"},
      {"[Avi/A.avi]\nsize 30 20\nframes 1\n", false, "no title"},
      {"[Avi/A.avi]\nframes 1\ntitle a\n", false, "no size"},
      {"[Avi/A.avi]\nsize 30 20\nframes 1\ntitle a\nspeed 3\n", false, "unknown setting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<tools::MovieRecipe> out;
    std::vector<std::string> errors;
    // Recipes are UTF-8 files; literals here are CP949.
    EXPECT_EQ(tools::ParseMovieRecipes(platform::Cp949ToUtf8(c.text), "m.movie", out, errors), c.ok);
    if (c.ok) {
      ASSERT_EQ(out.size(), 1u);
      // The backslash of the second row must have become a forward slash.
      EXPECT_EQ(out[0].output.find('\\'), std::string::npos);
      // Each accepted text ends in a newline, so the byte at length - 2 is the last of the title.
      // For the second row that is A1 in CP949, while the same letter in UTF-8 ends in 80.
      EXPECT_EQ(out[0].title.back(), c.text[std::strlen(c.text) - 2]);  // the title comes back as CP949
    } else {
      ASSERT_FALSE(errors.empty());
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      // A refused text yields no recipe at all, even where the section and some settings were read
      // before the error.
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(MovieRecipe, FramesMoveAndATitleTooWideIsRefused) {
  tools::MovieRecipe r;
  r.output = "Avi/A.avi";
  r.width = 120;
  r.height = 90;
  r.frames = 12;
  r.title = "텔루리반";
  std::vector<std::uint8_t> a, b, again;
  std::string error;
  ASSERT_TRUE(tools::RenderMovieFrame(r, 0, a, error)) << error;
  ASSERT_TRUE(tools::RenderMovieFrame(r, 6, b, error)) << error;
  ASSERT_TRUE(tools::RenderMovieFrame(r, 0, again, error)) << error;
  // Three bytes a pixel with nothing else in the buffer: 120 * 90 * 3 = 32,400.
  EXPECT_EQ(a.size(), 120u * 90u * 3u);
  EXPECT_NE(a, b);
  // The same recipe and frame number must give the same bytes; the repeatable build tested below
  // rests on this.
  EXPECT_EQ(a, again);
  r.title = "텔루리반 텔루리반 텔루리반 텔루리반";
  EXPECT_FALSE(tools::RenderMovieFrame(r, 0, a, error));
  EXPECT_NE(error.find("does not fit"), std::string::npos);
}

TEST(MovieRecipe, TheBuilderMakesTheSameMovieEveryTime) {
  videotest::ScratchData scratch;
  const std::string src = scratch.Path("src"), out1 = scratch.Path("out1"), out2 = scratch.Path("out2");
  std::filesystem::create_directories(src + "/Avi");
  std::ofstream(src + "/Avi/Klogo.movie")
      << platform::Cp949ToUtf8("[Avi/Klogo.avi]\nsize 64 48\nfps 15\nframes 5\ntitle 텔루리반\n");
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::BuildDataSet(src, out1, errors)) << (errors.empty() ? "" : errors[0]);
  ASSERT_TRUE(tools::BuildDataSet(src, out2, errors)) << (errors.empty() ? "" : errors[0]);
  const std::string bytes = ReadAll(out1 + "/Avi/Klogo.avi");
  // A RIFF file starts with its tag, a 4-byte length and then the form type at 8. Checking them
  // first also shows that the file exists, since two unreadable files would compare equal as empty
  // strings.
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "AVI ");
  EXPECT_EQ(bytes, ReadAll(out2 + "/Avi/Klogo.avi"));
  platform::VideoFile file;
  ASSERT_TRUE(file.Open(out1 + "/Avi/Klogo.avi"));
  EXPECT_EQ(file.Info().width, 64);
  EXPECT_EQ(file.Info().height, 48);
  EXPECT_EQ(file.Info().dwLength, 5u);
  EXPECT_EQ(file.Info().dwScale, 1u);
  EXPECT_EQ(file.Info().dwRate, 15u);

  // Opening the stream again truncates the recipe. The new one lacks only what is required in a
  // title, as fps may be left out.
  std::ofstream(src + "/Avi/Klogo.movie") << "[Avi/Klogo.avi]\nsize 64 48\nframes 5\n";
  // Emptied so that a message found below can only come from the build that follows.
  errors.clear();
  EXPECT_FALSE(tools::BuildDataSet(src, out1, errors));
  EXPECT_FALSE(errors.empty());
}

}  // namespace
