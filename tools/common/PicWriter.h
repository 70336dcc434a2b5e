// Writer of .pic images, shared by the data-set builder and the tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// `rgb` holds width*height pixels, top row first, 3 bytes each (red, green, blue).
std::vector<std::uint8_t> EncodePic(int width, int height, const std::vector<std::uint8_t>& rgb);
bool WritePic(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace tools
