// Pictures of the built data set and pixels of a client's screen, in the 565 layout the clients
// use: what the whole-program tests compare.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "engine/LoadPIC.h"

namespace roomdriver {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;
  std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// "Images/Sea/BackGround.pic" of the built data set.
inline Picture Load(const std::string& path) {
  std::ifstream in(std::string(TELLURIVAN_DATA_DIR) + "/" + path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture p;
  const char* why = nullptr;
  EXPECT_TRUE(DecodePIC(bytes.data(), bytes.size(), true, &p.width, &p.height, &p.pixels, &why)) << path;
  return p;
}

// A capture's pixels as RGB bytes, row by row; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadPng(const std::string& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> rgb;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return rgb;
}

// The screen's pixel as a 565 word, or -1.
inline int ScreenPixel(ClientProcess& c, int x, int y) {
  int r = 0, g = 0, b = 0;
  if (std::sscanf(c.Command("pixel " + std::to_string(x) + " " + std::to_string(y)).c_str(), "%d %d %d", &r, &g, &b) != 3)
    return -1;
  return PackRGB16(true, static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}

}  // namespace roomdriver
