// Writer of uncompressed 24-bit .bmp files, shared by the data-set builder and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// `rgb` holds width*height pixels, top row first, 3 bytes each (red, green, blue).
std::vector<std::uint8_t> EncodeBmp(int width, int height, const std::vector<std::uint8_t>& rgb);
bool WriteBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace tools
