// The webcam of the video chat: set-up and release, the sampled picture, the doubled partner
// picture with its layout conversion, the send cadence and the picture messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WebcamTestSupport.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "engine/CCamera.h"
#include "engine/CDirectDraw4.h"
#include "platform/Capture.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

// Fills a surface before a call; a pixel that still holds it afterwards counts as not drawn.
constexpr std::uint16_t kSentinel = 0x1234;

// Gives each test a new camera, also reachable through `g_pCC`, on top of the windows and the
// screen of the base fixture. The camera is deleted before the base is torn down.
class CCameraTest : public WebcamTest {
 protected:
  void SetUp() override {
    WebcamTest::SetUp();
    m_camera = new CCamera;
    g_pCC = m_camera;
  }
  void TearDown() override {
    if (g_pBoundlessChat) {
      // The chat's own clean-up would release the surface a second time.
      if (g_pBoundlessChat->pBackSurface2) g_pBoundlessChat->pBackSurface2->Release();
      g_pBoundlessChat->pBackSurface2 = nullptr;
      delete g_pBoundlessChat;
      g_pBoundlessChat = nullptr;
    }
    delete m_camera;
    g_pCC = nullptr;
    WebcamTest::TearDown();
  }
  // The chat's global pointer keeps the surface, and `TearDown` releases it. Call it at most once
  // per test, since a second call would overwrite the pointer to the first chat.
  IDirectDrawSurface4* MakeChatSurface() {
    g_pBoundlessChat = new BoundlessChat;
    g_pBoundlessChat->pBackSurface2 = MakeSurface(800, 600, kSentinel);
    return g_pBoundlessChat->pBackSurface2;
  }
  // True when the whole 160x120 area at (x, y) of `s` holds `value`, and its border does not.
  static bool AreaIs(IDirectDrawSurface4* s, int x, int y, std::uint16_t value) {
    const platform::Surface& f = s->surface();
    for (int yy = y; yy < y + 120; ++yy)
      for (int xx = x; xx < x + 160; ++xx)
        if (f.PixelAt(xx, yy) != value) return false;
    // The ring one pixel wide, corners included, finds a fill that is too large. The area must
    // therefore lie at least one pixel inside the surface.
    for (int xx = x - 1; xx <= x + 160; ++xx)
      if (f.PixelAt(xx, y - 1) == value || f.PixelAt(xx, y + 120) == value) return false;
    for (int yy = y; yy < y + 120; ++yy)
      if (f.PixelAt(x - 1, yy) == value || f.PixelAt(x + 160, yy) == value) return false;
    return true;
  }

  CCamera* m_camera = nullptr;
};

TEST_P(CCameraTest, WithoutACameraNothingIsMade) {
  g_bCameraValue = 0;
  EXPECT_EQ(m_camera->initialize(m_hMain, 243, 169, 18), 0);
  EXPECT_EQ(m_camera->m_hCapWnd, nullptr);
  EXPECT_TRUE(CaptureWindows().empty());
  EXPECT_EQ(TakeLogLines(), std::vector<std::string>{"g_bCameraValue = FALSE : 카메라 초기화를 하지 않음"});
  // Position and interval are stored even when the set-up is refused.
  EXPECT_EQ(m_camera->m_iX, 243);
  EXPECT_EQ(m_camera->m_iY, 169);
  EXPECT_EQ(m_camera->m_iInterval, 18);
}

TEST_P(CCameraTest, NoDriverAnsweringTriesAllTenAndLeavesNoWindow) {
  UseCamera("none");
  platform::RecordCaptureConnects(true);
  EXPECT_EQ(m_camera->initialize(m_hMain, 243, 169, 18), 0);
  // The driver indexes 0 to 9 are each tried once, in rising order, before the set-up gives up.
  EXPECT_EQ(platform::RecordedCaptureConnects(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(m_camera->m_hCapWnd, nullptr);
  EXPECT_TRUE(CaptureWindows().empty());
  EXPECT_EQ(TakeLogLines(), (std::vector<std::string>{"g_bCameraValue = TRUE", "g_pCC CreateCaptureWindow",
                                                      "g_pCC에서 bOK가 FALSE", "g_pCC SetCameraStatur",
                                                      "카메라를 160*120으로 설정하지 못했읍니다!"}));
  // The chat still calls the frame operations; they neither grab nor fail.
  m_camera->ShowMyCamera(0);
  m_camera->ShowPartnerCamera(1);
  m_camera->Release();
}

TEST_P(CCameraTest, FirstDriverThatConnectsIsKeptAndReleaseClosesIt) {
  platform::RecordCaptureConnects(true);
  EXPECT_NE(m_camera->initialize(m_hMain, 243, 169, 18), 0);
  // The search ends at the first driver that connects, so index 1 is not tried.
  EXPECT_EQ(platform::RecordedCaptureConnects(), std::vector<int>{0});
  EXPECT_EQ(TakeLogLines(), (std::vector<std::string>{"g_bCameraValue = TRUE", "g_pCC CreateCaptureWindow",
                                                      "g_pCC에서 bOK가 TRUE", "g_pCC SetCameraStatur"}));
  // Kept in a local because `Release` clears the member, and the handle is needed afterwards to
  // see that the window is gone.
  HWND cap = m_camera->m_hCapWnd;
  ASSERT_TRUE(IsWindow(cap));
  EXPECT_EQ(CaptureWindows(), std::vector<HWND>{cap});
  EXPECT_EQ(GetParent(cap), m_hMain);
  EXPECT_EQ(GetDlgCtrlID(cap), 100);
  char title[32] = {};
  GetWindowText(cap, title, sizeof title);
  EXPECT_STREQ(title, "VereduZado");
  RECT r{};
  GetWindowRect(cap, &r);
  EXPECT_EQ(r.left, 243);
  EXPECT_EQ(r.top, 169);
  EXPECT_EQ(r.right - r.left, 160);
  EXPECT_EQ(r.bottom - r.top, 120);
  EXPECT_TRUE(IsWindowVisible(cap));
  EXPECT_EQ(platform::OpenCaptureDrivers(), 1);

  m_camera->Release();
  EXPECT_FALSE(IsWindow(cap));
  EXPECT_EQ(m_camera->m_hCapWnd, nullptr);
  EXPECT_EQ(platform::OpenCaptureDrivers(), 0);
  m_camera->Release();  // a second release is harmless
}

TEST_P(CCameraTest, RepeatedChatsEachMakeAndReleaseOneWindow) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NE(m_camera->initialize(m_hMain, 243, 169, 18), 0);
    // In the third round the set-up runs twice. The second run has to give up the first window and
    // driver, or the counts below would be 2.
    if (round == 2) {
      ASSERT_NE(m_camera->initialize(m_hMain, 243, 169, 18), 0);  // no release in between
    }
    EXPECT_EQ(CaptureWindows().size(), 1u);
    EXPECT_EQ(platform::OpenCaptureDrivers(), 1);
    m_camera->ShowMyCamera(1);
    m_camera->ShowPartnerCamera(1);
    m_camera->Release();
    EXPECT_TRUE(CaptureWindows().empty());
    EXPECT_EQ(platform::OpenCaptureDrivers(), 0);
  }
}

TEST_P(CCameraTest, ShowMyCameraGrabsOnlyWhileShown) {
  ASSERT_NE(m_camera->initialize(m_hMain, 243, 169, 18), 0);
  Screen().Fill(nullptr, kSentinel);
  m_camera->ShowMyCamera(0);
  // A grid of every fifth pixel is enough here, as a grab would change the whole area; the check
  // after the real grab looks at each pixel.
  for (int y = 169; y < 289; y += 5)
    for (int x = 243; x < 403; x += 5) ASSERT_EQ(Screen().PixelAt(x, y), kSentinel);
  m_camera->ShowMyCamera(1);
  int changed = 0;
  for (int y = 169; y < 289; ++y)
    for (int x = 243; x < 403; ++x) changed += Screen().PixelAt(x, y) != kSentinel;
  EXPECT_EQ(changed, 160 * 120);
  // The area covers x 243 to 402 and y 169 to 288, so these are the nearest pixels to the left, to
  // the right and below.
  EXPECT_EQ(Screen().PixelAt(242, 169), kSentinel);
  EXPECT_EQ(Screen().PixelAt(403, 169), kSentinel);
  EXPECT_EQ(Screen().PixelAt(243, 289), kSentinel);
}

TEST_P(CCameraTest, SamplesTheTopLeftPixelOfEach2x2BlockColumnByColumn) {
  // A gradient where each sampled pixel holds its place in the frame, and the others hold
  // something else.
  Screen().Fill(nullptr, 0xFFFF);
  // The value is the expected index plus one, which keeps 0 free to mean "not written". Column 1,
  // row 0 lies at (245, 169), holds 61 and must arrive in `frame[60]`. The largest value, 4800,
  // fits 16 bits.
  for (int c = 0; c < 80; ++c)
    for (int r = 0; r < 60; ++r) Screen().Row(169 + 2 * r)[243 + 2 * c] = static_cast<std::uint16_t>(c * 60 + r + 1);
  WORD frame[80 * 60] = {};
  m_camera->SampleFrame(243, 169, frame);
  for (int i = 0; i < 80 * 60; ++i) ASSERT_EQ(frame[i], i + 1) << i;

  // A screen that cannot be locked gives no sample; nothing is written.
  std::memset(frame, 0, sizeof frame);
  Screen().SetLost(true);
  m_camera->SampleFrame(243, 169, frame);
  // The screen is made usable again before the checks, so that a failing assertion cannot leave it
  // lost.
  Screen().SetLost(false);
  for (WORD w : frame) ASSERT_EQ(w, 0);
  // An area that is not wholly on the screen is not read.
  m_camera->SampleFrame(700, 500, frame);
  // From (700, 500) the area would run to x 859 and y 619. The whole request is dropped; the part
  // on the screen is not sampled either.
  for (WORD w : frame) ASSERT_EQ(w, 0);
}

TEST_P(CCameraTest, SendsAPictureAbout500MsApartWhileShown) {
  ASSERT_NE(m_camera->initialize(m_hMain, 243, 169, 18), 0);
  // Each frame marks the sampled corner with its own number; a sample taken in that frame holds it.
  const DWORD start = timeGetTime();
  std::vector<DWORD> samples;
  for (int frame = 0; frame < 200; ++frame) {  // 3.2 s at 16 ms
    const std::uint16_t mark = static_cast<std::uint16_t>(1000 + frame);
    // A grab overwrites this corner, so the mark is found only when the sample is taken before any
    // grab in the same call.
    Screen().Row(169)[243] = mark;
    m_camera->ShowMyCamera(1);
    if (m_camera->m_wMyFrame[0] == mark) samples.push_back(timeGetTime() - start);
    platform::AdvanceManualClock(16);
  }
  // The frames run from 0 to 3184 ms. Gaps of 500 to 550 ms fit five or six times into that, and
  // the limits leave room for one more.
  ASSERT_GE(samples.size(), 5u);
  ASSERT_LE(samples.size(), 7u);
  // Time moves in steps of 16 ms, so a wait of 500 ms first ends at 512. The 50 ms of slack cover
  // that rounding.
  EXPECT_GE(samples[0], 500u);
  EXPECT_LE(samples[0], 550u);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    EXPECT_GE(samples[i] - samples[i - 1], 500u);
    EXPECT_LE(samples[i] - samples[i - 1], 550u);
  }

  // Not shown: no sample at all however long.
  std::memset(m_camera->m_wMyFrame, 0, sizeof m_camera->m_wMyFrame);
  // 100 frames make 1600 ms, time enough for three samples if hiding did not stop them. The corner
  // holds 77, so even one sample would leave a value other than zero.
  for (int frame = 0; frame < 100; ++frame) {
    Screen().Row(169)[243] = 77;
    m_camera->ShowMyCamera(0);
    platform::AdvanceManualClock(16);
  }
  for (WORD w : m_camera->m_wMyFrame) ASSERT_EQ(w, 0);
}

TEST_P(CCameraTest, AreasTurnPureBlueOnTheChatSurfaceOncePerChange) {
  IDirectDrawSurface4* chat = MakeChatSurface();
  m_camera->initialize(m_hMain, 243, 169, 18);
  // The partner's area starts one picture width and one interval to the right of the own: 243 +
  // 160 + 18 = 421.
  const struct {
    bool mine;
    int x;
  } areas[] = {{true, 243}, {false, 421}};
  for (const auto& a : areas) {
    SCOPED_TRACE(a.mine ? "own" : "partner's");
    auto show = [&](BOOL on) { a.mine ? m_camera->ShowMyCamera(on) : m_camera->ShowPartnerCamera(on); };
    chat->surface().Fill(nullptr, kSentinel);
    show(0);  // no change from the start
    EXPECT_EQ(chat->surface().PixelAt(a.x, 169), kSentinel);
    show(1);
    // Pure blue is 0x001F in both 16-bit layouts, because blue takes the low five bits in each, so
    // one expected value serves both.
    EXPECT_TRUE(AreaIs(chat, a.x, 169, 0x001F));
    chat->surface().Fill(nullptr, kSentinel);
    show(1);
    EXPECT_EQ(chat->surface().PixelAt(a.x, 169), kSentinel) << "filled again without a change";
    // Hiding is a change as well and fills the area once more; only a repeated state leaves the
    // surface alone.
    show(0);
    EXPECT_TRUE(AreaIs(chat, a.x, 169, 0x001F));
    chat->surface().Fill(nullptr, kSentinel);
    show(0);
    EXPECT_EQ(chat->surface().PixelAt(a.x, 169), kSentinel);
  }
  // A new chat starts from "not shown": its first show fills again.
  m_camera->Release();
  // The last call before the release hid the own area, but the partner's flag went through the
  // same steps, so both start this chat as hidden.
  m_camera->initialize(m_hMain, 243, 169, 18);
  chat->surface().Fill(nullptr, kSentinel);
  m_camera->ShowMyCamera(1);
  EXPECT_TRUE(AreaIs(chat, 243, 169, 0x001F));
}

TEST_P(CCameraTest, WithoutAChatSurfaceTheAreasAreNotFilled) {
  g_pBoundlessChat = new BoundlessChat;
  m_camera->initialize(m_hMain, 243, 169, 18);
  m_camera->ShowMyCamera(1);
  m_camera->ShowPartnerCamera(1);
  // The shown state is still recorded, although there is no surface to fill.
  EXPECT_EQ(m_camera->m_bMyShown, 1);
  EXPECT_EQ(m_camera->m_bPartnerShown, 1);
}

TEST_P(CCameraTest, PartnerPictureIsDrawnDoubledBesideTheOwn) {
  m_camera->initialize(m_hMain, 243, 169, 18);
  // With equal layouts on both sides the pixels pass through unchanged, which is conversion 1.
  m_camera->m_bPartner565 = Is565();
  for (int i = 0; i < 80 * 60; ++i) m_camera->m_wPartnerFrame[i] = static_cast<WORD>(i + 1);
  Screen().Fill(nullptr, kSentinel);
  m_camera->ShowPartnerCamera(1);
  EXPECT_EQ(m_camera->m_iConvert, 1);
  // Each stored pixel becomes a 2x2 block: `d % 2` is the step to the right and `d / 2` the step
  // down. Column 1, row 0 is entry 60 with the value 61, and covers x 423 to 424 and y 169 to 170.
  for (int c = 0; c < 80; ++c)
    for (int r = 0; r < 60; ++r)
      for (int d = 0; d < 4; ++d)
        ASSERT_EQ(Screen().PixelAt(421 + 2 * c + d % 2, 169 + 2 * r + d / 2), c * 60 + r + 1) << c << "," << r;
  // The doubled picture covers x 421 to 580 and y 169 to 288. The columns 420 and 581 and the rows
  // 168 and 289 form the ring around it and must stay as they were.
  for (int y = 168; y <= 289; ++y) {
    ASSERT_EQ(Screen().PixelAt(420, y), kSentinel);
    ASSERT_EQ(Screen().PixelAt(581, y), kSentinel);
  }
  for (int x = 420; x <= 581; ++x) {
    ASSERT_EQ(Screen().PixelAt(x, 168), kSentinel);
    ASSERT_EQ(Screen().PixelAt(x, 289), kSentinel);
  }
  EXPECT_EQ(Screen().PixelAt(243, 169), kSentinel) << "the own area is the capture window's";

  // Not shown: not drawn.
  Screen().Fill(nullptr, kSentinel);
  m_camera->ShowPartnerCamera(0);
  EXPECT_EQ(Screen().PixelAt(421, 169), kSentinel);
  // A screen that cannot be locked: skipped, and the next frame draws again.
  Screen().SetLost(true);
  m_camera->ShowPartnerCamera(1);
  Screen().SetLost(false);
  EXPECT_EQ(Screen().PixelAt(421, 169), kSentinel);
  m_camera->ShowPartnerCamera(1);
  EXPECT_EQ(Screen().PixelAt(421, 169), 1);
}

TEST_P(CCameraTest, PartnerPicturesAreConvertedWhenTheLayoutsDiffer) {
  // Going from 555 to 565, five-bit green moves up and its new lowest bit stays 0, so white 0x7FFF
  // becomes 0xFFDF and not 0xFFFF. The other way that bit is lost: 0x8410 has green 32 of 63 and
  // becomes 0x4210 with green 16 of 31.
  const struct {
    bool partner565;
    WORD in, out;
  } cases565[] = {
      {false, 0x7FFF, 0xFFDF}, {false, 0x001F, 0x001F}, {false, 0x7C00, 0xF800}, {false, 0x03E0, 0x07C0},
      {false, 0x8000, 0x0000},  // bit 15 of a 555 pixel is ignored
      {false, 0x4210, 0x8410}, {true, 0xFFFF, 0xFFFF}, {true, 0x1234, 0x1234},
  },
    cases555[] = {
        {true, 0xFFFF, 0x7FFF}, {true, 0x001F, 0x001F}, {true, 0xF800, 0x7C00}, {true, 0x07E0, 0x03E0},
        {true, 0x0020, 0x0000},  // green's lowest bit is dropped
        {true, 0x8410, 0x4210}, {false, 0x7FFF, 0x7FFF}, {false, 0x1234, 0x1234},
    };
  m_camera->initialize(m_hMain, 243, 169, 18);
  // Both tables need the same number of rows. With different lengths the conditional would yield a
  // pointer, and the loop would not compile.
  for (const auto& c : Is565() ? cases565 : cases555) {
    SCOPED_TRACE(testing::Message() << std::hex << c.in << (c.partner565 ? " from 565" : " from 555"));
    m_camera->m_bPartner565 = c.partner565;
    for (WORD& w : m_camera->m_wPartnerFrame) w = c.in;
    // Entry 4799 is column 79, row 59, drawn at x 579 to 580 and y 287 to 288. The pixel at x 578
    // belongs to the column before and keeps the common colour.
    m_camera->m_wPartnerFrame[79 * 60 + 59] = 0;  // the last pixel tells the corner apart
    Screen().Fill(nullptr, kSentinel);
    m_camera->ShowPartnerCamera(1);
    // 1 copies, 2 turns 555 into 565 and 3 turns 565 into 555.
    EXPECT_EQ(m_camera->m_iConvert, c.partner565 == Is565() ? 1 : Is565() ? 2 : 3);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(Screen().PixelAt(421 + d % 2, 169 + d / 2), c.out);
    EXPECT_EQ(Screen().PixelAt(578, 288), c.out);
    EXPECT_EQ(Screen().PixelAt(579, 287), 0);
    EXPECT_EQ(Screen().PixelAt(580, 288), 0);
  }
}

TEST_P(CCameraTest, OnlyWholePictureMessagesReplaceThePartnerPicture) {
  std::vector<WORD> sent(80 * 60);
  // The values run from 0xA000 to 0xB2BF, so the two bytes of a pixel differ and a swapped byte
  // order would show.
  for (int i = 0; i < 80 * 60; ++i) sent[i] = static_cast<WORD>(0xA000 + i);
  std::vector<BYTE> message(CCamera::FRAME_MESSAGE_SIZE);
  CCamera::MakeFrameMessage(sent.data(), message.data());
  // Four bytes of type and 4800 pixels of two bytes: 4 + 9600 = 9604.
  ASSERT_EQ(message.size(), 9604u);
  EXPECT_EQ(std::vector<BYTE>(message.begin(), message.begin() + 4), (std::vector<BYTE>{0x20, 0x15, 0, 0}));
  EXPECT_EQ(message[4], 0x00);
  EXPECT_EQ(message[5], 0xA0);
  EXPECT_EQ(message[4 + 2 * 4799], 0xBF);  // 0xA000 + 4799 = 0xB2BF
  EXPECT_EQ(message[5 + 2 * 4799], 0xB2);

  for (WORD& w : m_camera->m_wPartnerFrame) w = 7;
  std::vector<BYTE> longer(message);
  longer.push_back(0);
  std::vector<BYTE> otherType(message);
  otherType[0] = 0x30;  // the expression message's type
  // The size must match exactly, and the null row carries the right size, so the pointer has to be
  // checked on its own. In the last row only the type is wrong.
  const struct {
    const char* name;
    const void* data;
    std::size_t size;
  } bad[] = {
      {"one byte short", message.data(), 9603}, {"one byte long", longer.data(), longer.size()},
      {"picture without type", message.data() + 4, 9600}, {"type only", message.data(), 4},
      {"empty", message.data(), 0},             {"null", nullptr, 9604},
      {"other type", otherType.data(), otherType.size()},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(m_camera->ReceiveFrameMessage(b.data, b.size), FALSE) << b.name;
    // Checked after each refusal, so a message that is turned down only after part of it was
    // copied is found too.
    for (WORD w : m_camera->m_wPartnerFrame) ASSERT_EQ(w, 7) << b.name;
  }
  EXPECT_EQ(m_camera->ReceiveFrameMessage(message.data(), message.size()), TRUE);
  EXPECT_EQ(std::vector<WORD>(m_camera->m_wPartnerFrame, m_camera->m_wPartnerFrame + 80 * 60), sent);
}

TEST_P(CCameraTest, SetUpClearsTheLastPartnersPictureButKeepsTheAnnouncedLayout) {
  for (WORD& w : m_camera->m_wPartnerFrame) w = 0x5555;
  m_camera->m_bPartner565 = 1;
  m_camera->initialize(m_hMain, 243, 169, 18);
  // The picture is wiped by the set-up, while the layout flag set before it has to survive, or the
  // next picture could be converted wrongly.
  for (WORD w : m_camera->m_wPartnerFrame) ASSERT_EQ(w, 0);
  EXPECT_EQ(m_camera->m_bPartner565, 1);
}

TEST_P(CCameraTest, OwnPictureFromTheSyntheticCameraTravelsAndIsDrawnDoubled) {
  // Own side: grab the pattern, sample it, build the message; partner side: take the message
  // and draw it. With equal layouts the partner's area repeats the sampled pixels.
  ASSERT_NE(m_camera->initialize(m_hMain, 243, 169, 18), 0);
  // 40 frames of 16 ms make 640 ms, past the 500 ms a first sample needs.
  for (int frame = 0; frame < 40; ++frame) {
    m_camera->ShowMyCamera(1);
    platform::AdvanceManualClock(16);
  }
  std::vector<BYTE> message(CCamera::FRAME_MESSAGE_SIZE);
  CCamera::MakeFrameMessage(m_camera->m_wMyFrame, message.data());
  // This second camera is not initialized and has no capture window. Drawing needs only the
  // position, the interval and the layout, so they are set by hand; the area again starts at 243 +
  // 160 + 18 = 421.
  CCamera partner;
  partner.m_iX = 243;
  partner.m_iY = 169;
  partner.m_iInterval = 18;
  partner.m_bPartner565 = Is565();
  ASSERT_EQ(partner.ReceiveFrameMessage(message.data(), message.size()), TRUE);
  partner.ShowPartnerCamera(1);
  int nonBlack = 0;
  for (int c = 0; c < 80; ++c)
    for (int r = 0; r < 60; ++r) {
      const WORD p = m_camera->m_wMyFrame[c * 60 + r];
      nonBlack += p != 0;
      // Looks at the lower right pixel of each 2x2 block, which is right only if the pixel was
      // really doubled in both directions.
      ASSERT_EQ(Screen().PixelAt(421 + 2 * c + 1, 169 + 2 * r + 1), p);
    }
  // More than half of the pixels must not be black, as an empty sample would pass the comparison
  // above just as well.
  EXPECT_GT(nonBlack, 80 * 60 / 2);
}

INSTANTIATE_WEBCAM_LAYOUTS(CCameraTest);

}  // namespace
