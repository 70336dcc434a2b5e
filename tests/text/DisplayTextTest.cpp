/*
 * Checks the text operations of g_pDD by three kinds of evidence: the records taken from
 * platform::TakeTextRecords, the pixels left on a surface, and the log. Taking the records also
 * empties them, so a test collects them wherever it wants the next check to start from a clean
 * list. Carets blink with time, so the tests move a manual clock instead of sleeping. The phase a
 * caret starts in is not assumed: tests either read it from a first draw or strip the caret before
 * comparing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "platform/Clock.h"
#include "platform/GdiText.h"

namespace {

class DisplayTextTest : public TextTest {
 protected:
  // The texts drawn since the last call.
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const auto& r : platform::TakeTextRecords()) out.push_back(r.text);
    return out;
  }
  // Looking at the last byte is enough even for Korean text: in code page 949 the second byte of a
  // character is never '|' (0x7C). A text that itself ends in '|' would count as having a caret.
  static bool HasCaret(const std::string& s) { return !s.empty() && s.back() == '|'; }
};

TEST_P(DisplayTextTest, PrintTextUsesTheFixedFaceAtHalfWidthTransparent) {
  Back()->surface().Fill(nullptr, Pack(0, 0, 255));
  g_pDD->PrintText(40, 50, 13, RGB(255, 255, 0), "%d점 %s", 100, "만점");
  const auto rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].text, "100점 만점");
  EXPECT_EQ(rec[0].face, "굴림체");
  EXPECT_EQ(rec[0].height, 13);
  EXPECT_EQ(rec[0].width, 6);
  EXPECT_EQ(rec[0].bkMode, TRANSPARENT);
  EXPECT_EQ(rec[0].surface, &Back()->surface());
  EXPECT_EQ(rec[0].x, 40);
  EXPECT_EQ(rec[0].y, 50);
  // Fixed cells: 4 half cells and 4 Hangul cells, 13 high.
  const Count ink = CountPixels(Back()->surface(), Pack(255, 255, 0), 40, 50, 40 + 6 * 4 + 12 * 3 + 6, 63);
  // Three digits and a space take 4 * 6 = 24 pixels and three Hangul 3 * 12 = 36, so the text is
  // 60 wide and the box leaves one half cell spare. Yellow and blue together must make up the
  // whole screen, which rules out blended edge pixels.
  EXPECT_GT(ink.inside, 40);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_EQ(CountPixels(Back()->surface(), Pack(0, 0, 255), 0, 0, 800, 600).inside + ink.inside, 800 * 600);
}

TEST_P(DisplayTextTest, PercentSignsInLiteralTextsStayAsTheyAre) {
  IDirectDrawSurface4* s = MakeSurface(200, 40);
  // Only the format argument is expanded. Text passed through "%s" keeps its own percent signs,
  // PrintTextLiteral expands nothing, and "100%%" comes out as "100%" because there it is the
  // format itself. Text from outside the program therefore belongs in the first two forms.
  g_pDD->PrintTextTo(s, 0, 0, 12, RGB(255, 0, 0), "%s", "100% %s %n 할인");
  g_pDD->PrintTextLiteral(0, 0, 12, RGB(255, 0, 0), "50%% %d");
  g_pDD->PrintText(0, 0, 12, RGB(255, 0, 0), "100%%");
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"100% %s %n 할인", "50%% %d", "100%"}));
  s->Release();
}

TEST_P(DisplayTextTest, LongTextsAreCutOnACharacterBoundary) {
  std::string longHangul;
  for (int i = 0; i < 700; ++i) longHangul += "가";
  // Hangul takes two bytes here, so the leading 'a' puts each character at an odd offset and an
  // even byte limit falls inside one. The drawn texts keep 1 + 998 = 999 bytes, which is 'a' and
  // 499 whole characters. The formatted and the literal path must cut alike.
  g_pDD->PrintTextLiteral(0, 0, 12, RGB(255, 255, 255), ("a" + longHangul).c_str());
  g_pDD->PrintText(0, 0, 12, RGB(255, 255, 255), "a%s", longHangul.c_str());
  platform::SetManualClock(timeGetTime() + 5000);
  g_pDD->InputDrawText(Back(), 0, 0, ("a" + longHangul).c_str(), 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], "a" + longHangul.substr(0, 998));  // 999 bytes would split a character
  EXPECT_EQ(drawn[1], drawn[0]);
  // The caret may be in either phase, so it is taken off first. The input text itself is cut a
  // character earlier than the others, at 1 + 996 = 997 bytes.
  const std::string input = HasCaret(drawn[2]) ? drawn[2].substr(0, drawn[2].size() - 1) : drawn[2];
  EXPECT_EQ(input, "a" + longHangul.substr(0, 996));
}

TEST_P(DisplayTextTest, CaretsToggleStrictlyAfter300Milliseconds) {
  const char* text = "abc";
  auto draw = [&] {
    g_pDD->InputDrawText(Back(), 0, 0, text, 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
    return Drawn().at(0);
  };
  // A long gap makes the first draw toggle, so the steps below are timed from that draw and not
  // from a toggle in an earlier test.
  platform::AdvanceManualClock(10000);
  const bool first = HasCaret(draw());
  // Time adds up from the last toggle, not from the last draw: after the toggle at 301 ms, steps
  // of 100 and 200 reach exactly 300 and change nothing, and 1 more toggles. A gap of 5000 ms
  // toggles once, not once for each interval it contains, and a draw at the same instant keeps the
  // phase.
  const struct {
    DWORD advance;
    bool toggles;
  } steps[] = {{300, false}, {1, true}, {100, false}, {200, false}, {1, true}, {5000, true}, {0, false}};
  bool visible = first;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.advance);
    platform::AdvanceManualClock(step.advance);
    const std::string s = draw();
    if (step.toggles) visible = !visible;
    EXPECT_EQ(HasCaret(s), visible);
    EXPECT_EQ(s, visible ? "abc|" : "abc");
  }
}

TEST_P(DisplayTextTest, EachCaretOperationKeepsItsOwnPhase) {
  platform::AdvanceManualClock(10000);
  // Two lines of one operation in a frame blink together.
  g_pDD->InputDrawText(Back(), 0, 0, "id", 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
  g_pDD->InputDrawText(Back(), 0, 20, "name", 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
  auto d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(HasCaret(d[0]), HasCaret(d[1]));
  const bool inputPhase = HasCaret(d[0]);
  // InputDrawText2 toggles on its own clock: drawing it now does not move InputDrawText's phase.
  platform::AdvanceManualClock(400);
  g_pDD->InputDrawText2(Back(), 0, 40, 200, 80, "chat", 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
  Drawn();
  // This brings InputDrawText to 500 ms since its own toggle, so it must flip. If the two
  // operations shared a clock, InputDrawText2 would have restarted it 100 ms ago and the phase
  // would stay as it was.
  platform::AdvanceManualClock(100);
  g_pDD->InputDrawText(Back(), 0, 0, "id", 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
  d = Drawn();
  EXPECT_EQ(HasCaret(d.at(0)), !inputPhase);
  // A second call within 300 ms of its toggle keeps it; the other operations are independent.
  platform::AdvanceManualClock(10);
  g_pDD->InputDrawText(Back(), 0, 0, "id", 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
  EXPECT_EQ(HasCaret(Drawn().at(0)), !inputPhase);
}

TEST_P(DisplayTextTest, PasswordStarsAreCappedAt24And21) {
  // The two limits are separate: 30 characters give 24 stars while typing and 21 when shown, and
  // 22 give 22 and 21. Lengths at or below a limit give one star per character, down to none for
  // an empty password.
  const struct {
    std::size_t length;
    std::size_t inputStars;
    std::size_t shownStars;
  } cases[] = {{30, 24, 21}, {24, 24, 21}, {22, 22, 21}, {21, 21, 21}, {5, 5, 5}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string password(c.length, 'p');
    platform::AdvanceManualClock(1000);
    g_pDD->InputPasswordText(Back(), 0, 0, password.c_str(), 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
    g_pDD->DrawPasswordText(Back(), 0, 20, password.c_str(), 12, 6, TRANSPARENT, 0xFFFFFF, 0, "굴림");
    const auto d = Drawn();
    ASSERT_EQ(d.size(), 2u);
    // Only the input form can carry a caret, so only its text is stripped; the shown form is
    // compared as it is.
    std::string stars = d[0];
    if (HasCaret(stars)) stars.pop_back();
    EXPECT_EQ(stars, std::string(c.inputStars, '*'));
    EXPECT_EQ(d[1], std::string(c.shownStars, '*'));
  }
}

TEST_P(DisplayTextTest, EmptyInputDrawsTheCaretAlone) {
  Back()->surface().Fill(nullptr, 0);
  platform::AdvanceManualClock(1000);
  g_pDD->PrintInputText(10, 10, 12, RGB(255, 255, 255), "%s", "");
  // Even in the hidden phase the call leaves a record, with an empty text; at(0) would throw if
  // there were none.
  std::string s = Drawn().at(0);
  if (s.empty()) {  // caught in the hidden phase: the next toggle shows it
    EXPECT_EQ(CountPixels(Back()->surface(), Pack(255, 255, 255), 0, 0, 800, 600).inside, 0);
    platform::AdvanceManualClock(301);
    g_pDD->PrintInputText(10, 10, 12, RGB(255, 255, 255), "%s", "");
    s = Drawn().at(0);
  }
  EXPECT_EQ(s, "|");
  const Count ink = CountPixels(Back()->surface(), Pack(255, 255, 255), 10, 10, 16, 22);
  EXPECT_GT(ink.inside, 3);
  EXPECT_EQ(ink.outside, 0);
  // With nothing to draw, an opaque background has no extent to fill, so no red may appear.
  g_pDD->DrawText(Back(), 10, 40, "", 12, 6, OPAQUE, RGB(255, 255, 255), RGB(255, 0, 0), "굴림");
  EXPECT_EQ(CountPixels(Back()->surface(), Pack(255, 0, 0), 0, 0, 800, 600).inside, 0);
}

TEST_P(DisplayTextTest, WithoutAContextTheOperationLogsAndDrawsNothing) {
  IDirectDrawSurface4* lost = MakeSurface(100, 20);
  lost->surface().SetLost(true);
  // The formatting calls log under the name of the operation they end in: PrintTextTo gives the
  // DrawText line and PrintText2To the DrawText2 line. A lost surface and a null one must each
  // give exactly one such line, with no text record left behind.
  const struct {
    const char* line;
    void (*draw)(IDirectDrawSurface4*);
  } cases[] = {
      {"DrawText Get DC 실패",
       [](IDirectDrawSurface4* s) { g_pDD->DrawText(s, 0, 0, "a", 12, 6, 1, 0xFFFFFF, 0, "굴림"); }},
      {"DrawText Get DC 실패", [](IDirectDrawSurface4* s) { g_pDD->PrintTextTo(s, 0, 0, 12, 0xFFFFFF, "a"); }},
      {"DrawText2 Get DC 실패",
       [](IDirectDrawSurface4* s) { g_pDD->DrawText2(s, 0, 0, 50, 20, "a", 12, 6, 1, 0xFFFFFF, 0, "굴림"); }},
      {"DrawText2 Get DC 실패", [](IDirectDrawSurface4* s) { g_pDD->PrintText2To(s, 0, 0, 50, 20, 12, 0xFFFFFF, "a"); }},
      {"InputDrawText Get DC 실패",
       [](IDirectDrawSurface4* s) { g_pDD->InputDrawText(s, 0, 0, "a", 12, 6, 1, 0xFFFFFF, 0, "굴림"); }},
      {"InputDrawText2 Get DC 실패",
       [](IDirectDrawSurface4* s) { g_pDD->InputDrawText2(s, 0, 0, 50, 20, "a", 12, 6, 1, 0xFFFFFF, 0, "굴림"); }},
      {"InputPasswordText Get DC 실패",
       [](IDirectDrawSurface4* s) { g_pDD->InputPasswordText(s, 0, 0, "a", 12, 6, 1, 0xFFFFFF, 0, "굴림"); }},
      {"DrawPasswordText Get DC 실패",
       [](IDirectDrawSurface4* s) { g_pDD->DrawPasswordText(s, 0, 0, "a", 12, 6, 1, 0xFFFFFF, 0, "굴림"); }},
  };
  TakeLog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    c.draw(lost);
    EXPECT_EQ(TakeLog(), std::string(c.line) + "\r\n");
    c.draw(nullptr);
    EXPECT_EQ(TakeLog(), std::string(c.line) + "\r\n");
  }
  EXPECT_TRUE(platform::TakeTextRecords().empty());
  lost->surface().SetLost(false);
  lost->Release();
}

TEST_P(DisplayTextTest, ABackgroundColourOfZeroKeepsTheContextsOwn) {
  IDirectDrawSurface4* s = MakeSurface(100, 40);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  SetBkColor(dc, RGB(0, 255, 0));
  // Zero means "leave the background colour alone", so the green set on the context fills behind
  // the text. RGB(0, 0, 0) is also zero, so black cannot be requested through this argument. A
  // nonzero colour, as in the next call, stays set on the context afterwards.
  g_pDD->DrawTextDC(dc, 0, 0, 100, 40, "가나", 12, 6, OPAQUE, RGB(255, 255, 255), 0);
  EXPECT_EQ(GetBkColor(dc), RGB(0, 255, 0));
  EXPECT_GT(CountPixels(s->surface(), Pack(0, 255, 0), 0, 0, 100, 40).inside, 20);
  g_pDD->DrawTextDC(dc, 0, 0, 100, 40, "가나", 12, 6, OPAQUE, RGB(255, 255, 255), RGB(255, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 0, 0));
  s->ReleaseDC(dc);
  s->Release();
}

TEST_P(DisplayTextTest, PrintText2DCDrawsInTheContextsFontWrapped) {
  IDirectDrawSurface4* s = MakeSurface(200, 100);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HFONT font = CreateFontA(12, 6, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "돋움체");
  HGDIOBJ old = SelectObject(dc, font);
  // The width of 36 pixels holds six half cells. "[공지]" needs 6 + 24 + 6 = 36 and just fits; the
  // two words after it would need 24 + 6 + 24 = 54, so each gets its own line.
  g_pDD->PrintText2DC(dc, 0, 0, 36, 100, 20, RGB(0, 0, 100), "[%s] %s", "공지", "오늘 점검");
  const auto rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 3u);
  EXPECT_EQ(rec[0].text, "[공지]");
  EXPECT_EQ(rec[1].text, "오늘");
  EXPECT_EQ(rec[2].text, "점검");
  EXPECT_EQ(rec[1].y, 12);  // the context's 12-high font, not the 20 passed
  EXPECT_EQ(rec[0].face, "돋움체");
  EXPECT_EQ(rec[0].colour, RGB(0, 0, 100));
  // The old font goes back in first, because GDI does not delete a font that is still selected
  // into a context.
  SelectObject(dc, old);
  DeleteObject(font);
  s->ReleaseDC(dc);
  s->Release();
}

TEST_P(DisplayTextTest, TextOnAKeyedSurfaceCopiesWithoutFringe) {
  IDirectDrawSurface4* s = MakeSurface(120, 20, 0x001F);
  g_pDD->SetSurfaceColorKey(s, RGB(0, 0, 255));
  g_pDD->DrawText2(s, 0, 0, 120, 20, "투명 글자", 14, 0, TRANSPARENT, RGB(255, 255, 255), 0, "굴림");
  Back()->surface().Fill(nullptr, Pack(0, 128, 0));
  RECT r{0, 0, 120, 20};
  // Pixels equal to the key are skipped, so the green shows through them. A pixel blended between
  // text and key would match neither and be copied, and green and white would then no longer add
  // up to the full screen.
  EXPECT_EQ(g_pDD->Blit(300, 300, s, &r, 1), DD_OK);
  const Count green = CountPixels(Back()->surface(), Pack(0, 128, 0), 0, 0, 800, 600);
  const Count white = CountPixels(Back()->surface(), Pack(255, 255, 255), 300, 300, 420, 320);
  EXPECT_GT(white.inside, 30);
  EXPECT_EQ(white.outside, 0);
  EXPECT_EQ(green.inside + white.inside, 800 * 600);
  s->Release();
}

INSTANTIATE_BOTH_LAYOUTS(DisplayTextTest);

}  // namespace
