// The last words: each player writes a message to the room before the final choice.
#pragma once

class LastMent {
 public:
  LastMent();
  virtual ~LastMent() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LASTMENT.
  void Main();
};
