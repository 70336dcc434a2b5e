// The first-impression result: the marks the self-introduction gave.
#pragma once

class IntroDisplayResult {
 public:
  IntroDisplayResult() = default;
  virtual ~IntroDisplayResult() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_JOINERINTRODISPLAY_RESULT.
  void Main();
};
