// The animated sea backdrop most stages of the show stand on; its pictures live in the shared
// surface table.
#pragma once

struct IDirectDrawSurface4;

class CSea {
 public:
  CSea() = default;
  virtual ~CSea() { ReleaseComposed(); }

  void InitializeResource();
  void DeleteResource();
  // One frame of the backdrop on the back buffer; covers the whole screen.
  void Draw();

 private:
  // The backdrop's lower half and the loop's frame `m_iComposedFrame` put together, copied whole
  // onto the back buffer: a whole copy of an unchanged picture copies back only what the last
  // frame but one drew over it, where two partial copies rewrite the screen and make the back
  // buffer take the shown frame first.
  IDirectDrawSurface4* m_pComposed = nullptr;
  int m_iComposedFrame = -1;
  bool Compose(int frame);
  void ReleaseComposed();
};
