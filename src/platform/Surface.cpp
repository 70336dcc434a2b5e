#include "platform/Surface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/Settings.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TV_X86 1
#endif

namespace platform {

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

PixelLayout ConfiguredPixelLayout() {
  return SettingOneOf("pixel-layout", {"555", "565"}, "565") == "555" ? PixelLayout::k555 : PixelLayout::k565;
}

std::uint16_t PackPixel(PixelLayout layout, int r, int g, int b) {
  r &= 0xFF;
  g &= 0xFF;
  b &= 0xFF;
  if (layout == PixelLayout::k565) return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  return static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

COLORREF UnpackPixel(PixelLayout layout, std::uint16_t p) {
  if (layout == PixelLayout::k565) return RGB(((p >> 11) & 0x1F) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3);
  return RGB(((p >> 10) & 0x1F) << 3, ((p >> 5) & 0x1F) << 3, (p & 0x1F) << 3);
}

Surface::Surface(int width, int height, PixelLayout layout, int pitchBytes)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_layout(layout) {
  m_pitch = std::max(pitchBytes, m_width * 2);
  m_pitch = (m_pitch + 1) & ~1;  // rows stay word-aligned
  const std::size_t size = static_cast<std::size_t>(m_pitch) * m_height;
  m_bytes.reset(new std::uint8_t[size > 0 ? size : 2]());
  static std::atomic<std::uint64_t> surfaces{0};
  m_version.surface = ++surfaces;
}

Surface::~Surface() {
  // What still reads this surface draws now; what this one would have drawn is dropped.
  WillChange();
  ForgetSources();
  // A back surface still waiting for its copy takes it before its screen goes.
  if (m_shownTo) Settle();
  if (m_shownFrom) m_shownFrom->m_shownTo = nullptr;
}

void Surface::TakeShownCopy() const {
  const Surface* from = m_shownFrom ? m_shownFrom : this;
  Surface* to = m_shownFrom ? const_cast<Surface*>(this) : m_shownTo;
  to->m_shownFrom = nullptr;
  from->m_shownTo = nullptr;
  to->WillChange();
  std::memcpy(to->m_bytes.get(), from->m_bytes.get(), static_cast<std::size_t>(m_pitch) * m_height);
  ++to->m_version.changes;
  to->m_base = from->m_base;
  to->m_drawn = from->m_drawn;
  to->m_made = from->m_made;
}

void Surface::WillOverwriteWhole() {
  if (m_shownFrom) {
    m_shownFrom->m_shownTo = nullptr;
    m_shownFrom = nullptr;
  } else {
    Settle();
  }
}

void Surface::FlipTo(Surface& screen) {
  Resolve();
  screen.Resolve();
  // Not drawn on since the last flip: it reads as the screen already, and the flip changes nothing.
  if (m_shownFrom == &screen) return;
  Settle();
  screen.Settle();
  WillChange();
  screen.WillChange();
  // The last change of the memory about to be shown was the overwriting list m_overdrawn.
  const bool listShown = !m_overdrawn.empty() && m_version == m_overdrawnAfter;
  std::swap(m_bytes, screen.m_bytes);
  std::swap(m_base, screen.m_base);
  std::swap(m_drawn, screen.m_drawn);
  std::swap(m_made, screen.m_made);
  ++m_version.changes;
  ++screen.m_version.changes;
  m_shownFrom = &screen;
  screen.m_shownTo = this;
  m_listShown = listShown;
  m_afterFlipMine = m_version;
  m_afterFlipScreen = screen.m_version;
}

SurfaceResult Surface::Lock(std::uint16_t** bits, int* pitchBytes, const RECT* area) {
  if (m_lost) return SurfaceResult::kLost;
  if (area && !Contains(*area)) return SurfaceResult::kInvalidRect;
  WritingDirectly();
  WillChange();
  Settle();
  ++m_locks;
  if (area)
    Drawn(area->top, area->bottom, area->left, area->right);
  else
    Drawn(0, m_height);
  if (bits) *bits = RawRow(0);
  if (pitchBytes) *pitchBytes = m_pitch;
  return SurfaceResult::kOk;
}

SurfaceResult Surface::Unlock() {
  if (m_locks == 0) return SurfaceResult::kInvalidParams;
  --m_locks;
  Changed(RECT{});  // the locked area was noted at the lock
  NotifyChanged();
  return SurfaceResult::kOk;
}

SurfaceResult Surface::Restore() {
  m_lost = false;
  return SurfaceResult::kOk;
}

bool Surface::Contains(const RECT& r) const {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= m_width &&
         r.bottom <= m_height;
}

namespace {

#if defined(TV_X86)
__attribute__((target("avx2"))) void CopyKeyedRowAvx2(std::uint16_t* dst, const std::uint16_t* src, int n,
                                                       std::uint16_t key) {
  const __m256i k = _mm256_set1_epi16(static_cast<short>(key));
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
    const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i + 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s0, d0, _mm256_cmpeq_epi16(s0, k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16),
                        _mm256_blendv_epi8(s1, d1, _mm256_cmpeq_epi16(s1, k)));
  }
  for (; i + 16 <= n; i += 16) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi16(s, k)));
  }
  // The row's last 16 pixels once more: those already copied come out as they are. Not where the
  // target overlaps the source, whose pixels the copy may have changed.
  if (i < n && n >= 16 && (dst + n <= src || src + n <= dst)) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 16));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + n - 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 16), _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi16(s, k)));
    return;
  }
  for (; i < n; ++i)
    if (src[i] != key) dst[i] = src[i];
}

__attribute__((target("sse2"))) void CopyKeyedRowSse2(std::uint16_t* dst, const std::uint16_t* src, int n,
                                                       std::uint16_t key) {
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i transparent = _mm_cmpeq_epi16(s, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, s)));
  }
  for (; i < n; ++i)
    if (src[i] != key) dst[i] = src[i];
}
#endif

// Copies the pixels of `src` that are not `key`: the usual sprite copy, kept close to the speed
// of a plain row copy with vector compares (AVX2 where the processor has it).
void CopyKeyedRow(std::uint16_t* dst, const std::uint16_t* src, int n, std::uint16_t key) {
#if defined(TV_X86)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    CopyKeyedRowAvx2(dst, src, n, key);
  else
    CopyKeyedRowSse2(dst, src, n, key);
#else
  for (int i = 0; i < n; ++i)
    if (src[i] != key) dst[i] = src[i];
#endif
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// n * num / den for n from 0 to den, by a multiplication: the fraction (num % den) / den is kept
// rounded up to 64 bits, which adds less than 1 / den for such n and so never changes the floor.
class Ratio {
 public:
  Ratio(long long num, long long den)
      : m_whole(num / den),
        m_part(static_cast<std::uint64_t>((static_cast<unsigned __int128>(num % den) << 64) / den) + 1) {}
  long long At(long long n) const {
    return n * m_whole + static_cast<long long>(static_cast<unsigned __int128>(n) * m_part >> 64);
  }

 private:
  long long m_whole;
  std::uint64_t m_part;
};

// The columns of a stretch, for one row at a time: target column c reads source column
// c * sw / dw. Where eight target pixels read from sixteen source pixels in a row (a zoom, or a
// shrink to no less than half), they are picked from two 16-byte loads by byte shuffles made once
// per stretch. With AVX2 two such groups go at once, each in its own 128-bit lane, so the
// shuffles never cross lanes.
class StretchColumns {
 public:
  StretchColumns(long long sw, long long dw) : m_columns(static_cast<std::size_t>(dw)) {
    const Ratio at(sw, dw);
    for (std::size_t c = 0; c < m_columns.size(); ++c)
      m_columns[c] = static_cast<std::int32_t>(at.At(static_cast<long long>(c)));
#if defined(TV_X86)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (!ssse3) return;
    const std::size_t groups = m_columns.size() / 8;
    m_bases.reserve(groups);
    m_masks.reserve((groups + 1) / 2);
    for (std::size_t i = 0; i < 8 * groups; i += 8) {
      const std::int32_t base = m_columns[i];
      if (m_columns[i + 7] - base >= 16) break;  // wider: this group and the rest pixel by pixel
      const std::size_t group = m_bases.size();
      if (group % 2 == 0) m_masks.emplace_back();
      Masks& m = m_masks.back();
      for (std::size_t k = 0; k < 8; ++k) {
        const int o = m_columns[i + k] - base;
        const std::size_t at = 16 * (group % 2) + 2 * k;
        const auto byte = static_cast<std::uint8_t>(2 * (o % 8));
        // 0x80 gives a zero, or'ed with the other half's byte.
        m.low[at] = o < 8 ? byte : 0x80;
        m.low[at + 1] = o < 8 ? byte + 1 : 0x80;
        m.high[at] = o < 8 ? 0x80 : byte;
        m.high[at + 1] = o < 8 ? 0x80 : byte + 1;
      }
      m_bases.push_back(base);
    }
#endif
  }

  // dst[c] = src[column c], or with kKeyed only where that pixel is not `key`. `readable` pixels
  // from `src` on are inside its buffer; `next`, when given, is the row stretched after this one,
  // fetched into the cache meanwhile (the processor does not foresee a jump over rows).
  template <bool kKeyed>
  void Row(std::uint16_t* dst, const std::uint16_t* src, long long readable, const std::uint16_t* next,
           std::uint16_t key) const {
    std::size_t c = 0;
#if defined(TV_X86)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const std::size_t g = avx2 ? PairsAvx2<kKeyed>(dst, src, readable, next, key) : 0;
    c = 8 * GroupsSsse3<kKeyed>(g, dst, src, readable, key);
#endif
    for (; c < m_columns.size(); ++c) {
      const std::uint16_t p = src[m_columns[c]];
      if (!kKeyed || p != key) dst[c] = p;
    }
  }

 private:
  // Two groups of eight target pixels. Group g (0 or 1) reads the sixteen source pixels from its
  // base: its pixel k is byte pair k of lane g of the first eight shuffled by `low`, or'ed with
  // the next eight shuffled by `high`.
  struct Masks {
    alignas(32) std::uint8_t low[32];
    alignas(32) std::uint8_t high[32];
  };

#if defined(TV_X86)
  // The groups two by two while their loads stay readable; returns how many groups were written.
  template <bool kKeyed>
  __attribute__((target("avx2"))) std::size_t PairsAvx2(std::uint16_t* dst, const std::uint16_t* src,
                                                        long long readable, const std::uint16_t* next,
                                                        std::uint16_t key) const {
    const __m256i k = _mm256_set1_epi16(static_cast<short>(key));
    const std::int32_t* bases = m_bases.data();
    const Masks* masks = m_masks.data();
    std::size_t pairs = m_bases.size() / 2;
    while (pairs > 0 && bases[2 * pairs - 1] + 16 > readable) --pairs;
    for (std::size_t i = 0; i < pairs; ++i) {
      if (next) _mm_prefetch(reinterpret_cast<const char*>(next + bases[2 * i]), _MM_HINT_T0);
      // Each group's sixteen pixels, then its first eight in its lane of `a`, the next eight in `b`.
      const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + bases[2 * i]));
      const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + bases[2 * i + 1]));
      const __m256i a = _mm256_permute2x128_si256(first, second, 0x20);
      const __m256i b = _mm256_permute2x128_si256(first, second, 0x31);
      __m256i p = _mm256_or_si256(
          _mm256_shuffle_epi8(a, _mm256_load_si256(reinterpret_cast<const __m256i*>(masks[i].low))),
          _mm256_shuffle_epi8(b, _mm256_load_si256(reinterpret_cast<const __m256i*>(masks[i].high))));
      __m256i* to = reinterpret_cast<__m256i*>(dst + 16 * i);
      if constexpr (kKeyed) p = _mm256_blendv_epi8(p, _mm256_loadu_si256(to), _mm256_cmpeq_epi16(p, k));
      _mm256_storeu_si256(to, p);
    }
    return 2 * pairs;
  }

  // The groups from `g` on, one by one, while their loads stay readable; returns where they stopped.
  template <bool kKeyed>
  __attribute__((target("ssse3"))) std::size_t GroupsSsse3(std::size_t g, std::uint16_t* dst,
                                                           const std::uint16_t* src, long long readable,
                                                           std::uint16_t key) const {
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    for (; g < m_bases.size(); ++g) {
      if (m_bases[g] + 16 > readable) break;
      const Masks& m = m_masks[g / 2];
      const std::size_t half = 16 * (g % 2);
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + m_bases[g]));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + m_bases[g] + 8));
      __m128i p = _mm_or_si128(
          _mm_shuffle_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(m.low + half))),
          _mm_shuffle_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(m.high + half))));
      __m128i* to = reinterpret_cast<__m128i*>(dst + 8 * g);
      if constexpr (kKeyed) {
        const __m128i transparent = _mm_cmpeq_epi16(p, k);
        p = _mm_or_si128(_mm_and_si128(transparent, _mm_loadu_si128(to)), _mm_andnot_si128(transparent, p));
      }
      _mm_storeu_si128(to, p);
    }
    return g;
  }
#endif

  std::vector<std::int32_t> m_columns;
  std::vector<std::int32_t> m_bases;  // per group of eight target pixels
  std::vector<Masks> m_masks;         // per two groups
};

}  // namespace

SurfaceResult Surface::CopyFrom(int x, int y, const Surface& src, const RECT& srcRect, bool useKey) {
  if (m_lost || src.m_lost) return SurfaceResult::kLost;
  if (IsLocked() || src.IsLocked()) return SurfaceResult::kBusy;
  if (!src.Contains(srcRect)) return SurfaceResult::kInvalidRect;
  const LONG w = srcRect.right - srcRect.left;
  const LONG h = srcRect.bottom - srcRect.top;
  // 64-bit sums: a position near INT_MAX must not wrap into the surface.
  const RECT dst{x, y, static_cast<LONG>(std::min<long long>(static_cast<long long>(x) + w, 0x7FFFFFFF)),
                 static_cast<LONG>(std::min<long long>(static_cast<long long>(y) + h, 0x7FFFFFFF))};
  if (static_cast<long long>(x) + w > m_width || static_cast<long long>(y) + h > m_height || !Contains(dst))
    return SurfaceResult::kInvalidRect;
  return Record(Reading(Op::Kind::kCopy, dst, src, srcRect, useKey));
}

Surface::Op Surface::Reading(Op::Kind kind, const RECT& dst, const Surface& src, const RECT& srcRect, bool useKey) {
  Op op;
  op.kind = kind;
  op.dst = dst;
  op.src = srcRect;
  op.source = &src;
  op.useKey = useKey && src.m_hasKey;
  op.value = op.useKey ? src.m_key : 0;
  return op;
}

void Surface::DoCopy(const Op& op) {
  const Surface& src = *op.source;
  const RECT& srcRect = op.src;
  const int x = op.dst.left, y = op.dst.top;
  const LONG w = srcRect.right - srcRect.left;
  const LONG h = srcRect.bottom - srcRect.top;
  const bool keyed = op.useKey;
  // Copying within one surface: walk rows bottom-up when the target lies below the source.
  const bool same = (&src == this);
  if (!keyed && !same && w == m_width && h == m_height && src.m_width == m_width && src.m_height == m_height) {
    CopyWhole(src);
    return;
  }
  if (!keyed && !same && w == m_width && h == m_height) WillOverwriteWhole();
  const bool upward = same && y > srcRect.top;
  if (h <= 0 || w <= 0) return;
  DrawingOn(y, y + h, x, x + w);
  // A small area's rows lie apart in memory and, after a frame's sleep, are seldom cached: their
  // lines are asked for some rows ahead, so that the loads overlap instead of waiting in turn.
  constexpr LONG kAhead = 8;
  const std::size_t bytes = static_cast<std::size_t>(w) * 2;
  const std::size_t lead = std::min<std::size_t>(bytes, 256);  // longer rows the hardware follows
  auto prefetch = [&](LONG i) {
    const LONG row = upward ? h - 1 - i : i;
    const char* s = reinterpret_cast<const char*>(src.ConstRawRow(srcRect.top + row) + srcRect.left);
    const char* d = reinterpret_cast<const char*>(RawRow(y + row) + x);
    for (std::size_t b = 0; b < lead; b += 64) {
      __builtin_prefetch(s + b, 0);
      __builtin_prefetch(d + b, 1);
    }
    __builtin_prefetch(s + bytes - 1, 0);
    __builtin_prefetch(d + bytes - 1, 1);
  };
  for (LONG i = 0; i < std::min(h, kAhead); ++i) prefetch(i);
  for (LONG i = 0; i < h; ++i) {
    if (i + kAhead < h) prefetch(i + kAhead);
    const LONG row = upward ? h - 1 - i : i;
    std::uint16_t* d = RawRow(y + row) + x;
    const std::uint16_t* s = src.ConstRawRow(srcRect.top + row) + srcRect.left;
    if (keyed)
      CopyKeyedRow(d, s, w, op.value);
    else
      std::memmove(d, s, static_cast<std::size_t>(w) * 2);
  }
}

void Surface::CopyWhole(const Surface& src) {
  WillOverwriteWhole();
  WillChange();
  const bool holdsSrc = m_base == src.m_version;
  for (int y = 0; y < m_height; ++y) {
    const Span s = holdsSrc ? m_drawn[static_cast<std::size_t>(y)] : Span{0, m_width};
    if (s.left < s.right)
      std::memcpy(RawRow(y) + s.left, src.ConstRawRow(y) + s.left, static_cast<std::size_t>(s.right - s.left) * 2);
  }
  ++m_version.changes;
  m_base = src.m_version;
  m_drawn.assign(static_cast<std::size_t>(m_height), Span{});
}

SurfaceResult Surface::StretchFrom(const RECT& dstRect, const Surface& src, const RECT& srcRect, bool useKey) {
  if (m_lost || src.m_lost) return SurfaceResult::kLost;
  if (IsLocked() || src.IsLocked()) return SurfaceResult::kBusy;
  if (!src.Contains(srcRect) || !Contains(dstRect)) return SurfaceResult::kInvalidRect;
  const long long dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
  const long long sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  if (dw == sw && dh == sh && &src != this) return CopyFrom(dstRect.left, dstRect.top, src, srcRect, useKey);
  return Record(Reading(Op::Kind::kStretch, dstRect, src, srcRect, useKey));
}

void Surface::DoStretch(const Op& op) {
  const Surface& src = *op.source;
  const RECT& dstRect = op.dst;
  const RECT& srcRect = op.src;
  const long long dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
  const long long sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  // A stretch within one surface reads pixels it may already have written: go through a copy.
  std::unique_ptr<Surface> copy;
  const Surface* from = &src;
  RECT fromRect = srcRect;
  if (&src == this) {
    copy = std::make_unique<Surface>(static_cast<int>(sw), static_cast<int>(sh), m_layout);
    for (long long r = 0; r < sh; ++r)
      std::memcpy(copy->RawRow(static_cast<int>(r)), ConstRawRow(static_cast<int>(srcRect.top + r)) + srcRect.left,
                  static_cast<std::size_t>(sw) * 2);
    from = copy.get();
    fromRect = RECT{0, 0, static_cast<LONG>(sw), static_cast<LONG>(sh)};
  }
  const bool keyed = op.useKey;
  const std::uint16_t key = op.value;
  if (!keyed && &src != this && dw == m_width && dh == m_height) WillOverwriteWhole();
  // Each source row is stretched once; the target rows repeating it copy that line (a keyed
  // stretch keeps it aside, a plain one copies the target row before). A keyed row that does not
  // repeat goes straight onto the target.
  const StretchColumns columns(sw, dw);
  std::vector<std::uint16_t> keyedLine(keyed ? static_cast<std::size_t>(dw) : 0);
  const std::uint16_t* line = nullptr;
  long long lineRow = -1;
  const Ratio rows(sh, dh);
  DrawingOn(dstRect.top, dstRect.bottom, dstRect.left, dstRect.right);
  for (long long r = 0; r < dh; ++r) {
    const long long sr = fromRect.top + rows.At(r);
    std::uint16_t* d = RawRow(static_cast<int>(dstRect.top + r)) + dstRect.left;
    if (sr != lineRow) {
      const long long readable = (from->m_height - sr) * from->m_pitch / 2 - fromRect.left;
      const std::uint16_t* s = from->ConstRawRow(static_cast<int>(sr)) + fromRect.left;
      const long long nextRow = fromRect.top + rows.At(r + 1);
      const bool jump = nextRow > sr + 1 && nextRow < fromRect.bottom;
      const std::uint16_t* next = jump ? from->ConstRawRow(static_cast<int>(nextRow)) + fromRect.left : nullptr;
      if (keyed && nextRow != sr) {
        columns.Row<true>(d, s, readable, next, key);
        continue;
      }
      std::uint16_t* into = keyed ? keyedLine.data() : d;
      columns.Row<false>(into, s, readable, next, key);
      line = into;
      lineRow = sr;
      if (!keyed) continue;
    }
    if (keyed)
      CopyKeyedRow(d, line, static_cast<int>(dw), key);
    else
      std::memcpy(d, line, static_cast<std::size_t>(dw) * 2);
  }
}

SurfaceResult Surface::Fill(const RECT* rect, std::uint16_t colour) {
  if (m_lost) return SurfaceResult::kLost;
  if (IsLocked()) return SurfaceResult::kBusy;
  const RECT whole{0, 0, m_width, m_height};
  const RECT r = rect ? *rect : whole;
  if (!Contains(r)) return SurfaceResult::kInvalidRect;
  Op op;
  op.kind = Op::Kind::kFill;
  op.dst = r;
  op.value = colour;
  return Record(std::move(op));
}

void Surface::DoFill(const Op& op) {
  const RECT& r = op.dst;
  if (r.left == 0 && r.top == 0 && r.right == m_width && r.bottom == m_height) {
    WillOverwriteWhole();
    m_base = {};
  }
  // One row filled, then copied: a plain row copy runs at memory speed.
  if (IsEmpty(r)) return;
  const std::size_t w = static_cast<std::size_t>(r.right - r.left);
  DrawingOn(r.top, r.bottom, r.left, r.right);
  std::uint16_t* first = RawRow(r.top) + r.left;
  std::fill_n(first, w, op.value);
  for (LONG y = r.top + 1; y < r.bottom; ++y) std::memcpy(RawRow(y) + r.left, first, w * 2);
}

SurfaceResult Surface::BlendFrom(int x, int y, const Surface& src, const RECT& srcRect, bool skipZero,
                                 PixelBlend blend, int param) {
  if (m_lost || src.m_lost) return SurfaceResult::kLost;
  if (IsLocked() || src.IsLocked()) return SurfaceResult::kBusy;
  if (!blend || !src.Contains(srcRect)) return SurfaceResult::kInvalidRect;
  const long long r = static_cast<long long>(x) + (srcRect.right - srcRect.left);
  const long long b = static_cast<long long>(y) + (srcRect.bottom - srcRect.top);
  if (x < 0 || y < 0 || r > m_width || b > m_height) return SurfaceResult::kInvalidRect;
  Op op;
  op.kind = Op::Kind::kBlend;
  op.dst = RECT{x, y, static_cast<LONG>(r), static_cast<LONG>(b)};
  op.src = srcRect;
  op.source = &src;
  op.useKey = skipZero;
  op.blend = blend;
  op.param = param;
  return Record(std::move(op));
}

void Surface::DoBlend(const Op& op) {
  const Surface& src = *op.source;
  const LONG w = op.src.right - op.src.left, h = op.src.bottom - op.src.top;
  DrawingOn(op.dst.top, op.dst.top + h, op.dst.left, op.dst.left + w);
  for (LONG row = 0; row < h; ++row) {
    const std::uint16_t* s = src.ConstRawRow(op.src.top + row) + op.src.left;
    std::uint16_t* d = RawRow(op.dst.top + row) + op.dst.left;
    for (LONG col = 0; col < w; ++col) {
      if (op.useKey && s[col] == 0) continue;
      d[col] = op.blend(s[col], d[col], op.param);
    }
  }
}

void Surface::Draw(std::string key, const RECT& bounds, Drawing draw, bool overwrites) {
  if (!draw) return;
  Op op;
  op.kind = Op::Kind::kDraw;
  op.overwrites = overwrites;
  op.key = std::move(key);
  op.bounds = Intersection(bounds, RECT{0, 0, m_width, m_height});
  op.draw = std::move(draw);
  Record(std::move(op));
}

// ---- deferred frames ----

bool Surface::Op::SameAs(const Op& o) const {
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  return kind == o.kind && useKey == o.useKey && overwrites == o.overwrites && value == o.value && param == o.param &&
         same(dst, o.dst) &&
         same(src, o.src) && sourceVersion == o.sourceVersion && blend == o.blend && key == o.key;
}

Surface::Op Surface::Op::CutTo(const RECT& part) const {
  Op cut = *this;
  cut.src.left += part.left - dst.left;
  cut.src.top += part.top - dst.top;
  cut.src.right = cut.src.left + (part.right - part.left);
  cut.src.bottom = cut.src.top + (part.bottom - part.top);
  cut.dst = part;
  return cut;
}

bool Surface::Overwrites(const Op& op) const {
  if (op.source == this) return false;
  switch (op.kind) {
    case Op::Kind::kCopy:
    case Op::Kind::kStretch:
    case Op::Kind::kFill: return true;
    case Op::Kind::kBlend: return false;
    case Op::Kind::kDraw: return op.overwrites;
  }
  return false;
}

bool Surface::Opaque(const Op& op) const { return op.kind != Op::Kind::kDraw && !op.useKey && Overwrites(op); }

bool Surface::SameList(const std::vector<Op>& a, const std::vector<Op>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const Op& x, const Op& y) { return x.SameAs(y); });
}

bool Surface::Covers(const std::vector<Op>& ops) const {
  if (ops.empty() || !Opaque(ops[0])) return false;
  const RECT& first = ops[0].dst;
  if (first.left == 0 && first.top == 0 && first.right == m_width && first.bottom == m_height) return true;
  // Asked every frame: the working sets live on the stack.
  constexpr std::size_t kMost = 17;
  std::array<RECT, kMost> rects;
  std::size_t n = 0;
  for (const Op& op : ops) {
    if (!Opaque(op)) break;
    rects[n++] = op.dst;
    if (n == kMost) break;
  }
  // Each cell of the grid the rectangles' edges make lies wholly inside one of them or outside all.
  std::array<LONG, 2 * kMost + 2> xs, ys;
  std::size_t edges = 0;
  xs[edges] = 0;
  ys[edges++] = 0;
  xs[edges] = m_width;
  ys[edges++] = m_height;
  for (std::size_t k = 0; k < n; ++k) {
    xs[edges] = rects[k].left;
    ys[edges++] = rects[k].top;
    xs[edges] = rects[k].right;
    ys[edges++] = rects[k].bottom;
  }
  std::sort(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(edges));
  std::sort(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(edges));
  for (std::size_t j = 0; j + 1 < edges; ++j)
    for (std::size_t i = 0; i + 1 < edges; ++i) {
      if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1] || xs[i] < 0 || xs[i] >= m_width || ys[j] < 0 || ys[j] >= m_height)
        continue;
      const auto end = rects.begin() + static_cast<std::ptrdiff_t>(n);
      const bool inside = std::any_of(rects.begin(), end, [&](const RECT& r) {
        return r.left <= xs[i] && xs[i + 1] <= r.right && r.top <= ys[j] && ys[j + 1] <= r.bottom;
      });
      if (!inside) return false;
    }
  return true;
}

SurfaceResult Surface::Record(Op op) {
  if (op.kind != Op::Kind::kDraw) op.bounds = op.dst;
  auto* src = const_cast<Surface*>(op.source);
  if (src && src != this) {
    // The source's pixels as they are now: its own pending drawing first, a flip's copy made real.
    src->Resolve();
    if (src->m_shownFrom) src->Settle();
    op.sourceVersion = src->m_version;
  }
  // Drawings a whole cover hides need not be kept; a list never read is drawn before it grows long.
  const bool whole = op.dst.left == 0 && op.dst.top == 0 && op.dst.right == m_width && op.dst.bottom == m_height;
  if (Opaque(op) && whole) m_pending.clear();
  if (m_pending.size() >= kMaxListed) Resolve();
  // A list may also begin with an overwriting drawing over a flip's pending copy: drawn later on
  // the copy, or not at all when the screen already shows what it would make (see Resolve).
  if (m_deferrable && !m_replaying && (!m_pending.empty() || Opaque(op) || (m_shownFrom && Overwrites(op)))) {
    if (src && src != this) {
      if (std::find(src->m_readers.begin(), src->m_readers.end(), this) == src->m_readers.end())
        src->m_readers.push_back(this);
      if (std::find(m_sources.begin(), m_sources.end(), src) == m_sources.end()) m_sources.push_back(src);
    }
    // Room for a frame like the last; a memory drawn on at once for long has a far longer list,
    // and reserving for all of it would map and unmap a large block every frame.
    if (m_pending.empty()) m_pending.reserve(std::min<std::size_t>(m_made.size(), kReserved) + 4);
    m_pending.push_back(std::move(op));
    return SurfaceResult::kOk;
  }
  if (m_replaying || !CopyAgain(op)) Execute(op);
  if (op.kind == Op::Kind::kCopy && src && src != this && !m_replaying) {
    m_lastCopy.op = op;
    m_lastCopy.op.Done();
    m_lastCopy.after = m_version;
  }
  // Drawn at once on a memory whose list is known: the list goes on with it.
  if (!m_replaying) Extend(std::move(op));
  return SurfaceResult::kOk;
}

bool Surface::CopyAgain(const Op& op) {
  const Op& last = m_lastCopy.op;
  // Since the last copy this memory is unchanged, or changed only by direct writes in `touched`.
  const bool unchanged = m_version == m_lastCopy.after;
  const bool touched = !unchanged && m_version == m_lastCopy.touchedAt;
  if (op.kind != Op::Kind::kCopy || !op.source || op.source == this || (!unchanged && !touched) ||
      last.kind != Op::Kind::kCopy || last.sourceVersion.surface != op.sourceVersion.surface)
    return false;
  Op same = op;
  same.sourceVersion = last.sourceVersion;
  if (!same.SameAs(last)) return false;
  // The copy outside what changed would put back what it put there.
  RECT again = touched ? Intersection(m_lastCopy.touched, op.dst) : RECT{};
  if (op.sourceVersion != last.sourceVersion) {
    const Patched& p = op.source->m_patch;
    if (p.from != last.sourceVersion || p.to != op.sourceVersion) return false;
    // Only the source's patch changed.
    const RECT from = Intersection(p.area, op.src);
    const LONG dx = op.dst.left - op.src.left, dy = op.dst.top - op.src.top;
    if (!IsEmpty(from)) again = Union(again, RECT{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy});
  }
  if (!IsEmpty(again)) Execute(op.CutTo(again));
  return true;
}

void Surface::Changed(const RECT& area) {
  const bool sinceCopy = m_version == m_lastCopy.after || m_version == m_lastCopy.touchedAt;
  if (m_version == m_lastCopy.after) m_lastCopy.touched = RECT{};
  ++m_version.changes;
  // Drawings' own writes are not direct: the version they leave differs from touchedAt.
  if (sinceCopy && !m_replaying) {
    m_lastCopy.touched = Union(m_lastCopy.touched, area);
    m_lastCopy.touchedAt = m_version;
  }
}

void Surface::Extend(Op op) {
  if (m_made.empty()) return;
  if (m_made.size() >= kMaxListed) {
    m_made.clear();  // a screen drawn on for long without a flip: no longer worth knowing
    return;
  }
  op.Done();
  m_made.push_back(std::move(op));
}

void Surface::Execute(const Op& op) {
  ++m_replaying;
  switch (op.kind) {
    case Op::Kind::kCopy: DoCopy(op); break;
    case Op::Kind::kStretch: DoStretch(op); break;
    case Op::Kind::kFill: DoFill(op); break;
    case Op::Kind::kBlend: DoBlend(op); break;
    case Op::Kind::kDraw: op.draw(*this, op.bounds); break;
  }
  --m_replaying;
  NotifyChanged();
}

void Surface::Resolve() {
  if (m_pending.empty()) return;
  std::vector<Op> ops;
  ops.swap(m_pending);
  ForgetSources();
  if (!Covers(ops)) {
    // Drawings that each overwrite, from the same sources, drawn again on the memory they made
    // change nothing: every pixel ends as its last drawing left it, or as it was. So too over a
    // flip's pending copy, when what the screen shows was last changed by this same list and
    // neither surface changed since the flip.
    const bool overwriting = std::all_of(ops.begin(), ops.end(), [this](const Op& op) { return Overwrites(op); });
    const bool shownAsListed = m_shownFrom && m_listShown && m_version == m_afterFlipMine &&
                               m_shownFrom->m_version == m_afterFlipScreen;
    if (overwriting && (m_version == m_overdrawnAfter || shownAsListed) && SameList(ops, m_overdrawn)) {
      ++m_frames.kept;
      return;
    }
    m_listShown = false;
    // Drawn on what the surface holds, one after the other, as if each had been drawn at once.
    m_overdrawn.clear();
    for (Op& op : ops) {
      Execute(op);
      if (overwriting) {
        m_overdrawn.push_back(op);
        m_overdrawn.back().Done();
      }
      Extend(std::move(op));
    }
    m_overdrawnAfter = m_version;
    return;
  }
  const bool kept = SameList(ops, m_made);
  // The list begins by covering the whole surface: a flip's pending copy is never needed, and the
  // memory is what the list is drawn on, kept or patched.
  if (m_shownFrom) {
    m_shownFrom->m_shownTo = nullptr;
    m_shownFrom = nullptr;
    ++m_version.changes;
  }
  if (kept) {
    ++m_frames.kept;
    return;
  }
  // Where only some drawings differ (a cursor's frame, say), and every drawing is one pixel at a
  // time, the pixels elsewhere are those the memory holds: only the area the differing drawings
  // cover, old and new, is drawn again.
  if (!m_made.empty()) {
    std::size_t head = 0, tail = 0;
    while (head < ops.size() && head < m_made.size() && ops[head].SameAs(m_made[head])) ++head;
    while (tail < ops.size() - head && tail < m_made.size() - head &&
           ops[ops.size() - 1 - tail].SameAs(m_made[m_made.size() - 1 - tail]))
      ++tail;
    // Apart, as things moving over a board are: each group of overlapping changes is its own area.
    std::array<RECT, 16> areas;
    std::size_t count = 0;
    auto add = [&](RECT r) {
      if (IsEmpty(r)) return;
      for (std::size_t i = 0; i < count;)
        if (!IsEmpty(Intersection(areas[i], r))) {
          r = Union(r, areas[i]);
          areas[i] = areas[--count];
          i = 0;
        } else {
          ++i;
        }
      if (count == areas.size()) {  // too many: one around them all
        for (std::size_t i = 1; i < count; ++i) r = Union(r, areas[i]);
        r = Union(r, areas[0]);
        count = 0;
      }
      areas[count++] = r;
    };
    if (ops.size() == m_made.size()) {
      // Drawing for drawing: a pixel that no changed drawing covers, old or new, is set by the same
      // drawings in the same order as before.
      for (std::size_t i = head; i < ops.size() - tail; ++i)
        if (!ops[i].SameAs(m_made[i])) {
          add(ops[i].bounds);
          add(m_made[i].bounds);
        }
    } else {
      for (std::size_t i = head; i < ops.size() - tail; ++i) add(ops[i].bounds);
      for (std::size_t i = head; i < m_made.size() - tail; ++i) add(m_made[i].bounds);
    }
    long long size = 0;
    RECT area{};
    for (std::size_t i = 0; i < count; ++i) {
      size += static_cast<long long>(areas[i].right - areas[i].left) * (areas[i].bottom - areas[i].top);
      area = Union(area, areas[i]);
    }
    const Version before = m_version;
    if (size * 2 < static_cast<long long>(m_width) * m_height && Patch(ops, areas.data(), count)) {
      m_patch = Patched{before, m_version, area};
      for (Op& op : ops) op.Done();
      m_made = std::move(ops);
      ++m_frames.patched;
      return;
    }
  }
  m_made.clear();
  for (Op& op : ops) {
    Execute(op);
    op.Done();
  }
  m_made = std::move(ops);
  ++m_frames.drawn;
}

bool Surface::Patch(const std::vector<Op>& ops, const RECT* areas, std::size_t count) {
  for (const Op& op : ops) {
    if (op.source == this) return false;  // reads pixels the patch may not have drawn yet
    for (std::size_t i = 0; i < count; ++i)
      if (op.kind == Op::Kind::kStretch && !IsEmpty(Intersection(op.dst, areas[i])) && !Inside(op.dst, areas[i]))
        return false;  // a stretch is not cut
  }
  ++m_replaying;
  for (std::size_t i = 0; i < count; ++i) {
    // What the last opaque drawing over the whole area covers is not drawn first: a button over
    // its background, a picture's new frame.
    std::size_t first = 0;
    for (std::size_t k = ops.size(); k-- > 0;)
      if (Opaque(ops[k]) && Inside(areas[i], ops[k].dst)) {
        first = k;
        break;
      }
    for (std::size_t k = first; k < ops.size(); ++k) {
      const Op& op = ops[k];
      const RECT r = Intersection(op.bounds, areas[i]);
      if (IsEmpty(r)) continue;
      if (op.kind == Op::Kind::kStretch || op.kind == Op::Kind::kDraw) {
        if (op.kind == Op::Kind::kStretch)
          DoStretch(op);
        else
          op.draw(*this, r);
        continue;
      }
      const Op cut = op.CutTo(r);
      switch (op.kind) {
        case Op::Kind::kCopy: DoCopy(cut); break;
        case Op::Kind::kFill: DoFill(cut); break;
        case Op::Kind::kBlend: DoBlend(cut); break;
        default: break;
      }
    }
  }
  --m_replaying;
  NotifyChanged();
  return true;
}

void Surface::DrawReaders() {
  std::vector<Surface*> readers;
  readers.swap(m_readers);
  for (Surface* r : readers) r->Resolve();
}

void Surface::ForgetSources() {
  for (const Surface* s : m_sources) {
    auto& readers = const_cast<Surface*>(s)->m_readers;
    readers.erase(std::remove(readers.begin(), readers.end(), this), readers.end());
  }
  m_sources.clear();
}

}  // namespace platform
