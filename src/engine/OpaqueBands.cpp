#include "engine/OpaqueBands.h"

#include <utility>

#include "platform/Surface.h"

namespace {

constexpr int kMinGap = 64;

using Spans = std::vector<std::pair<int, int>>;

// The row's spans holding a pixel other than `key`, with key runs shorter than kMinGap kept in.
Spans RowSpans(const std::uint16_t* row, int left, int right, std::uint16_t key) {
  Spans spans;
  int x = left;
  while (x < right) {
    while (x < right && row[x] == key) ++x;
    if (x == right) break;
    const int start = x;
    int end = x;  // one past the last non-key pixel of the span
    while (x < right) {
      if (row[x] != key) {
        end = ++x;
        continue;
      }
      int gap = x;
      while (gap < right && row[gap] == key) ++gap;
      if (gap == right || gap - x >= kMinGap) break;
      x = gap;
    }
    spans.emplace_back(start, end);
    x = end;
  }
  return spans;
}

}  // namespace

std::vector<RECT> OpaqueBands(IDirectDrawSurface4* picture, const RECT& cell) {
  std::vector<RECT> bands;
  if (!picture) return bands;
  const platform::Surface& s = picture->surface();
  if (!s.HasColorKey() || !s.Contains(cell)) return bands;
  // Rows with the same spans make one band per span.
  Spans open;
  int openTop = cell.top;
  auto close = [&](int bottom) {
    for (const auto& [l, r] : open) bands.push_back(RECT{l, openTop, r, bottom});
  };
  for (int y = cell.top; y < cell.bottom; ++y) {
    Spans spans = RowSpans(s.Row(y), cell.left, cell.right, s.ColorKey());
    if (spans == open) continue;
    close(y);
    open = std::move(spans);
    openTop = y;
  }
  close(cell.bottom);
  return bands;
}
