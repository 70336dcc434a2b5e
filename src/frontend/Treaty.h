// The terms-of-use dialog, shown modally over the display until the member agrees.
#pragma once

#include <cstdint>

class Treaty {
 public:
  Treaty() = default;
  virtual ~Treaty() = default;

  // Returns 1 once the member has pressed the agree button, the dialog's only way to close.
  int Main();

  std::int32_t m_iType = 0;
};
