#include "common/PicWriter.h"

#include <cstdio>

namespace tools {

namespace {

void PutRun(std::vector<std::uint8_t>& out, std::uint8_t value, int count) {
  // A byte above 0xC0 is always written as a run, even alone; 0xC0 itself is a literal.
  if (count == 1 && value <= 0xC0) {
    out.push_back(value);
    return;
  }
  out.push_back(static_cast<std::uint8_t>(0xC0 + count));
  out.push_back(value);
}

}  // namespace

std::vector<std::uint8_t> EncodePic(int width, int height, const std::vector<std::uint8_t>& rgb) {
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return {};
  const std::size_t w = static_cast<std::size_t>(width);
  if (rgb.size() != w * static_cast<std::size_t>(height) * 3) return {};

  std::vector<std::uint8_t> out;
  out.reserve(4 + rgb.size() / 4);
  out.push_back(static_cast<std::uint8_t>(width & 0xFF));
  out.push_back(static_cast<std::uint8_t>(width >> 8));
  out.push_back(static_cast<std::uint8_t>(height & 0xFF));
  out.push_back(static_cast<std::uint8_t>(height >> 8));

  std::vector<std::uint8_t> line(w * 3);
  for (int y = 0; y < height; ++y) {
    // The scan line: its red bytes, then its green bytes, then its blue bytes.
    const std::uint8_t* px = rgb.data() + static_cast<std::size_t>(y) * w * 3;
    for (std::size_t x = 0; x < w; ++x) {
      line[x] = px[x * 3];
      line[w + x] = px[x * 3 + 1];
      line[2 * w + x] = px[x * 3 + 2];
    }
    // Runs stay within the line (they may cross from one colour plane into the next).
    std::size_t k = 0;
    while (k < line.size()) {
      const std::uint8_t v = line[k];
      int count = 1;
      while (count < 63 && k + count < line.size() && line[k + count] == v) ++count;
      if (count == 2 && v <= 0xC0) {
        // Two literals cost what one pair costs; either decodes the same.
        out.push_back(v);
        out.push_back(v);
      } else {
        PutRun(out, v, count);
      }
      k += static_cast<std::size_t>(count);
    }
  }
  return out;
}

bool WritePic(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  const std::vector<std::uint8_t> bytes = EncodePic(width, height, rgb);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace tools
