/*
 * Scrambles a copy of the script's text, leaving the caller's view untouched, and writes it in
 * binary mode; success needs both a full write and a successful close.
 */
#include "common/SkrWriter.h"

#include <cstdio>

#include "core/Script.h"

namespace tools {

std::string EncodeSkr(std::string_view cp949) {
  std::string out(cp949);
  Script::Scramble(reinterpret_cast<unsigned char*>(out.data()), out.size());
  return out;
}

bool WriteSkr(const std::string& path, std::string_view cp949) {
  const std::string bytes = EncodeSkr(cp949);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace tools
