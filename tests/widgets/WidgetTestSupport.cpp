/*
 * Builds the game's display, surface table and sound device around each widget test and takes them
 * down again, with time, sound and message boxes under the test's control. Expected pictures are
 * rendered afresh from the recipe sources, packed into the layout under test and compared pixel by
 * pixel with what the widgets drew. The comparing helpers answer an empty string for a match and
 * otherwise describe the first difference, so a failed expectation prints its place. The helpers
 * work on the game's global objects and are therefore usable only between SetUp and TearDown.
 */
#include "WidgetTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/PictureRecipe.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Window.h"

void WidgetTest::SetUp() {
  // Set before the display is created; the check after Check565555 confirms that the display
  // really came up in this layout.
  setenv("TELLURIVAN_PIXEL_LAYOUT", Is565() ? "565" : "555", 1);
  // An array rather than a literal, because mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/tv-widgets-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_dir = tmpl;
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  platform::SetDebugOutputEnabled(false);
  g_Log.Open((m_dir + "/TV.log").c_str());
  // Boxes are collected instead of shown, and TearDown turns each one into a failure.
  platform::RecordMessageBoxes(true);
  platform::ClearRecordedMessageBoxes();
  // From here on time moves only when a test advances it, which makes frame counts exact.
  platform::UseManualClock(kClockStart);
  // Chosen before InitDSound, so that the device is created on the recording back end; the last
  // assertion of SetUp confirms it.
  platform::UseRecordingAudio(true);
  platform::ClearRecordedAudio();
  g_bSoundOn = 1;
  g_iMouseX = g_iMouseY = g_iClickX = g_iClickY = 0;
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  ASSERT_TRUE(g_pDD->IsReady());
  Check565555();
  ASSERT_EQ(g_b565 != 0, Is565());
  g_pSurfaceTable = new CSurfaceTable;
  ASSERT_TRUE(InitDSound(g_hWnd, 22050, 16, 2));
  ASSERT_TRUE(g_pDirectSound->IsRecording());
}

// Runs even when an assertion ended SetUp early. The recorded boxes are reported before they are
// cleared, and the objects go in the reverse order of their creation: sound, surface table,
// display.
void WidgetTest::TearDown() {
  // Every picture and sound the data set holds was found.
  for (int i = 0; i < platform::RecordedMessageBoxCount(); ++i)
    ADD_FAILURE() << "box: " << platform::RecordedMessageBox(i).text;
  ReleaseDSound();
  delete g_pSurfaceTable;
  g_pSurfaceTable = nullptr;
  delete g_pDD;
  g_pDD = nullptr;
  // Closed before its folder is removed below.
  g_Log.Close();
  platform::ClearRecordedMessageBoxes();
  platform::UseRecordingAudio(false);
  platform::ClearRecordedAudio();
  platform::UseRealClock();
  platform::SetDataDirectory("");
  unsetenv("TELLURIVAN_PIXEL_LAYOUT");
  g_iMouseX = g_iMouseY = g_iClickX = g_iClickY = 0;
  std::error_code ec;
  // The name is empty if mkdtemp failed. The error code keeps a failed removal from throwing out
  // of TearDown.
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

IDirectDrawSurface4* WidgetTest::Back() { return g_pDD->m_pBackSurface; }
IDirectDrawSurface4* WidgetTest::Primary() { return g_pDD->m_pPrimarySurface; }
std::uint16_t WidgetTest::Px(IDirectDrawSurface4* s, int x, int y) { return s->surface().PixelAt(x, y); }
void WidgetTest::Fill(IDirectDrawSurface4* s, std::uint16_t value) { s->surface().Fill(nullptr, value); }

// Reads the recipe text from the source tree, not the built data set, so a picture built wrongly
// or out of date shows up as a difference. `output` must match the recipe's path exactly, with
// forward slashes. The whole recipe file is parsed on each call, which is why fixtures keep the
// result.
ExpectedPicture WidgetTest::Recipe(const std::string& recipe, const std::string& output) {
  ExpectedPicture pic;
  std::ifstream in(std::string(TELLURIVAN_SOURCE_DIR) + "/data/" + recipe, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<tools::PictureRecipe> recipes;
  std::vector<std::string> errors;
  EXPECT_TRUE(tools::ParsePictureRecipes(ss.str(), recipe, recipes, errors)) << recipe;
  for (const auto& r : recipes) {
    if (r.output != output) continue;
    std::vector<std::uint8_t> rgb;
    std::string error;
    EXPECT_TRUE(tools::RenderPicture(r, rgb, error)) << error;
    pic.width = r.width;
    pic.height = r.height;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      pic.pixels.push_back(Pack(rgb[i], rgb[i + 1], rgb[i + 2]));
      // Decided on the 24-bit colour, because packing leaves blue five bits and neighbours such as
      // 254 and 255 can become the same pixel.
      pic.keyed.push_back(rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255);
    }
  }
  // The width stays 0 when the file is unreadable or no recipe has this output. The check does not
  // stop the test, so callers assert the size before using the pixels.
  EXPECT_GT(pic.width, 0) << output << " not in " << recipe;
  return pic;
}

std::string WidgetTest::Compare(IDirectDrawSurface4* s, int dx, int dy, const ExpectedPicture& pic, int sx, int sy,
                                int w, int h, bool key, std::uint16_t under) {
  // Pixels lie in one flat array, so an x beyond the right edge would read the next row instead of
  // failing. The last frame of the sea's MC strip just fits: 488 + 61 = 549 rows.
  if (sx < 0 || sy < 0 || sx + w > pic.width || sy + h > pic.height) return "rectangle outside the picture";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Without `key` a blue pixel is expected on the screen as blue, as for a plain copy.
      const bool keyed = key && pic.KeyAt(sx + x, sy + y);
      const std::uint16_t want = keyed ? under : pic.At(sx + x, sy + y);
      const std::uint16_t got = Px(s, dx + x, dy + y);
      if (got != want) {
        std::ostringstream o;
        // The hex switch comes after the coordinates and stays in force, so positions print in
        // decimal and both pixels in hex.
        o << "at screen (" << dx + x << "," << dy + y << ") from picture (" << sx + x << "," << sy + y << "): got 0x"
          << std::hex << got << ", want 0x" << want;
        return o.str();
      }
    }
  return "";
}

// Right and bottom are exclusive, so 0, 0, 800, 600 is the full screen. Compare takes a width and
// height instead.
std::string WidgetTest::Uniform(IDirectDrawSurface4* s, int left, int top, int right, int bottom, std::uint16_t value) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (Px(s, x, y) != value) {
        std::ostringstream o;
        o << "at (" << x << "," << y << "): got 0x" << std::hex << Px(s, x, y) << ", want 0x" << value;
        return o.str();
      }
  return "";
}

std::vector<std::string> WidgetTest::LogLines() {
  // Closing writes out what the log still buffers, and it stays closed afterwards.
  g_Log.Close();
  std::vector<std::string> lines;
  std::ifstream in(m_dir + "/TV.log", std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so a carriage return would stay on the line and defeat tests
    // that match the end of a line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Reopened for appending would need another call; the tests read the log once, at the end.
  return lines;
}

std::vector<std::string> WidgetTest::TakeSounds() {
  std::vector<std::string> out;
  for (const auto& e : platform::RecordedAudioEvents()) {
    if (e.kind == platform::AudioEvent::kPlay) out.push_back("play " + e.name);
    if (e.kind == platform::AudioEvent::kLoop) out.push_back("loop " + e.name);
  }
  // Cleared after copying, so the next call reports only newer sounds.
  platform::ClearRecordedAudio();
  return out;
}

namespace {

// Counts the copies whose status has all of `bits` set. A copy playing once has the playing bit
// but not the looping one, so Looping leaves it out while Playing counts both kinds. A null sound
// counts as 0, and empty slots are skipped.
int CountStatus(const CWavePrimary* sound, DWORD bits) {
  int n = 0;
  for (int i = 0; sound && i < sound->m_nCopies; ++i) {
    DWORD status = 0;
    if (sound->m_ppCopies[i] && sound->m_ppCopies[i]->GetStatus(&status) == DS_OK && (status & bits) == bits) ++n;
  }
  return n;
}

}  // namespace

int WidgetTest::Looping(const CWavePrimary* sound) {
  return CountStatus(sound, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}
int WidgetTest::Playing(const CWavePrimary* sound) { return CountStatus(sound, DSBSTATUS_PLAYING); }
