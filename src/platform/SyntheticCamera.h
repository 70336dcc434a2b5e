// The synthetic camera: eight colour bars over a checker strip, scrolling left one pixel every
// 10 ms of the platform clock, so that tests and machines without a camera see a moving picture.
#pragma once

#include "platform/CaptureSource.h"

namespace platform {

class SyntheticCamera : public CaptureSource {
 public:
  static constexpr int kDefaultWidth = 320;
  static constexpr int kDefaultHeight = 240;
  static constexpr int kMaxSide = 2048;

  bool SetFrameSize(int width, int height) override;
  bool GrabLatest(CaptureFrame* out) override;

 private:
  int m_width = kDefaultWidth;
  int m_height = kDefaultHeight;
};

}  // namespace platform
