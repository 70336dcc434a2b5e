#include "common/PicWriter.h"

// Placeholder until the image codec lands.
namespace tools {
std::vector<std::uint8_t> EncodePic(int, int, const std::vector<std::uint8_t>&) { return {}; }
bool WritePic(const std::string&, int, int, const std::vector<std::uint8_t>&) { return false; }
}  // namespace tools
