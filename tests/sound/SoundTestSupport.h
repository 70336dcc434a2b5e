// Shared set-up of the sound tests: a scratch data directory, the recording audio back end,
// recorded message boxes and a readable log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Mixer.h"

struct SoundBox {
  bool notice;
  std::string text;
  std::string caption;
};

// The boxes shown since the fixture started.
std::vector<SoundBox>& SoundBoxes();

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a game path below the scratch data directory (folders made as needed).
  void WriteDataFile(const std::string& relative, const std::vector<std::uint8_t>& bytes);
  std::string DataPath(const std::string& relative) const { return m_dir + "/" + relative; }
  // Opens the recording mixer (and the primary buffer) through InitDSound.
  void StartRecordingSound();
  // Log lines written so far.
  std::vector<std::string> LogLines();
  // Renders `frames` stereo frames from the open mixer.
  std::vector<std::int16_t> Render(int frames);
  // Events of one kind, in order.
  static std::vector<std::string> Events(platform::AudioEvent::Kind kind);

  std::string m_dir;
};

// Peak absolute sample value.
int Peak(const std::vector<std::int16_t>& samples);

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string m_name, m_old;
  bool m_had;
};
