// How long one frame of the console takes with a growing number of rows, drawn by the real
// raylib into a hidden window. Run under a display (bench/run.sh starts Xvfb).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "rlgl.h"

namespace {

// A console as a long session leaves it: rows of ordinary length, scrolled to the end.
void fillconsole(int rows) {
  stringbuffer.clear();
  linebuffer.clear();
  for (int i = 0; i < rows; ++i) {
    stringbuffer.push_back("row " + std::to_string(i) + " -- lists file in home directory");
  }
  const std::string typing = "cat notes.txt";
  linebuffer.assign(typing.begin(), typing.end());
  currentline = rows;
  cam.offset.y = 0;
}

void consoleframe() {
  BeginDrawing();
  ClearBackground(bgcolor);
  BeginMode2D(cam);
  Renderer::renderer();
  EndMode2D();
  Renderer::overlay();
  EndDrawing();
}

void BM_ConsoleFrame(benchmark::State& state) {
  fillconsole(static_cast<int>(state.range(0)));
  consoleframe();  // settles the scroll, as the frame before would have
  for (auto _ : state) consoleframe();
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ConsoleFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Every row drawn, the way the console was drawn before rows outside the window were skipped.
void fullrows(float offset) {
  Camera2D drawn = cam;
  drawn.offset.y = offset;
  BeginMode2D(drawn);
  for (std::size_t i = 0; i < stringbuffer.size(); ++i) {
    DrawTextPro(font, stringbuffer[i].c_str(), Vector2{0, 24.0f * static_cast<float>(i)},
                Vector2{0, 0}, 0, 24, 1, textcolor);
  }
  const std::string open(linebuffer.begin(), linebuffer.end());
  const float y = 24.0f * static_cast<float>(stringbuffer.size());
  DrawTextPro(font, open.c_str(), Vector2{0, y}, Vector2{0, 0}, 0, 24, 1, textcolor);
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, open.c_str(), 24, 1).x;
    DrawLine(static_cast<int>(w), static_cast<int>(y) + 22, static_cast<int>(w + 10),
             static_cast<int>(y) + 22, textcolor);
  }
  EndMode2D();
}

Image grab(bool culled, float offset) {
  BeginDrawing();
  ClearBackground(BLACK);
  if (culled) {
    Camera2D drawn = cam;
    drawn.offset.y = offset;
    BeginMode2D(drawn);
    Renderer::renderer();
    EndMode2D();
  } else {
    fullrows(offset);
  }
  rlDrawRenderBatchActive();
  Image img = LoadImageFromScreen();
  EndDrawing();
  return img;
}

// Draws the same console with and without skipping rows and says whether the pixels agree.
bool samepixels(int rows, float startoffset) {
  fillconsole(rows);
  stringbuffer[static_cast<std::size_t>(rows / 2)] = "spills\n1\n2\n3\n4\n5\n6\n7";
  Image full{}, culled{};
  for (;;) {  // both pictures in the same half second, so the cursor blinks alike
    const double half = std::trunc(2 * GetTime());
    full = grab(false, startoffset);
    culled = grab(true, startoffset);
    if (std::trunc(2 * GetTime()) == half) break;
    UnloadImage(full);
    UnloadImage(culled);
  }
  const bool same = full.width == culled.width && full.height == culled.height &&
                    std::memcmp(full.data, culled.data,
                                static_cast<std::size_t>(full.width * full.height * 4)) == 0;
  UnloadImage(full);
  UnloadImage(culled);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SetTraceLogLevel(LOG_WARNING);
  SetConfigFlags(FLAG_WINDOW_HIDDEN);
  InitWindow(WindowSize.width, WindowSize.height, "Kelvora bench");
  font = LoadFont(KELVORA_BENCH_FONT);
  cam = Camera2D{};
  cam.zoom = 1;
  // The scrolled end, the jump from the top to the end, and a row above the window whose
  // further lines reach into it.
  std::printf("pixels equal, 1000 rows at the end: %s\n",
              samepixels(1000, 24.0f * (16 - 1000)) ? "yes" : "NO");
  std::printf("pixels equal, 1000 rows, first frame of the jump: %s\n",
              samepixels(1000, 0) ? "yes" : "NO");
  std::printf("pixels equal, 40 rows, a row above spills in: %s\n",
              samepixels(40, 24.0f * (16 - 40)) ? "yes" : "NO");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseWindow();
  return 0;
}
