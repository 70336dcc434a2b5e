#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/PicWriter.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "platform/Files.h"
#include "platform/Surface.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr std::size_t kBytes = static_cast<std::size_t>(kW) * kH * 2;

// Sprite-like content: runs of colour with every fourth run the blue key.
void Paint(platform::Surface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.Row(y)[x] = ((x / 16 + y / 16) % 4 == 0) ? 0x001F : static_cast<std::uint16_t>(x * 37 + y * 11);
}

// The reference: a whole screen, and the half screen the clipped sprite draws.
void BM_Memcpy(benchmark::State& state) {
  const std::size_t bytes = kBytes / static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(2)->ArgName("fraction");

// Every round draws for real: the target draws each drawing at once, and the source counts as
// changed (its first pixel written with its own value), so that no round finds its pixels there.
void DrawAtOnce(platform::Surface& dst) { dst.SetDeferrable(false); }
void Touch(platform::Surface& src) { src.Row(0)[0] = src.PixelAt(0, 0); }

void BM_Copy(benchmark::State& state) {
  platform::Surface src(kW, kH, platform::PixelLayout::k565), dst(kW, kH, platform::PixelLayout::k565);
  Paint(src);
  src.SetColorKey(0x001F);
  const bool keyed = state.range(0) != 0;
  const RECT r{0, 0, kW, kH};
  DrawAtOnce(dst);
  for (auto _ : state) {
    Touch(src);
    dst.CopyFrom(0, 0, src, r, keyed);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Copy)->Arg(0)->Arg(1)->ArgName("keyed");

void BM_Fill(benchmark::State& state) {
  platform::Surface dst(kW, kH, platform::PixelLayout::k565);
  DrawAtOnce(dst);
  for (auto _ : state) {
    dst.Fill(nullptr, 0x001F);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Fill);

std::string FixtureDir() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/tv-bench-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  return dir;
}

std::vector<std::uint8_t> PictureRgb(int w, int h) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      const bool key = (x / 16 + y / 16) % 4 == 0;
      p[0] = key ? 0 : static_cast<std::uint8_t>(x / 8 * 8);
      p[1] = key ? 0 : static_cast<std::uint8_t>(y / 8 * 8);
      p[2] = key ? 255 : 0x40;
    }
  return rgb;
}

// A full-screen sprite drawn half off the left edge, keyed, as screens draw every frame.
void BM_SpriteClipped(benchmark::State& state) {
  platform::SetDataDirectory(FixtureDir());
  tools::WritePic(FixtureDir() + "/sprite.pic", kW, kH, PictureRgb(kW, kH));
  g_pDD = new CDirectDraw4(nullptr, kW, kH);
  {
    CBitmap sprite(g_pDD->m_pDD4, "sprite.pic");
    sprite.SetColorKey(RGB(0, 0, 255));
    DrawAtOnce(g_pDD->m_pBackSurface->surface());
    for (auto _ : state) {
      Touch(sprite.m_pSurface->surface());
      sprite.SetRect(0, 0, kW, kH);
      sprite.DirectDrawDest(-kW / 2, 0, g_pDD->m_pBackSurface, TRUE);
      benchmark::ClobberMemory();
    }
  }
  delete g_pDD;
  g_pDD = nullptr;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes / 2);
}
BENCHMARK(BM_SpriteClipped);

// A couple game's frame: a whole board, then a dozen keyed sprites that each move a few pixels,
// and the flip. Most of the frame is as it was two frames ago: only the sprites' places change.
void BM_MovingSprites(benchmark::State& state) {
  using platform::Surface;
  Surface screen(kW, kH, platform::PixelLayout::k565), back(kW, kH, platform::PixelLayout::k565);
  Surface board(kW, kH, platform::PixelLayout::k565), sheet(256, 256, platform::PixelLayout::k565);
  Paint(board);
  Paint(sheet);
  sheet.SetColorKey(0x001F);
  const RECT whole{0, 0, kW, kH};
  int frame = 0;
  for (auto _ : state) {
    back.CopyFrom(0, 0, board, whole, false);
    for (int i = 0; i < 12; ++i) {
      const int x = (i * 131 + frame * 3) % (kW - 60), y = (i * 47 + frame * 4) % (kH - 50);
      const RECT cell{(i % 4) * 60, (i / 4) * 50, (i % 4) * 60 + 53, (i / 4) * 50 + 44};
      back.CopyFrom(x, y, sheet, cell, true);
    }
    back.FlipTo(screen);
    ++frame;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MovingSprites);

// Decoding speed in bytes of 16-bit output.
void BM_DecodePic(benchmark::State& state) {
  const std::vector<std::uint8_t> file = tools::EncodePic(kW, kH, PictureRgb(kW, kH));
  std::vector<std::uint16_t> pixels;
  int w = 0, h = 0;
  for (auto _ : state) {
    DecodePIC(file.data(), file.size(), true, &w, &h, &pixels, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_DecodePic);

}  // namespace


namespace {
// Half-width rectangles of a screen-sized surface, plain and keyed.
void BM_CopyHalf(benchmark::State& state) {
  platform::Surface src(kW, kH, platform::PixelLayout::k565), dst(kW, kH, platform::PixelLayout::k565);
  Paint(src);
  src.SetColorKey(0x001F);
  const RECT r{kW / 2, 0, kW, kH};
  DrawAtOnce(dst);
  for (auto _ : state) {
    Touch(src);
    dst.CopyFrom(0, 0, src, r, state.range(0) != 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes / 2);
}
BENCHMARK(BM_CopyHalf)->Arg(0)->Arg(1)->ArgName("keyed");
}
// The nearest-neighbour stretch onto a whole screen, plain and colour-keyed: from a picture half
// as big (a zoom), from one a quarter bigger (a shrink), and at odd ratios (a zoom by 1.3 and a
// shrink to just over half, about the widest the shuffles take); bytes are the output's.
void BM_Stretch(benchmark::State& state) {
  const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
  platform::Surface src(sw, sh, platform::PixelLayout::k565), dst(kW, kH, platform::PixelLayout::k565);
  Paint(src);
  src.SetColorKey(0x001F);
  const bool keyed = state.range(2) != 0;
  const RECT from{0, 0, sw, sh}, to{0, 0, kW, kH};
  DrawAtOnce(dst);
  for (auto _ : state) {
    Touch(src);
    dst.StretchFrom(to, src, from, keyed);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Stretch)->ArgNames({"width", "height", "keyed"})->Apply([](benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : {std::pair{400, 300}, {1000, 750}, {617, 463}, {1597, 1197}})
    for (int keyed : {0, 1}) b->Args({w, h, keyed});
});

BENCHMARK_MAIN();
