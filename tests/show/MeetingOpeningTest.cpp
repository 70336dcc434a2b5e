// The MC's lines and the eye-contact view in the running client, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../LiveClient.h"
#include "common/SkrWriter.h"
#include "core/CButtonGroup.h"
#include "core/CMainGameMode.h"
#include "core/InputBox.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "net/CPlayer_info.h"
#include "platform/GdiText.h"
#include "platform/Mixer.h"
#include "platform/Surface.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

class MeetingOpening : public LiveClient {
 protected:
  MeetingOpening() {
    clockStart_ = 200000;
    recordAudio_ = true;
  }
};

// Texts drawn since the last call inside the rectangle, in drawing order.
std::vector<std::string> TextsIn(int left, int top, int right, int bottom) {
  std::vector<std::string> out;
  for (const platform::TextRecord& r : platform::TakeTextRecords())
    if (r.x >= left && r.x < right && r.y >= top && r.y < bottom) out.push_back(r.text);
  return out;
}

int Plays(const char* file) {
  int n = 0;
  for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
    if (e.kind == platform::AudioEvent::kPlay && e.name.find(file) != std::string::npos) ++n;
  return n;
}

TEST_F(MeetingOpening, TheMCSpeaksEachModesLinesInTheirOrderOneIntervalEach) {
  // Mode 1: positions 2, 1, 9 (outside its four records), 2 again (the later one stays) and a
  // gap at 3 and 4; mode 2 one line; mode 3 none.
  ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/mcment.skr",
                              "<1##2#둘째>\r\n<1##1#첫째 100%s>\r\n<1##9#없음>\r\n<2##1#하나>\r\n<1##2#둘째 다시>\r\n"));
  // One call of ShowMent per row: the clock's advance before it, the mode asked for, and what
  // follows: "T" or "F" for its answer, the speaking flag, and the line drawn (empty for none).
  struct Call {
    DWORD advance;
    int mode;
    const char* expected;
  };
  static const Call calls[] = {
      {0, 1, "F1:첫째 100%s"},  // long after any step: the first line at once, drawn literally
      {5000, 1, "F1:첫째 100%s"},
      {1, 2, "F1:둘째 다시"},   // a begun sequence goes on whatever mode is asked for
      {5001, 1, "F1:"},          // positions 3 and 4 hold no line
      {5001, 1, "F1:"},
      {5001, 1, "T0:"},
      {1, 2, "F1:"},  // asked for right after: the line waits for the interval from the last step
      {4999, 2, "F1:"},
      {2, 2, "F1:하나"},
      {5001, 2, "T0:"},
      {1, 3, "F1:"},  // a mode with no line: true once an interval has passed
      {5001, 3, "T0:"},
      {80000, 2, "F1:하나"},  // asked for long after: at once
  };
  static std::vector<std::string> got;
  got.clear();
  Run([](int n) {
    if (n > 0) return false;
    g_pMCMent->InitializeValue();
    g_dwMentLastStep = 0;
    platform::StartTextRecording();
    for (const Call& c : calls) {
      platform::AdvanceManualClock(c.advance);
      platform::TakeTextRecords();
      const bool done = g_pMCMent->ShowMent(c.mode);
      const std::vector<std::string> texts = TextsIn(136, 30, 394, 73);
      got.push_back(std::string(done ? "T" : "F") + std::to_string(g_pMCMent->m_bSpeaking) + ":" +
                    (texts.empty() ? "" : texts[0]));
    }
    platform::StopTextRecording();
    return false;
  });
  ASSERT_EQ(got.size(), std::size(calls));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], calls[i].expected) << "call " << i;
}

// The eye view of man 2 (slot 1) in a full 4:4 room, shown and run by the dispatcher each frame.
void EnterEyeView() {
  g_iMySex = 1;
  g_iMyPlayerNo = 1;
  PI->InitializeValue();
  nMyIndex = 2;  // after the record's reset, which numbers everyone 1
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = 1;
    PI->Face[s] = s % 4 + 1;
  }
  PI->MyFace = 2;
  platform::CopyText(PI->Name[6], "영희 %s");
  g_pEyeView->InitializeValue();
  g_pEyeView->LoadResource();
  g_pEyeView->SetMode(1);
  SCREENMODE = 0;  // no screen of its own: only the overlays run
  g_iClickX = g_iClickY = 0;
  g_iMouseX = g_iMouseY = 5;
}

platform::Surface& Back() { return g_pDD->m_pBackSurface->surface(); }

// The back buffer at (x, y) shows the w x h block of `pic` at (sx, sy).
bool Shows(const char* pic, int sx, int sy, int w, int h, int x, int y) {
  IDirectDrawSurface4* src = LoadPIC(pic);
  if (!src) return false;
  bool same = true;
  for (int dy = 0; dy < h && same; ++dy)
    for (int dx = 0; dx < w && same; ++dx)
      same = src->surface().PixelAt(sx + dx, sy + dy) == Back().PixelAt(x + dx, y + dy);
  src->Release();
  return same;
}

// One frame of the view. The main loop runs frames of its own between the hook's calls too; a
// test acts, runs a frame and reads the result in one call.
void Frame() { g_pEyeView->Main(); }

TEST_F(MeetingOpening, TheLookedAtFaceTurnsTowardWhomThatPlayerLooksAt) {
  // Man 2 (my number 1) looks at woman 2, whose gaze t gives the sheet's row: d = 3 + 1 - t.
  struct Row {
    int t, emotion, row;
  };
  static const Row rows[] = {{1, 0, 3}, {0, 0, 4}, {2, 1, 0}, {3, 2, 1}};
  static std::vector<int> shown;
  shown.clear();
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      return true;
    }
    for (const Row& r : rows) {
      PI->View[5] = r.t;
      PI->Emotion[5] = r.emotion;
      Frame();
      // Inside the panel's hole for the face.
      shown.push_back(Shows("Images\\Face\\Woman\\Face2\\Woman2.pic", 150 * r.emotion + 20, 161 * r.row + 20, 100,
                            100, 594 + 20, 52 + 20));
    }
    return false;
  });
  EXPECT_EQ(shown, std::vector<int>(std::size(rows), 1));
}

TEST_F(MeetingOpening, LookAtAndEmotionButtonsChangeMyGazeAndEmotion) {
  static int viewAfter, emotionAfter, clickLeft, lookSounds, buttonSounds;
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      return true;
    }
    platform::ClearRecordedAudio();
    g_iClickX = 639 + 40 * 2 + 10;  // woman 3's look-at button
    g_iClickY = 300;
    Frame();
    viewAfter = PI->View[1];
    clickLeft = g_iClickX;
    lookSounds = Plays("icon_click.wav");
    g_iClickX = 760;  // the third emotion button
    g_iClickY = 425;
    Frame();
    emotionAfter = PI->Emotion[1];
    buttonSounds = Plays("icon_click.wav") - lookSounds;
    return false;
  });
  EXPECT_EQ(viewAfter, 2);
  EXPECT_EQ(clickLeft, 0);  // consumed
  EXPECT_EQ(lookSounds, 1);
  EXPECT_EQ(emotionAfter, 2);
  EXPECT_EQ(buttonSounds, 1);
}

TEST_F(MeetingOpening, TheLookedAtPlayersNameAndEyeChatAreDrawnAsTheyCame) {
  static std::vector<std::string> chat, name;
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      PI->View[1] = 2;
      return true;
    }
    platform::CopyText(g_pEyeView->m_szEyeChat[2], "hi %s%d");
    platform::StartTextRecording();
    platform::TakeTextRecords();
    Frame();
    const std::vector<platform::TextRecord> records = platform::TakeTextRecords();
    platform::StopTextRecording();
    for (const platform::TextRecord& r : records) {
      if (r.y >= 238 && r.y < 254 && r.x >= 640) chat.push_back(r.text);
      if (r.y >= 204 && r.y < 220 && r.x >= 730) name.push_back(r.text);
    }
    return false;
  });
  EXPECT_EQ(chat, std::vector<std::string>{"여3:hi %s%d"});
  EXPECT_EQ(name, std::vector<std::string>{"영희 %s"});
}

TEST_F(MeetingOpening, TheGazeRecordTakesASampleEveryFiveSecondsWhileShown) {
  static std::vector<int> history;
  static int count;
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      return true;
    }
    // Twenty seconds of frames 100 ms apart; the gaze moves to number 3 after 7 s.
    for (int i = 1; i <= 200; ++i) {
      platform::AdvanceManualClock(100);
      if (i == 70) PI->View[1] = 3;
      Frame();
    }
    history.assign(PI->ViewHistory[1], PI->ViewHistory[1] + 5);
    count = g_pEyeView->m_iViewLogCount;
    return false;
  });
  // Each period starts on the poll after the last one fired.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(history, (std::vector<int>{1, 3, 3, 0, 0}));
}

TEST_F(MeetingOpening, AnEnterOnAnEmptyEyeChatLineIsSpent) {
  static std::string kept;
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      return true;
    }
    Frame();  // the eye-chat box takes the keyboard
    // Keys reach the box within a few pumps.
    if (n == 1) platform::RunAutomationCommand("key Return");
    if (n == 30) platform::RunAutomationCommand("text a");
    if (n < 60) return true;
    kept = g_pEyeView->m_szEyeChatInput;
    return false;
  });
  // Sent at once, the line would have been emptied.
  EXPECT_EQ(kept, "a");
}

TEST_F(MeetingOpening, TheProfileWindowSlidesInOnTheLookedAtPlayerAndOut) {
  static std::vector<int> states;
  static int number, hideAnsweredAfter;
  static std::vector<std::string> job;
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      platform::CopyText(PI->Job[5], "요리사");
      return true;
    }
    g_iClickX = 750;  // the profile button
    g_iClickY = 50;
    Frame();
    for (int i = 0; i < 12; ++i) {
      platform::AdvanceManualClock(31);
      Frame();
    }
    states.push_back(g_pEyeView->m_iViewState);
    number = g_pEyeView->m_iProfileNumber;
    platform::StartTextRecording();
    platform::TakeTextRecords();
    Frame();
    for (const platform::TextRecord& r : platform::TakeTextRecords())
      if (r.x == 215 && r.y >= 299 && r.y <= 303) job.push_back(r.text);
    platform::StopTextRecording();
    // Hiding while the window is open first slides it out.
    hideAnsweredAfter = 0;
    for (int i = 1; i < 40 && !g_pEyeView->SetMode(0); ++i) {
      platform::AdvanceManualClock(31);
      Frame();
      hideAnsweredAfter = i;
    }
    states.push_back(g_pEyeView->m_iViewState);
    return false;
  });
  EXPECT_EQ(states, (std::vector<int>{3, 0}));
  EXPECT_EQ(number, 2);  // the player man 2 looks at
  EXPECT_EQ(job, std::vector<std::string>{"요리사"});
  EXPECT_GE(hideAnsweredAfter, 12);  // eleven slide steps, then one frame to hide
}

TEST_F(MeetingOpening, TheChatWindowPresetsTheWhisperTargetAndRefusesAnAbsentOne) {
  static int target, focus;
  static std::string notice, line;
  static int opened;
  opened = 0;
  Run([](int n) {
    if (n == 0) {
      EnterEyeView();
      PI->View[1] = 3;
      PI->GameSync[7] = -1;  // woman 4 has left
      SCREENMODE = ID_SCREENMODE_CHATTING_TIME;
      return true;
    }
    platform::AdvanceManualClock(80);
    if (!opened) {
      if (g_pEyeView->DisplayChat()) {
        opened = n;
        target = g_pEyeView->m_pChatButtons->m_iSelect;
      }
      return n < 100;
    }
    const int k = n - opened;
    if (k == 1) {
      g_iClickX = 400;  // the whisper line
      g_iClickY = 565;
    }
    g_pEyeView->ExecuteChat();
    if (k == 1) focus = g_pEyeView->input_focus;
    if (k == 2) platform::RunAutomationCommand("text bye");
    if (k == 30) platform::RunAutomationCommand("key Return");
    if (k == 60) {
      notice = PI->ChatText[9];
      line = g_pEyeView->m_szWhisper;
      return false;
    }
    return true;
  });
  EXPECT_EQ(target, 4);  // the player I look at
  EXPECT_EQ(focus, 1);
  EXPECT_EQ(notice, "지금 귀속말을 보낸 사용자는 접속이 끊어졌습니다");
  EXPECT_EQ(line, "");
}

}  // namespace
