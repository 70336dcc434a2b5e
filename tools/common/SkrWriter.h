// Writer of scrambled .skr scripts, shared by the data-set builder and the tests' fixtures.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// The stored (scrambled) bytes of a script whose text is `cp949`.
std::string EncodeSkr(std::string_view cp949);
// Writes `cp949` scrambled to `path`; false on any write error.
bool WriteSkr(const std::string& path, std::string_view cp949);

}  // namespace tools
