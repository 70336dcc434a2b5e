/*
 * Drives the display object in g_pDD through set-up, copying, flipping, surface loss, colour keys,
 * pixel arithmetic and timing, then checks notice boxes and the release of surface slots. The
 * fixture builds a new display before each test and deletes it afterwards, and every test runs in
 * both pixel layouts. Outcomes are read back from three places: pixels of the back and primary
 * surfaces, the text log, and the recorded message boxes. Reading the log also starts a fresh one,
 * so a test calls TakeLog first to drop lines it does not want to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/DebugPrint.h"
#include "engine/LoadPIC.h"
#include "engine/NoticeBox.h"
#include "engine/ddutil.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace {

class CDirectDraw4Test : public DisplayTest {};

TEST_P(CDirectDraw4Test, SetUpLogsEachStepAndClearsBothSurfaces) {
  const std::string log = TakeLog();
  const char* steps[] = {"DirectDraw - InitialDirectDraw 시작", "DirectDraw - DirectDrawCreate",
                         "DirectDraw - QueryInterface",       "DirectDraw - SetCooperativeLevel",
                         "DirectDraw - SetdisplayMode",       "DirectDraw - Create Primary Surface",
                         "DirectDraw - Attach Back Surface",  "DirectDraw - Clear Surface"};
  std::string want;
  // The whole text is compared, so a missing, extra or reordered step fails the test.
  for (const char* s : steps) want += std::string(s) + "\r\n";
  want += Is565() ? "565다..\r\n" : "555다..\r\n";
  EXPECT_EQ(log, want);
  EXPECT_EQ(g_b565, Is565() ? 1 : 0);
  EXPECT_EQ(Back()->surface().Width(), 800);
  EXPECT_EQ(Back()->surface().Height(), 600);
  EXPECT_EQ(g_pDD->m_hrLastBlit, DD_OK);
  // Steps of 37 and 41 sample 17 rows by 20 columns of each surface; both start at 0, so the probe
  // pixel is among them.
  for (IDirectDrawSurface4* s : {Primary(), Back()})
    for (int y = 0; y < 600; y += 37)
      for (int x = 0; x < 800; x += 41)
        // The layout probe leaves its white pixel at (0, 0) of the back buffer.
        ASSERT_EQ(Px(s, x, y), s == Back() && x == 0 && y == 0 ? White() : 0);
}

TEST_P(CDirectDraw4Test, FailedSetUpStopsAtTheFailingStep) {
  delete g_pDD;
  // Drops what the fixture's own display logged, leaving just the lines of the set-up that fails.
  TakeLog();
  platform::SetDirectDrawCreateFails(true);
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  // The switch outlives this object, so it goes back before anything else builds a display.
  platform::SetDirectDrawCreateFails(false);
  // A failed set-up still leaves an object, which TearDown deletes, so the destructor has to cope
  // with surfaces that were not created.
  EXPECT_FALSE(g_pDD->IsReady());
  EXPECT_EQ(g_pDD->m_pPrimarySurface, nullptr);
  // The DirectDrawCreate line is absent: that step is logged after it succeeds, not before it is
  // tried.
  EXPECT_EQ(TakeLog(), "DirectDraw - InitialDirectDraw 시작\r\n");
}

TEST_P(CDirectDraw4Test, CopiesKeepToTheScreenAndUseTheKeyOnlyWhenOne) {
  IDirectDrawSurface4* src = MakeSurface(4, 2, 0x1234);
  // One key-coloured pixel at (0, 0) among seven others. Pure blue is 0x001F in both layouts, so
  // the test needs no layout switch.
  src->surface().Row(0)[0] = 0x001F;
  g_pDD->SetSurfaceColorKey(src, RGB(0, 0, 255));
  // The source is 4 by 2, so 796 + 4 = 800 and 598 + 2 = 600 just fit, while 797 and 599 overshoot
  // by one. The first four rows show that a key argument of 1 leaves key pixels out, and that 0, 2
  // and -1 copy them.
  const struct {
    const char* name;
    int x, y, key;
    bool drawn;
    bool keyed;
  } cases[] = {
      {"key 1", 10, 10, 1, true, true},        {"key 0", 10, 10, 0, true, false},
      {"key 2", 10, 10, 2, true, false},       {"key -1", 10, 10, -1, true, false},
      {"right edge", 796, 598, 1, true, true}, {"past the right", 797, 0, 1, false, false},
      {"past the bottom", 0, 599, 1, false, false}, {"negative x", -1, 0, 0, false, false},
      {"negative y", 0, -2, 0, false, false},
  };
  for (const auto& c : cases) {
    // The background differs from both source values, so a skipped pixel can be told from a copied
    // one.
    g_pDD->FillSurface(Back(), 0x0421);
    RECT r{0, 0, 4, 2};
    const HRESULT hr = g_pDD->Blit(c.x, c.y, src, &r, c.key);
    EXPECT_EQ(hr, g_pDD->m_hrLastBlit) << c.name;
    if (!c.drawn) {
      EXPECT_EQ(hr, DDERR_INVALIDRECT) << c.name;
      // A copy that does not fit must be refused whole, not clipped. Clipping would have drawn on
      // columns 797 to 799 for x = 797 and on 0 to 2 for x = -1, which these columns would reveal.
      for (int y = 0; y < 600; y += 1)
        for (int x : {0, 1, 796, 797, 798, 799}) ASSERT_EQ(Px(Back(), x, y), 0x0421) << c.name;
      continue;
    }
    EXPECT_EQ(hr, DD_OK) << c.name;
    EXPECT_EQ(Px(Back(), c.x, c.y), c.keyed ? 0x0421 : 0x001F) << c.name;
    EXPECT_EQ(Px(Back(), c.x + 3, c.y + 1), 0x1234) << c.name;
  }
  // The same through the four-integer form and onto the screen surface.
  g_pDD->FillSurface(Back(), 0);
  // The four integers are left, top, right and bottom: 1, 0, 3, 1 is two pixels wide and fills
  // columns 5 and 6. Read as a width of 3 it would also reach column 7, checked below.
  EXPECT_EQ(g_pDD->BlitSrc(5, 6, src, 1, 0, 3, 1, 1), DD_OK);
  EXPECT_EQ(Px(Back(), 5, 6), 0x1234);
  EXPECT_EQ(Px(Back(), 7, 6), 0);
  RECT whole{0, 0, 4, 2};
  EXPECT_EQ(g_pDD->BlitPrimary(0, 0, src, &whole, 1), DD_OK);
  EXPECT_EQ(Px(Primary(), 0, 0), 0);
  EXPECT_EQ(Px(Primary(), 1, 0), 0x1234);
  // The refused rectangles above raised no message box.
  EXPECT_TRUE(BoxTexts().empty());
  src->Release();
}

TEST_P(CDirectDraw4Test, MissingSourceNoticesOncePerOperationAndLogsEveryTime) {
  IDirectDrawSurface4* src = MakeSurface(2, 2, 5);
  RECT big{0, 0, 900, 2};
  // A refused copy from a real surface comes first. The box list below shows that it neither
  // raises a notice nor uses up the one for a missing source.
  g_pDD->Blit(0, 0, src, &big, 0);
  ASSERT_EQ(g_pDD->m_hrLastBlit, DDERR_INVALIDRECT);
  TakeLog();
  RECT r{1, 2, 3, 4};
  // Only y changes, from 20 to 22, so the text tells which call raised the box: the first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_pDD->Blit(10, 20 + i, nullptr, &r, 1), DDERR_INVALIDRECT);
  EXPECT_EQ(g_pDD->BlitSrc(7, 8, nullptr, 1, 2, 3, 4, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(g_pDD->BlitPrimary(7, 8, nullptr, &r, 0), DDERR_INVALIDRECT);
  // Each of the three operations keeps its own once-only notice. With both layouts run in one
  // process, a new display must also be able to give the notices again.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "x:10, y:20 Rect 1,2,3,4 -> 찍을 표면이 생성되지 않았습니다.\r\n",
                            "x:7, y:8 Rect 1,2,3,4 -> 찍을 표면이 생성되지 않았습니다.\r\n",
                            "x:7, y:8 Rect 1,2,3,4 -> 찍을 표면이 생성되지 않았습니다.\r\n",
                        }));
  // The text stops after the first digit of y; the joins below add 0, 1 and 2 to make 20, 21 and
  // 22.
  const std::string line = "CdirectDraw, Blit Exception error, x:10, y:2";
  const std::string tail = " Rect 1,2,3,4 -> 찍을 표면이 생성되지 않았습니다.\r\n";
  EXPECT_EQ(TakeLog(), line + "0" + tail + line + "1" + tail + line + "2" + tail +
                           "BlitSrc exception error : x:7, y:8 Rect 1,2,3,4 -> 찍을 표면이 생성되지 않았습니다.\r\n"
                           "BlitPrimary exception error : x:7, y:8 Rect 1,2,3,4 -> 찍을 표면이 생성되지 않았습니다.\r\n");
  src->Release();
}

TEST_P(CDirectDraw4Test, FlipShowsTheBackBufferExceptOnceAfterADialog) {
  g_pDD->FillSurface(Back(), 0x001F);
  EXPECT_EQ(Px(Back(), 799, 599), 0x001F);
  // The flag is good for one flip: that call clears it and leaves the screen as it was, and the
  // next one shows the frame.
  g_bSkipFlip = 1;
  g_pDD->Flip();
  EXPECT_EQ(g_bSkipFlip, 0);
  EXPECT_EQ(Px(Primary(), 400, 300), 0);
  g_pDD->Flip();
  EXPECT_EQ(Px(Primary(), 400, 300), 0x001F);
  EXPECT_EQ(Px(Primary(), 799, 599), 0x001F);
  // Right and bottom are exclusive, so columns 10 to 29 and rows 20 to 39 turn white. The blue
  // around them on the screen shows that the back buffer kept its frame through the previous flip.
  g_pDD->FillSurfaceRect(Back(), White(), 10, 20, 30, 40);
  g_pDD->Flip();
  EXPECT_EQ(Px(Primary(), 10, 20), White());
  EXPECT_EQ(Px(Primary(), 29, 39), White());
  EXPECT_EQ(Px(Primary(), 30, 39), 0x001F);
  EXPECT_EQ(Px(Primary(), 29, 40), 0x001F);
}

TEST_P(CDirectDraw4Test, LostChainIsRestoredByTheFlipThatFindsIt) {
  g_pDD->FillSurface(Back(), 7);
  // With just the back buffer lost, the primary still reports DD_OK, so Flip cannot rely on the
  // primary's state alone to notice the loss.
  Back()->surface().SetLost(true);
  EXPECT_EQ(Primary()->IsLost(), DD_OK);
  g_pDD->Flip();
  EXPECT_EQ(Px(Primary(), 0, 0), 0);  // that frame is lost
  EXPECT_EQ(Back()->IsLost(), DD_OK);
  // The fill of 7 outlives the loss and restore here, so the next flip shows it without redrawing.
  g_pDD->Flip();
  EXPECT_EQ(Px(Primary(), 0, 0), 7);
  Primary()->surface().SetLost(true);
  Back()->surface().SetLost(true);
  g_pDD->Flip();
  EXPECT_EQ(Primary()->IsLost(), DD_OK);
  EXPECT_EQ(Back()->IsLost(), DD_OK);
}

TEST_P(CDirectDraw4Test, ColourMatchAndKeys) {
  IDirectDrawSurface4* s = MakeSurface(1, 1, 0x0123);
  // The match puts the colour at pixel (0, 0), reads back the word it became, and then restores
  // the old pixel.
  EXPECT_EQ(::DDColorMatch(s, RGB(0, 0, 255)), 0x001Fu);
  EXPECT_EQ(g_pDD->DDColorMatch(s, RGB(255, 255, 255)), White());
  EXPECT_EQ(Px(s, 0, 0), 0x0123);  // pixel (0, 0) is changed only for the call
  // A failed match sets no key.
  EXPECT_EQ(::DDColorMatch(s, CLR_INVALID), 0x0123u);
  s->surface().SetLost(true);
  EXPECT_EQ(::DDColorMatch(s, RGB(0, 0, 255)), CLR_INVALID);
  // On a lost surface the match gives CLR_INVALID, which must not be stored as a key. The same
  // call after the loss is cleared does set it.
  g_pDD->SetSurfaceColorKey(s, RGB(0, 0, 255));
  EXPECT_FALSE(s->surface().HasColorKey());
  s->surface().SetLost(false);
  g_pDD->SetSurfaceColorKey(s, RGB(0, 0, 255));
  ASSERT_TRUE(s->surface().HasColorKey());
  EXPECT_EQ(s->surface().ColorKey(), 0x001F);
  s->Release();
}

// The free pixel functions take no layout argument and depend on the layout found during SetUp.
// Channels are handled apart and cut down: half of 31 is 15 and half of 63 is 31, giving 0x7BEF in
// 565. The maximum of 0x0801 and 0xF000 takes red 30 from one and blue 1 from the other, hence
// 0xF001.
TEST_P(CDirectDraw4Test, PixelArithmetic) {
  if (Is565()) {
    EXPECT_EQ(BlendPixel16(0xFFFF, 0x0000, 50), 0x7BEF);
    EXPECT_EQ(MaxPixel16(0xF800, 0x07FF), 0xFFFF);
    EXPECT_EQ(MaxPixel16(0x0801, 0xF000), 0xF001);
  } else {
    EXPECT_EQ(BlendPixel16(0x7FFF, 0x0000, 50), 0x3DEF);
    EXPECT_EQ(MaxPixel16(0x7C00, 0x03FF), 0x7FFF);
  }
  // These values leave the top bit clear, so they are valid pixels in 555 too, and weights of 100
  // and 0 must return them exactly.
  for (std::uint16_t s : {0x1234, 0x7FFF, 0x001F})
    for (std::uint16_t d : {0x0000, 0x4321, 0x03E0}) {
      EXPECT_EQ(BlendPixel16(s, d, 100), s);
      EXPECT_EQ(BlendPixel16(s, d, 0), d);
    }
  IDirectDrawSurface4* surf = MakeSurface(3, 2);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surf->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // (2, 1) is the last pixel of a 3 by 2 surface, so a wrong pitch or swapped coordinates would
  // miss it.
  PutPixel16(2, 1, 0xBEEF, &desc);
  g_pDD->PutPixel16(0, 1, 0x1111, &desc);
  EXPECT_EQ(GetPixel16(2, 1, &desc), 0xBEEF);
  ASSERT_EQ(surf->Unlock(nullptr), DD_OK);
  EXPECT_EQ(Px(surf, 2, 1), 0xBEEF);
  EXPECT_EQ(Px(surf, 0, 1), 0x1111);
  surf->Release();
}

TEST_P(CDirectDraw4Test, CheckIntervalStepsTheCounter) {
  platform::UseManualClock(100000);
  DWORD last = 0;
  short counter = 0;
  EXPECT_TRUE(g_pDD->CheckInterval(&last, 30, &counter, 4));  // a last time of 0: at once
  EXPECT_EQ(counter, 1);
  std::vector<short> seen;
  for (int i = 0; i < 5; ++i) {
    // The interval must be exceeded, not just reached: 31 ms passes and 30 does not. The limit of
    // 4 is itself a counter value, so the counter runs 2, 3, 4 and then wraps to 0.
    platform::AdvanceManualClock(31);
    EXPECT_TRUE(g_pDD->CheckInterval(&last, 30, &counter, 4));
    seen.push_back(counter);
  }
  EXPECT_EQ(seen, (std::vector<short>{2, 3, 4, 0, 1}));
  platform::AdvanceManualClock(30);
  EXPECT_FALSE(g_pDD->CheckInterval(&last, 30, &counter, 4));
  EXPECT_EQ(counter, 1);
  // One more millisecond makes 31 since the last success, so the refused call did not move the
  // stored time. A null counter is accepted.
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(g_pDD->CheckInterval(&last, 30, nullptr, 4));
  platform::UseRealClock();
}

TEST_P(CDirectDraw4Test, NoticeBoxTextIsBoundedOnACharacterBoundary) {
  NoticeBox("%s 파일이 없습니다.", "Images\\A.pic");
  // 1000 bytes of a two-byte character: cut to 252 bytes (253 would split a character).
  std::string hangul;
  for (int i = 0; i < 500; ++i) hangul += "가";
  NoticeBox("%s", hangul.c_str());
  // Single-byte text gets the full 253 bytes; with the line end and a terminating zero that makes
  // 256.
  NoticeBox("%s", std::string(1000, 'a').c_str());
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "Images\\A.pic 파일이 없습니다.\r\n");
  EXPECT_EQ(boxes[1], hangul.substr(0, 252) + "\r\n");
  EXPECT_EQ(boxes[2], std::string(253, 'a') + "\r\n");
  EXPECT_EQ(platform::RecordedMessageBox(0).caption, std::string("공지"));
  EXPECT_EQ(platform::RecordedMessageBox(0).type, static_cast<UINT>(0x30));
  DebugPrint("%s", std::string(1000, 'b').c_str());  // bounded: must not overrun
}

TEST_P(CDirectDraw4Test, SurfaceTableReleasesASlotOnce) {
  CSurfaceTable table;
  EXPECT_EQ(table.m_pLoading, nullptr);
  EXPECT_EQ(table.m_pPfwBody, nullptr);
  table.m_pLoading = MakeSurface(2, 2);
  IDirectDrawSurface4* keep = table.m_pLoading;
  keep->AddRef();  // a second holder sees the count drop by one only
  table.SafeRelease(table.m_pLoading);
  EXPECT_EQ(table.m_pLoading, nullptr);
  // The slot is null by now, so this second call must leave the count alone.
  table.SafeRelease(table.m_pLoading);
  // The count goes 1 on creation, 2 with the extra holder, 1 after the slot's release, and 2 again
  // here; the two releases below end it.
  EXPECT_EQ(keep->AddRef(), 2u);
  keep->Release();
  keep->Release();
}

INSTANTIATE_BOTH_LAYOUTS(CDirectDraw4Test);

}  // namespace
