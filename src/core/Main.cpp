#include "core/WinMain.h"

int main() {
  // The instance handle only has to be a non-null value the window class can carry.
  return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1);
}
