// Stands in for the full-screen display device: the picture the display layer composes (its
// primary surface) is shown in an SDL window scaled to fit, or kept headless on the dummy driver.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Opens the window (full screen by default, a window when the setting "windowed" is 1; a
// program whose screen is a desktop for its dialogs asks for a window unless the setting is 0).
// Returns false when no video back end can start; the program then runs headless.
bool OpenVideo(const char* title, bool windowedByDefault = false);
void CloseVideo();
bool IsVideoOpen();

// The 800x600 16-bit picture to show: `pixels` stays owned by the caller and must stay valid
// until it is replaced or cleared (null).
void SetScreenSource(const std::uint16_t* pixels, int pitchBytes, int width, int height, bool is565);
// The picture changed outside a flip (a dialog painted, a progress bar during a load): the pump
// shows it soon.
void MarkScreenDirty();
// Shows the picture now.
void PresentScreen();
// A flip waits for the next 1/60 s display tick unless TELLURIVAN_FRAME_PACING=0.
void WaitDisplayTick();
bool FramePacingEnabled();

// The current picture as PNG (for the automation socket); false when there is no picture.
bool CaptureScreenPng(const std::string& path);

// One pixel of the current picture as 8-bit red, green and blue; false off the picture.
bool ScreenPixel(int x, int y, int* r, int* g, int* b);

// Raise the window (a second start asked for it).
void RaiseVideoWindow();

// Moves the system pointer over the window to (x, y) of the picture; nothing when headless.
void WarpPointer(int x, int y);

}  // namespace platform
