/*
 * Reads recipe text line by line and turns each sound into samples. A header opens an entry at the
 * end of `out`; the piece lines after it are synthesised with WavWriter's helpers and appended
 * there, so file order is play order. A bad line is reported and skipped, so one pass gathers the
 * errors of the whole text, and sounds that parsed stay in `out` even when the result is false.
 */
#include "common/SoundRecipe.h"

#include <sstream>

#include "common/WavWriter.h"

namespace tools {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Accepts plain digits, no sign, and nine at most, so `v` cannot overflow an int. `out` is written
// only on success, which lets a caller preset a default.
bool ParseInt(const std::string& s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// The 11000 Hz ceiling on tones stays under half this rate, 11025, beyond which a sine would
// alias.
constexpr int kRate = 22050;
// Longer sounds are certainly a typing slip.
constexpr int kMaxMs = 60000;

}  // namespace

bool ParseSoundRecipes(std::string_view text, const std::string& sourceName, std::vector<SoundRecipe>& out,
                       std::vector<std::string>& errors) {
  const std::size_t errorsBefore = errors.size();
  auto fail = [&](int line, const std::string& msg) {
    errors.push_back(sourceName + ":" + std::to_string(line) + ": " + msg);
  };
  bool open = false;
  auto finish = [&]() {
    if (open && out.back().samples.empty()) {
      errors.push_back(out.back().where + ": sound without pieces");
      out.pop_back();
    }
    open = false;
  };
  int lineNo = 0;
  std::istringstream in{std::string(text)};
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    if (lineNo == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    const std::vector<std::string> a = Words(raw);
    if (a.empty() || a[0].front() == '#') continue;
    if (a[0].front() == '[') {
      // Closing first means that pieces under a rejected header are reported, not added to the
      // sound before it.
      finish();
      std::string path = raw.substr(raw.find('[') + 1);
      const std::size_t close = path.rfind(']');
      if (close == std::string::npos || a.size() != 1) {
        fail(lineNo, "bad sound header");
        continue;
      }
      path.resize(close);
      for (char& c : path)
        if (c == '\\') c = '/';
      // The added slashes let one search catch a dot segment at either end: "../a.wav" becomes
      // "/../a.wav/", while "a..b.wav" passes.
      if (path.size() <= 4 || !path.ends_with(".wav") || path.front() == '/' ||
          ("/" + path + "/").find("/../") != std::string::npos || ("/" + path + "/").find("/./") != std::string::npos ||
          path.find("//") != std::string::npos) {
        fail(lineNo, "sound path must be a relative .wav path: " + path);
        continue;
      }
      out.push_back({path, sourceName + ":" + std::to_string(lineNo), {}});
      open = true;
      continue;
    }
    if (!open) {
      fail(lineNo, "piece outside a sound");
      continue;
    }
    std::vector<std::int16_t>& samples = out.back().samples;
    if (a[0] == "tone" || a[0] == "bell") {
      int hz = 0, ms = 0, loud = 50;
      if ((a.size() != 3 && a.size() != 4) || !ParseInt(a[1], 20, 11000, hz) || !ParseInt(a[2], 1, kMaxMs, ms) ||
          (a.size() == 4 && !ParseInt(a[3], 1, 100, loud))) {
        fail(lineNo, a[0] + " wants frequency 20-11000 Hz, length in ms and an optional loudness 1-100");
        continue;
      }
      Append(samples, a[0] == "tone" ? SineTone(hz, ms, kRate, loud / 100.0) : DecayingTone(hz, ms, kRate, loud / 100.0));
    } else if (a[0] == "silence") {
      int ms = 0;
      if (a.size() != 2 || !ParseInt(a[1], 1, kMaxMs, ms)) {
        fail(lineNo, "silence wants a length in ms");
        continue;
      }
      Append(samples, Silence(ms, kRate));
    } else {
      fail(lineNo, "unknown piece \"" + a[0] + "\"");
    }
  }
  finish();
  return errors.size() == errorsBefore;
}

}  // namespace tools
