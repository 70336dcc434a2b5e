// SDL back end of the display device and of the window system's input.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <png.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/EventLoop.h"
#include "platform/GameInput.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
// The format g_texture was made with; PresentScreen compares it with g_is565 to know when to make
// a new one.
bool g_textureIs565 = true;
bool g_open = false;
int g_hook = 0;
int g_displayWatch = 0;

// Guards the description of the source picture below. The pixels are borrowed, not copied, so they
// must stay valid until SetScreenSource names others. g_dirty is atomic and is set and read
// without this lock.
std::mutex g_sourceMutex;
const std::uint16_t* g_pixels = nullptr;
int g_pitch = 0, g_width = 0, g_height = 0;
bool g_is565 = true;
std::atomic<bool> g_dirty{false};

double g_lastPresentMs = 0;
double g_nextTickMs = 0;
// 0 or 1 once applied; -2 equals neither, so the first poll after opening sets the cursor whatever
// its state.
int g_shownCursor = -2;
bool g_shownIconic = false;

// Keypad keys are told by scancode, because their position matters and not the character; the rest
// go by keycode and so follow the keyboard layout. `extended` separates keys that share a virtual
// key, such as the two Enter or Control keys. Answers 0 for a key with no counterpart.
int VirtualKeyOf(SDL_Keycode key, SDL_Scancode sc, bool* extended) {
  *extended = false;
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, hence the separate case for 0 below.
  // Keypad 5 gives 0x61 + 4 = 0x65.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_KP_0:
      return 0x60;
    case SDL_SCANCODE_LANG1:
      return VK_HANGUL;
    case SDL_SCANCODE_KP_ENTER:
      *extended = true;
      return VK_RETURN;
    default:
      break;
  }
  switch (key) {
    case SDLK_RETURN:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
      return VK_CONTROL;
    case SDLK_RCTRL:
      *extended = true;
      return VK_CONTROL;
    case SDLK_LALT:
      return VK_MENU;
    case SDLK_RALT:
      *extended = true;
      return VK_MENU;
    case SDLK_LEFT:
      *extended = true;
      return VK_LEFT;
    case SDLK_RIGHT:
      *extended = true;
      return VK_RIGHT;
    case SDLK_UP:
      *extended = true;
      return VK_UP;
    case SDLK_DOWN:
      *extended = true;
      return VK_DOWN;
    case SDLK_HOME:
      *extended = true;
      return VK_HOME;
    case SDLK_END:
      *extended = true;
      return VK_END;
    case SDLK_PAGEUP:
      *extended = true;
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      *extended = true;
      return VK_NEXT;
    case SDLK_INSERT:
      *extended = true;
      return VK_INSERT;
    case SDLK_DELETE:
      *extended = true;
      return VK_DELETE;
    case SDLK_MINUS:
      return 0xBD;
    case SDLK_EQUALS:
      return 0xBB;
    case SDLK_COMMA:
      return 0xBC;
    case SDLK_PERIOD:
      return 0xBE;
    case SDLK_SLASH:
      return 0xBF;
    case SDLK_SEMICOLON:
      return 0xBA;
    case SDLK_QUOTE:
      return 0xDE;
    case SDLK_LEFTBRACKET:
      return 0xDB;
    case SDLK_RIGHTBRACKET:
      return 0xDD;
    case SDLK_BACKSLASH:
      return 0xDC;
    case SDLK_BACKQUOTE:
      return 0xC0;
    default:
      return 0;
  }
}

void KeyEvent(SDL_Keycode key, SDL_Scancode sc, bool down) {
  // Game input gets the scancode of each key, even one that has no virtual key and so causes no
  // window input.
  GameInputKey(static_cast<int>(sc), down);
  bool extended = false;
  const int vk = VirtualKeyOf(key, sc, &extended);
  if (vk) InjectKey(vk, down, extended);
}

// Committed text. Plain ASCII from the window system is dropped: those characters are made
// from their keys, so that the Hangul composer sees them as keys.
void TextEvent(const char* utf8, bool fromWindowSystem) {
  const std::string cp = Utf8ToCp949(utf8);
  for (std::size_t i = 0; i < cp.size(); ++i) {
    const auto c = static_cast<unsigned char>(cp[i]);
    // A two-byte character is sent as one value, lead byte high: B0 A1 becomes 0xB0A1. The bounds
    // test keeps a lead byte at the very end from reading past the text.
    if (IsLeadByte(c) && i + 1 < cp.size()) {
      InjectChar((static_cast<unsigned>(c) << 8) | static_cast<unsigned char>(cp[i + 1]));
      ++i;
    } else if (!fromWindowSystem) {
      InjectChar(c);
    }
  }
}

void MouseMove(int x, int y, int dx, int dy) {
  GameInputMouseMotion(dx, dy);
  // Relative motion reaches game input in either mode; the window gets its position only while the
  // mouse is not held exclusively.
  if (!GameInputMouseExclusive()) InjectMouseMove(x, y);
}

void MouseButton(int button, bool down, int x, int y) {
  GameInputMouseButton(button, down);
  if (!GameInputMouseExclusive()) InjectMouseButton(button, down, x, y);
}

// SDL numbers the middle button before the right one, while the order here is left, right, middle.
// Other buttons give -1, which PollSdl drops.
int ButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// The pump hook: empties SDL's queue into the injected input, then brings the cursor and the
// minimised state up to date, and last presents a changed picture if one is due.
void PollSdl() {
  if (!g_open) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        InjectClose();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            GameInputFocus(true);
            InjectActivation(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            GameInputFocus(false);
            InjectActivation(false);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The source has not changed, but the window's contents were lost or need a new scale,
            // so the same picture has to be presented again.
            g_dirty = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            InjectClose();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        KeyEvent(e.key.keysym.sym, e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        TextEvent(e.text.text, true);
        break;
      case SDL_MOUSEMOTION:
        MouseMove(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = ButtonIndex(e.button.button);
        if (b >= 0) MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
        break;
      }
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // A wheel step counts 120, as in Windows messages: two steps away from the user give 240,
        // one step back gives -120.
        InjectMouseWheel(e.wheel.y * 120, x, y);
        break;
      }
      default:
        break;
    }
  }
  // The window follows the game's cursor counter and the main window's minimised state.
  const int shown = CursorShowCount() >= 0 ? 1 : 0;
  if (shown != g_shownCursor) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    g_shownCursor = shown;
  }
  const HWND main = MainWindow();
  const bool iconic = main && IsIconic(main);
  // SDL is called only when the state differs from the one last applied; repeating it on each poll
  // would fight with a user who restores the window by hand.
  if (iconic != g_shownIconic && g_window) {
    if (iconic)
      SDL_MinimizeWindow(g_window);
    else
      SDL_RestoreWindow(g_window);
    g_shownIconic = iconic;
  }
  // Limits presents made from here to one per 16 ms. A picture that changed 5 ms after the last
  // present stays dirty and is shown by a later poll.
  if (g_dirty.load() && WallMs() - g_lastPresentMs >= 16.0) PresentScreen();
}

// How often a waiting loop must look at SDL's queue. On X11 the display connection wakes the
// wait itself and the poll is only a safety net (events Xlib read ahead of time into its own
// queue); the dummy driver gets no outside events but a quit signal; elsewhere SDL is polled.
int EventPollInterval(bool headless) {
  if (headless) return 250;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version to know the structure's layout, so it must be filled
  // in before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(g_window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
    // The handler is empty because the watch only has to wake the waiting loop; PollSdl reads the
    // events. The id is kept so that CloseVideo can take the watch away before the connection
    // goes.
    g_displayWatch = AddFdWatch(ConnectionNumber(info.info.x11.display), POLLIN, [](short) {});
    return 100;
  }
#endif
  return 8;
}

}  // namespace

// Answers true at once when already open. A failure undoes what was started and answers false,
// after which the program can run on without a window.
bool OpenVideo(const char* title, bool windowedByDefault) {
  if (g_open) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "video: %s; running without a window\n", SDL_GetError());
    return false;
  }
  const bool windowed = SettingBool("windowed", windowedByDefault);
  const std::string utf8Title = Cp949ToUtf8(title ? title : "");
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  // Full screen keeps the desktop's own video mode and scales the picture, rather than switching
  // the display to 800x600.
  if (!windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  g_window = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, flags);
  if (!g_window) {
    std::fprintf(stderr, "video: %s; running without a window\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Nobody sees the dummy driver's window: a headless run keeps the picture for captures only
  // and spends no time rendering it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = driver && std::strcmp(driver, "dummy") == 0;
  if (!headless) {
    g_renderer = SDL_CreateRenderer(g_window, -1, 0);
    // If the software renderer fails as well, the window stays open and takes input, but
    // PresentScreen draws nothing.
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (g_renderer) {
    // Aspect-correct scaling of the 800x600 picture; SDL maps mouse positions back to it.
    SDL_RenderSetLogicalSize(g_renderer, 800, 600);
    // SDL reads this hint when a texture is created. The texture is made only at the first
    // present, so setting it here is early enough.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  }
  SDL_StartTextInput();
  g_open = true;
  g_shownCursor = -2;
  g_shownIconic = false;
  // Comes last: PollSdl does nothing until g_open is set, and the interval is found by asking the
  // window that now exists.
  g_hook = AddPumpHook(PollSdl, EventPollInterval(headless));
  return true;
}

// The hook goes first so that no poll meets a half-closed window; then texture, renderer and
// window, each before the one it was made from. The source picture stays set, so captures still
// work afterwards.
void CloseVideo() {
  if (!g_open) return;
  RemovePumpHook(g_hook);
  g_hook = 0;
  if (g_displayWatch) RemoveFdWatch(g_displayWatch);
  g_displayWatch = 0;
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_window) SDL_DestroyWindow(g_window);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_open = false;
}

bool IsVideoOpen() { return g_open; }

// `pitchBytes` is the distance between rows in bytes, not pixels, and may be larger than width *
// 2.
void SetScreenSource(const std::uint16_t* pixels, int pitchBytes, int width, int height, bool is565) {
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  g_pixels = pixels;
  g_pitch = pitchBytes;
  g_width = width;
  g_height = height;
  g_is565 = is565;
  g_dirty = true;
}

void MarkScreenDirty() {
  g_dirty = true;
}

void PresentScreen() {
  // Cleared before the pixels are read, so a change marked during the upload leaves the picture
  // dirty and brings another present. It is cleared without a renderer too, which keeps a headless
  // run from trying again at each poll.
  g_dirty = false;
  g_lastPresentMs = WallMs();
  if (!g_open || !g_renderer) return;
  // Held until the picture is presented, so that SetScreenSource cannot swap the source while its
  // pixels are being uploaded.
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  if (!g_pixels) return;
  if (!g_texture || g_textureIs565 != g_is565) {
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = SDL_CreateTexture(g_renderer, g_is565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                                  SDL_TEXTUREACCESS_STREAMING, g_width, g_height);
    g_textureIs565 = g_is565;
    if (!g_texture) return;
  }
  SDL_UpdateTexture(g_texture, nullptr, g_pixels, g_pitch);
  // Clears the bars left beside the picture when the window does not have its 4:3 shape.
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
}

bool FramePacingEnabled() {
  // Read once for the whole process; reloading the settings does not change it.
  static const bool on = SettingBool("frame-pacing", true);
  return on;
}

void WaitDisplayTick() {
  if (!FramePacingEnabled() || IsManualClock()) return;
  // Ticks every 1/60 s of the wall clock, like a vertical blank; a late frame takes the next.
  const double period = 1000.0 / 60.0;
  const double now = WallMs();
  // A missed tick is not caught up, and one more than two periods ahead is discarded: both start
  // again one period from now. With a tick due at 100 ms and now at 110, the next is at about
  // 126.7.
  if (g_nextTickMs <= now || g_nextTickMs - now > 2 * period) g_nextTickMs = now + period;
  // The pump's descriptors are watched meanwhile: a frame in which none became ready polls none.
  SleepWatching(g_nextTickMs - now);
  // Counted from the planned tick, not from the moment of waking, so that small oversleeps do not
  // add up: waking at 101 for the tick at 100 still aims at 116.7.
  g_nextTickMs += period;
}

// Converts the source picture to RGB under the lock and writes the file after releasing it, so
// slow disk access does not hold up SetScreenSource or a present. It needs neither window nor
// renderer. False means no source or a failed write, which may leave a partial file.
bool CaptureScreenPng(const std::string& path) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    if (!g_pixels) return false;
    w = g_width;
    h = g_height;
    rgb.resize(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      // Rows are found by bytes, since the pitch may include padding after the last pixel.
      const auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const std::uint8_t*>(g_pixels) +
                                                                static_cast<std::size_t>(y) * g_pitch);
      for (int x = 0; x < w; ++x) {
        const std::uint16_t p = row[x];
        std::uint8_t r, g, b;
        if (g_is565) {
          // Stretches each channel to the full 0 to 255: a 5-bit 16 gives 16 * 255 / 31 = 131 and
          // 31 gives exactly 255. In 565 green has 6 bits, so it is divided by 63.
          r = static_cast<std::uint8_t>(((p >> 11) & 0x1F) * 255 / 31);
          g = static_cast<std::uint8_t>(((p >> 5) & 0x3F) * 255 / 63);
        } else {
          r = static_cast<std::uint8_t>(((p >> 10) & 0x1F) * 255 / 31);
          g = static_cast<std::uint8_t>(((p >> 5) & 0x1F) * 255 / 31);
        }
        b = static_cast<std::uint8_t>((p & 0x1F) * 255 / 31);
        std::uint8_t* o = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        o[0] = r;
        o[1] = g;
        o[2] = b;
      }
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // With no error handler given, libpng reports an error by jumping back to this setjmp, which
  // then answers non-zero. A failure in any of the png calls below therefore ends in this one
  // cleanup.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * w * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// Reads one pixel of the source, with the same conversion as CaptureScreenPng. Outside the picture
// or without a source it answers false and leaves the outputs untouched.
bool ScreenPixel(int x, int y, int* r, int* g, int* b) {
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  if (!g_pixels || x < 0 || y < 0 || x >= g_width || y >= g_height) return false;
  const auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const std::uint8_t*>(g_pixels) +
                                                            static_cast<std::size_t>(y) * g_pitch);
  const std::uint16_t p = row[x];
  if (g_is565) {
    *r = ((p >> 11) & 0x1F) * 255 / 31;
    *g = ((p >> 5) & 0x3F) * 255 / 63;
  } else {
    *r = ((p >> 10) & 0x1F) * 255 / 31;
    *g = ((p >> 5) & 0x1F) * 255 / 31;
  }
  *b = (p & 0x1F) * 255 / 31;
  return true;
}

void RaiseVideoWindow() {
  if (g_window) {
    SDL_RestoreWindow(g_window);
    SDL_RaiseWindow(g_window);
  }
}

void WarpPointer(int x, int y) {
  if (!g_window || !g_renderer) return;
  int wx = x, wy = y;
  // Turns picture coordinates into window coordinates, the reverse of what SDL does for mouse
  // events: in a 1600x1200 window (100, 50) becomes (200, 100).
  SDL_RenderLogicalToWindow(g_renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  SDL_WarpMouseInWindow(g_window, wx, wy);
}

// Takes the same path as a real key, so game input and window both see it. An unknown or null name
// answers false and sends nothing.
bool SimulateKeyByName(const char* sdlKeyName, bool down) {
  const SDL_Keycode key = SDL_GetKeyFromName(sdlKeyName ? sdlKeyName : "");
  if (key == SDLK_UNKNOWN) return false;
  KeyEvent(key, SDL_GetScancodeFromKey(key), down);
  return true;
}

// Sends ASCII too, unlike text from the window system, because no key events accompany it to
// produce those characters.
void SimulateText(const char* utf8) { TextEvent(utf8 ? utf8 : "", false); }

void SimulateMouseMove(int x, int y) {
  // The relative motion is measured from the last simulated position, at first (0, 0): moving to
  // (100, 50) and then to (90, 60) reports (-10, 10) the second time.
  static int lastX = 0, lastY = 0;
  MouseMove(x, y, x - lastX, y - lastY);
  lastX = x;
  lastY = y;
}

void SimulateMouseButton(int button, bool down, int x, int y) { MouseButton(button, down, x, y); }

}  // namespace platform
