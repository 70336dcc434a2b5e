// The psychological test: five O/X questions whose answers pair the players.
#pragma once

class MentalTest {
 public:
  MentalTest();
  virtual ~MentalTest() = default;

  void InitializeValue();
  // One frame of ID_SCREENMODE_MENTAL_TEST.
  void Main();
};
