// Deletes what a pointer owns and clears the pointer, so a second release or a late draw finds
// nothing.
#pragma once

template <typename T>
void SafeDelete(T*& p) {
  delete p;
  p = nullptr;
}
