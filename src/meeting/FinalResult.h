// The final result: the couples the final choice made, shown with arrows and voices.
#pragma once

class FinalResult {
 public:
  FinalResult() = default;
  virtual ~FinalResult() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LASTRESULT.
  void Main();
};
