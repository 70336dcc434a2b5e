// Hangul composition without a system input method: the 2-set keyboard on libhangul. Keys go
// in as ASCII; committed text and the syllable being composed come out as CP949.
#pragma once

#include <memory>
#include <string>

namespace platform {

class HangulComposer {
 public:
  HangulComposer();
  ~HangulComposer();
  HangulComposer(const HangulComposer&) = delete;
  HangulComposer& operator=(const HangulComposer&) = delete;

  // Feeds one key; false when the composer does not take it (the caller then commits what is
  // composed and handles the key itself). `committed` receives text that became final.
  bool Process(char ascii, std::string& committed);
  // Removes the last jamo of the composition; false when nothing was being composed.
  bool Backspace();
  // Ends the composition: the syllable becomes committed text.
  std::string Flush();
  // Drops the composition.
  void Cancel();
  // The syllable being composed (CP949), empty when none.
  std::string Preedit() const;
  bool Composing() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
