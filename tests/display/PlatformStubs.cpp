// Temporary stand-ins for the windowing and presentation back ends until they land.
#include <cstring>
#include <vector>

#include "platform/Text.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace {
bool g_recording = false;
int g_answer = IDOK;
std::vector<platform::MessageBoxRecord> g_boxes;
int g_cursor = 0;
}  // namespace

// Opens nothing: it stores the text, caption and type, then returns the preset answer at once, so
// callers do not block. Null strings are stored as empty ones.
int MessageBox(HWND, const char* text, const char* caption, UINT type) {
  platform::MessageBoxRecord r{};
  platform::CopyText(r.text, text ? text : "");
  platform::CopyText(r.caption, caption ? caption : "");
  r.type = type;
  g_boxes.push_back(r);
  return g_answer;
}
// Returns the count after the change, so the first hide gives -1.
int ShowCursor(BOOL show) { return show ? ++g_cursor : --g_cursor; }

namespace platform {
void RecordMessageBoxes(bool on, int answer) {
  g_recording = on;
  g_answer = answer;
}
int RecordedMessageBoxCount() { return static_cast<int>(g_boxes.size()); }
// An index out of range throws; a negative one becomes a huge unsigned value and throws as well.
MessageBoxRecord RecordedMessageBox(int index) { return g_boxes.at(static_cast<std::size_t>(index)); }
void ClearRecordedMessageBoxes() { g_boxes.clear(); }

void SetScreenSource(const std::uint16_t*, int, int, int, bool) {}
void MarkScreenDirty() {}
void PresentScreen() {}
void WaitDisplayTick() {}
}  // namespace platform
