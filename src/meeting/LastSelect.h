// The final choice: each player picks one player of the other sex, or nobody.
#pragma once

class LastSelect {
 public:
  LastSelect() = default;
  virtual ~LastSelect() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LASTSELECT.
  void Main();
};
