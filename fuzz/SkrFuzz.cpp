// The .skr script reader: a file (scrambled, or plain when the first input byte is odd) read by
// record and field as the screens read them, with counts and numbers past the ends.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/Script.h"

namespace {
void IgnoreNotice(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  Script::SetNoticeHandler(IgnoreNotice);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const bool raw = in.Byte() & 1;
  const std::vector<std::uint8_t> file = in.Rest();
  fuzz::WriteDataFile("TextFile/fuzz.skr", file.data(), file.size());
  Script script("TextFile\\fuzz.skr", raw ? TRUE : FALSE);
  const int records = script.CountRecords();
  // The first records and the last, one before the first and one past the last; fields up to 7
  // and one below the first (each lookup scans the data, so not every record of a long file).
  for (int r = -1; r <= records + 1; r = (r == 3 && records > 6) ? records - 1 : r + 1)
    for (int f = 0; f <= 7; ++f) {
      volatile std::size_t n = 0;
      for (const char* p = script.GetString(r, f); *p; ++p) n = n + 1;
      if (f <= 2) (void)script.GetInt(r, f);
    }
  fuzz::EndInput();
  return 0;
}
