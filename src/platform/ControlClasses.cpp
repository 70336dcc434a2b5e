// Registration of the system control classes on their first use.
#include <strings.h>

#include "platform/Controls.h"
#include "platform/Window.h"

namespace platform {

WNDPROC ButtonClassProc();
WNDPROC ListBoxClassProc();
WNDPROC ComboBoxClassProc();
WNDPROC StaticClassProc();

// Looks the name up without regard to case, so "BUTTON" and "button" both register "Button", in
// the table's spelling. Null or an unknown name gives false and registers nothing.
bool RegisterControlClass(const char* className) {
  if (!className) return false;
  struct Entry {
    const char* name;
    WNDPROC proc;
    UINT style;
  };
  // In Win32 a window gets double-click messages only if its class has CS_DBLCLKS; here that is
  // the list box alone.
  const Entry entries[] = {{"Button", ButtonClassProc(), 0},
                           {"ListBox", ListBoxClassProc(), CS_DBLCLKS},
                           {"ComboBox", ComboBoxClassProc(), 0},
                           {"Static", StaticClassProc(), 0}};
  for (const Entry& e : entries) {
    if (strcasecmp(className, e.name) != 0) continue;
    WNDCLASSEX wc{};
    wc.style = e.style;
    wc.lpfnWndProc = e.proc;
    wc.lpszClassName = e.name;
    RegisterClassEx(&wc);
    return true;
  }
  return false;
}

}  // namespace platform
