// Stands in for video memory: a 16-bit surface of little-endian pixel words with a pitch, in the
// 555 or 565 layout, with the exact copies, fills, colour keys and locks of the display device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace platform {

enum class PixelLayout : std::uint8_t { k555, k565 };

// The layout of new displays: 565 unless the setting "pixel-layout" is 555.
PixelLayout ConfiguredPixelLayout();

// COLORREF channels to a pixel word, cutting the low bits (white is all ones in the layout).
std::uint16_t PackPixel(PixelLayout layout, int r, int g, int b);
// A pixel word back to a COLORREF (channels shifted up, low bits 0).
COLORREF UnpackPixel(PixelLayout layout, std::uint16_t pixel);

// The rectangle both cover (empty, left >= right or top >= bottom, when they do not meet).
RECT Intersection(const RECT& a, const RECT& b);

enum class SurfaceResult {
  kOk,
  kInvalidRect,  // not well formed, or not wholly on both surfaces
  kBusy,         // one of the surfaces is locked
  kLost,         // the surface was lost and must be restored first
  kInvalidParams,
};

class Surface {
 public:
  // `pitchBytes` of 0 gives width * 2; a wider pitch leaves unused words at each row's end.
  Surface(int width, int height, PixelLayout layout, int pitchBytes = 0);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Pitch() const { return m_pitch; }
  PixelLayout Layout() const { return m_layout; }
  bool Is565() const { return m_layout == PixelLayout::k565; }

  // Direct access for the GDI layer, the presenter and tests; not counted as a lock. The writable
  // row counts as drawn on; the writable Pixels() as the whole surface drawn on.
  std::uint16_t* Row(int y) {
    WritingDirectly();
    Settle();
    Drawn(y, y + 1);
    return RawRow(y);
  }
  const std::uint16_t* Row(int y) const {
    if (!m_pending.empty()) const_cast<Surface*>(this)->Resolve();
    if (m_shownFrom) Settle();
    return ConstRawRow(y);
  }
  std::uint16_t* Pixels() {
    WritingDirectly();
    Settle();
    Drawn(0, m_height);
    return RawRow(0);
  }
  const std::uint16_t* Pixels() const { return Row(0); }
  std::uint16_t PixelAt(int x, int y) const { return Row(y)[x]; }

  // Lock: the memory is the caller's until Unlock; copies onto or from a locked surface are
  // refused, as the device refuses them. `area` (on the surface) is all the caller may change;
  // without it the whole surface.
  SurfaceResult Lock(std::uint16_t** bits, int* pitchBytes, const RECT* area = nullptr);
  SurfaceResult Unlock();
  bool IsLocked() const { return m_locks > 0; }

  void SetColorKey(std::uint16_t key) {
    if (m_hasKey && m_key == key) return;
    WillChange();
    m_key = key;
    m_hasKey = true;
  }
  void ClearColorKey() {
    if (!m_hasKey) return;
    WillChange();
    m_hasKey = false;
  }
  bool HasColorKey() const { return m_hasKey; }
  std::uint16_t ColorKey() const { return m_key; }

  // Exact copy of `srcRect` of `src` to (x, y). With `useKey`, source pixels equal to the source's
  // colour key are left out (a source without a key copies every pixel).
  SurfaceResult CopyFrom(int x, int y, const Surface& src, const RECT& srcRect, bool useKey);
  // Nearest-neighbour stretch of `srcRect` onto `dstRect`.
  SurfaceResult StretchFrom(const RECT& dstRect, const Surface& src, const RECT& srcRect, bool useKey);
  // Fills the whole surface (rect null) or a rectangle with one pixel value.
  SurfaceResult Fill(const RECT* rect, std::uint16_t colour);
  // Blends `srcRect` of `src` into (x, y) pixel by pixel: target = blend(source, target, param),
  // source pixels of 0 left out when `skipZero`. `param` carries all the blend depends on.
  using PixelBlend = std::uint16_t (*)(std::uint16_t source, std::uint16_t target, int param);
  SurfaceResult BlendFrom(int x, int y, const Surface& src, const RECT& srcRect, bool skipZero, PixelBlend blend,
                          int param);
  // A drawing made by other code (text, say) that changes only pixels inside `bounds`, each from
  // that pixel alone (and what the key names): `key` tells it apart from any other drawing (the
  // same key, the same pixels); `draw` makes it, changing nothing outside its `clip`. It
  // `overwrites` when each pixel it changes takes a value that does not depend on what was there,
  // so that drawing it twice is drawing it once.
  using Drawing = std::function<void(Surface&, const RECT& clip)>;
  void Draw(std::string key, const RECT& bounds, Drawing draw, bool overwrites = false);

  // Drawings whose results are known: a frame that begins by covering the whole surface is kept as
  // a list and drawn only when something reads the surface or it is shown. When its list is the
  // one that made what the memory holds (an idle screen drawing the same frame again), nothing is
  // drawn at all; when a few drawings differ, only where they lie. The screen surface turns this
  // off: the window shows its memory as it is.
  void SetDeferrable(bool deferrable) {
    Resolve();
    m_deferrable = deferrable;
    if (!deferrable) m_made.clear();
  }
  // How deferred frames were drawn (for tests).
  struct FrameCounts {
    std::uint64_t drawn = 0;    // drawn whole
    std::uint64_t patched = 0;  // drawn only where they differ from the memory's
    std::uint64_t kept = 0;     // already there
  };
  FrameCounts Frames() const { return m_frames; }

  // Lost surfaces do not happen on Linux; tests mark one lost to drive the restore path.
  bool IsLost() const { return m_lost; }
  void SetLost(bool lost) {
    WillChange();
    m_lost = lost;
  }
  SurfaceResult Restore();

  // Called after every change made through this class (copy, fill, unlock), and by other
  // writers through NotifyChanged; the display uses it to show the screen surface.
  void SetChangeHook(std::function<void()> hook) { m_onChange = std::move(hook); }
  void NotifyChanged() {
    if (m_onChange) m_onChange();
  }

  // True when `rect` is well formed (non-empty) and wholly on this surface.
  bool Contains(const RECT& rect) const;

  // The flip: `screen` takes this surface's pixel memory and this one the screen's, without a
  // copy (both of one size, pitch and layout, neither locked). Afterwards this surface still reads
  // as the frame it held, the one now shown: it takes that copy from `screen` only when it is first
  // read or drawn on in part (a frame that starts with a whole-surface copy or fill never needs
  // it), and `screen` hands it over before it changes itself.
  void FlipTo(Surface& screen);

 private:
  int m_width;
  int m_height;
  int m_pitch;
  PixelLayout m_layout;
  std::unique_ptr<std::uint8_t[]> m_bytes;
  int m_locks = 0;
  bool m_hasKey = false;
  std::uint16_t m_key = 0;
  bool m_lost = false;
  std::function<void()> m_onChange;
  // A flip's pending copy: the back surface names the screen it still reads as, and the screen
  // names the back surface waiting for its pixels.
  mutable const Surface* m_shownFrom = nullptr;
  mutable Surface* m_shownTo = nullptr;
  // What this surface's pixels are: a surface number unique for the process and a count of the
  // changes made to them. A whole-surface copy compares it with what the target's memory holds.
  struct Version {
    std::uint64_t surface = 0;
    std::uint64_t changes = 0;
    bool operator==(const Version&) const = default;
  };
  Version m_version;
  // What the pixel memory holds, moving with it through flips: the pixels `m_base` had (the
  // version last copied whole onto it; none when its surface number is 0) except on the spans
  // marked in `m_drawn` (one a row, empty when left == right). An idle frame that copies an
  // unchanged background whole onto its last frame but one then copies back only what was drawn
  // over since.
  struct Span {
    int left = 0;
    int right = 0;
  };
  Version m_base;
  std::vector<Span> m_drawn;

  // One drawing as the list keeps it: everything its pixels depend on besides what lies beneath.
  struct Op {
    enum class Kind : std::uint8_t { kCopy, kStretch, kFill, kBlend, kDraw };
    Kind kind = Kind::kCopy;
    bool useKey = false;
    bool overwrites = false;  // a drawing's: see Draw
    std::uint16_t value = 0;  // the fill colour, or the source's colour key
    int param = 0;
    RECT dst{};
    RECT src{};
    RECT bounds{};                    // all it may change
    const Surface* source = nullptr;  // only while pending
    Version sourceVersion;            // the source's pixels when recorded (none for this surface's own)
    PixelBlend blend = nullptr;
    std::string key;
    Drawing draw;  // only while pending
    bool SameAs(const Op& o) const;
    // Drawn: the source and the drawing only a pending one needs are let go.
    void Done() {
      source = nullptr;
      draw = nullptr;
    }
    // This copy, fill or blend limited to `part` of its target, its source rectangle moved with it.
    Op CutTo(const RECT& part) const;
  };
  // A copy or stretch of `srcRect` of `src` onto `dst`, keyed by the source's key when `useKey`.
  static Op Reading(Op::Kind kind, const RECT& dst, const Surface& src, const RECT& srcRect, bool useKey);
  bool m_deferrable = true;
  int m_replaying = 0;
  std::vector<Op> m_pending;  // recorded, not drawn; begins with an opaque drawing (see Record)
  std::vector<Op> m_made;     // the list whose drawing made this memory (moves with it); empty if unknown
  // The last list that did not cover the surface, when each of its drawings overwrites, and the
  // version it left: the same list again on that memory changes nothing.
  std::vector<Op> m_overdrawn;
  Version m_overdrawnAfter;
  // Since the last flip, while this surface and its screen keep the versions they had right after
  // it: the screen's pixels were last changed by m_overdrawn, which drawn again would leave them
  // as they are.
  bool m_listShown = false;
  Version m_afterFlipMine, m_afterFlipScreen;
  // Whether `op` sets each pixel it changes without reading it.
  bool Overwrites(const Op& op) const;
  static bool SameList(const std::vector<Op>& a, const std::vector<Op>& b);
  std::vector<Surface*> m_readers;        // surfaces with pending drawings reading this one
  std::vector<const Surface*> m_sources;  // the surfaces this one's pending drawings read
  FrameCounts m_frames;
  // The last patch of this surface: the versions before and after and the area drawn again.
  struct Patched {
    Version from, to;
    RECT area{};
  } m_patch;
  // The last copy drawn at once onto this surface, and this surface's version right after it: the
  // same copy again finds the same pixels (copies are idempotent), and a copy from a source only
  // patched since needs only that patch.
  struct LastCopy {
    Op op;
    Version after;
    // Written directly since (locks, rows), and the version those writes left.
    RECT touched{};
    Version touchedAt;
  } m_lastCopy;
  // Copies `op` onto this memory as far as it differs from the last copy; false when it cannot
  // tell.
  bool CopyAgain(const Op& op);

  static constexpr std::size_t kMaxListed = 4096;
  static constexpr std::size_t kReserved = 128;
  SurfaceResult Record(Op op);
  // A drawing made at once on a memory whose list is known goes on the list.
  void Extend(Op op);
  void Execute(const Op& op);
  // Draws each of its pixels without reading what lies beneath.
  bool Opaque(const Op& op) const;
  // The list's opaque drawings at its start cover the whole surface.
  bool Covers(const std::vector<Op>& ops) const;
  // Draws the pending list, or finds it already drawn.
  void Resolve();
  // This surface is about to change: what reads it must be drawn first.
  void WillChange() {
    if (!m_readers.empty()) DrawReaders();
  }
  void DrawReaders();
  void ForgetSources();
  // Memory is about to be written by code the list cannot repeat.
  void WritingDirectly() {
    if (m_replaying) return;
    Resolve();
    m_made.clear();
  }
  const std::uint16_t* ConstRawRow(int y) const {
    return reinterpret_cast<const std::uint16_t*>(m_bytes.get() + static_cast<std::size_t>(y) * m_pitch);
  }
  // Draws `ops` only inside the `count` disjoint `areas`, on a memory that holds them everywhere
  // else; false (nothing drawn) when one of them cannot be cut to them.
  bool Patch(const std::vector<Op>& ops, const RECT* areas, std::size_t count);
  void DoCopy(const Op& op);
  void DoStretch(const Op& op);
  void DoFill(const Op& op);
  void DoBlend(const Op& op);

  std::uint16_t* RawRow(int y) {
    return reinterpret_cast<std::uint16_t*>(m_bytes.get() + static_cast<std::size_t>(y) * m_pitch);
  }
  // A new version, `area` changed; direct writes there since the last copy are noted for it.
  void Changed(const RECT& area);
  // Columns [left, right) of rows [top, bottom) are about to change (whole rows by default).
  void Drawn(int top, int bottom, int left = 0, int right = -1) {
    WillChange();
    if (right < 0) right = m_width;
    Changed(RECT{left, top, right, bottom});
    if (m_base.surface == 0) return;
    for (int y = top; y < bottom; ++y) {
      Span& s = m_drawn[static_cast<std::size_t>(y)];
      s = s.left == s.right ? Span{left, right} : Span{std::min(s.left, left), std::max(s.right, right)};
    }
  }
  // Columns [left, right) of rows [top, bottom) are about to be drawn on: a flip's pending copy is
  // taken first, and the change is noted once for all of them.
  void DrawingOn(int top, int bottom, int left, int right) {
    if (top >= bottom || left >= right) return;
    Settle();
    Drawn(top, bottom, left, right);
  }
  // Copies the whole of `src` (of this size) onto this surface, only its drawn rows when this
  // memory holds `src` as it is.
  void CopyWhole(const Surface& src);

  // Makes a pending flip copy between this surface and its partner real.
  void Settle() const {
    if (m_shownFrom || m_shownTo) TakeShownCopy();
  }
  void TakeShownCopy() const;
  // This whole surface is about to be overwritten: a back surface no longer needs its copy.
  void WillOverwriteWhole();
};

}  // namespace platform
