#include "updater/Updater.h"

int main() {
  // The instance handle only has to be a non-null value the dialog can carry.
  return UpdaterWinMain(reinterpret_cast<HINSTANCE>(1));
}
