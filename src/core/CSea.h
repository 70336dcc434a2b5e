// The animated sea backdrop most stages of the show stand on; its pictures live in the shared
// surface table.
#pragma once

class CSea {
 public:
  CSea() = default;
  virtual ~CSea() = default;

  void InitializeResource();
  void DeleteResource();
  // One frame of the backdrop on the back buffer; covers the whole screen.
  void Draw();
};
