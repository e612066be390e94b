// The console renderer with the real raylib, the shipped font and a real window (run under Xvfb
// by tests/e2e/test_pixels.sh): what the game draws, pixel for pixel, against drawing every row
// whole as the console was first drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Reflow.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "rlgl.h"

namespace {

const char* const shippedfont = KELVORA_STAGED_FONT;

class Window : public ::testing::Environment {
 public:
  void SetUp() override {
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(WindowSize.width, WindowSize.height, "Kelvora pixels");
    ASSERT_TRUE(IsWindowReady()) << "no window: is DISPLAY set?";
    font = LoadFont(shippedfont);
    ASSERT_NE(font.texture.id, GetFontDefault().texture.id) << "no font at " << shippedfont;
  }
  void TearDown() override { CloseWindow(); }
};
::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new Window);

ConsoleRows& bufferof(int owner) {
  if (owner == ownereditor) return simpleedit::editorbuff;
  if (owner == ownerbrowser) return browser::browserbuff;
  return stringbuffer;
}

// The console drawn whole: every screen row of every row and of the open line, broken by the
// wrapping rule with glyph advances as raylib measures them, placed by the scroll rule counted in
// screen rows; a running app's rows and the rectangles first as the app draws them, then the
// console's copy again. Only what the game leaves out can make a difference.
void drawall() {
  const ConsoleRows& rows = bufferof(apprunning);
  const double width = WindowSize.width;
  auto advance = [](int c) {
    const char glyph[2] = {static_cast<char>(c), '\0'};
    return static_cast<double>(MeasureTextEx(font, glyph, 24, 1).x) + 1;
  };
  struct Shown {
    std::size_t entry;  // rows.size() for the open line
    std::string text;
  };
  std::vector<Shown> shown;
  std::vector<Reflow::Piece> pieces;
  long long anchor = 0;  // the screen row of currentline's last screen row
  const std::string open(linebuffer.begin(), linebuffer.end());
  for (std::size_t i = 0; i <= rows.size(); ++i) {
    const std::string& text = i < rows.size() ? rows[i] : open;
    Reflow::wrap(text, width, 1, advance, pieces, i == rows.size());
    if (i == rows.size()) {
      const Reflow::Piece last = pieces.back();
      const std::string tail = text.substr(last.begin, last.end - last.begin);
      if (!tail.empty() &&
          static_cast<double>(MeasureTextEx(font, tail.c_str(), 24, 1).x) + 10 > width) {
        pieces.push_back(Reflow::Piece{last.end, last.end});
      }
    }
    for (const Reflow::Piece& p : pieces)
      shown.push_back({i, text.substr(p.begin, p.end - p.begin)});
    if (static_cast<long long>(i) == currentline) anchor = static_cast<long long>(shown.size()) - 1;
  }
  const long long top = std::max(0LL, anchor - Renderer::visiblerows());
  auto drawrows = [&shown, top, &rows](bool withopen) {
    for (std::size_t k = 0; k < shown.size(); ++k) {
      if (shown[k].entry == rows.size() && !withopen) continue;
      DrawTextPro(font, shown[k].text.c_str(),
                  Vector2{0, 24.0f * static_cast<float>(static_cast<long long>(k) - top)},
                  Vector2{0, 0}, 0, 24, 1, textcolor);
    }
  };
  auto drawrects = [top] {
    for (const PixelRect& r : framebuffer) {
      DrawRectangle(r.x, r.y - static_cast<int>(24 * top), r.width, r.height, r.color);
    }
  };
  if (apprunning != ownershell) {
    drawrows(false);
    drawrects();
  }
  drawrows(true);
  const float openy = 24.0f * static_cast<float>(static_cast<long long>(shown.size()) - 1 - top);
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, shown.back().text.c_str(), 24, 1).x;
    DrawLine(static_cast<int>(w), static_cast<int>(openy) + 22, static_cast<int>(w + 10),
             static_cast<int>(openy) + 22, textcolor);
  }
  drawrects();
}

// One frame drawn under a camera shifted down by `offset`, read back from the screen.
Image grab(float offset, const std::function<void()>& draw) {
  BeginDrawing();
  ClearBackground(bgcolor);
  Camera2D drawn{};
  drawn.zoom = 1;
  drawn.offset.y = offset;
  BeginMode2D(drawn);
  draw();
  EndMode2D();
  rlDrawRenderBatchActive();
  Image img = LoadImageFromScreen();
  EndDrawing();
  return img;
}

// Pixels that differ between two drawings of the same frame, made in the same half second so
// that the cursor blinks alike.
int differing(float offseta, const std::function<void()>& a, float offsetb,
              const std::function<void()>& b) {
  Image ia{}, ib{};
  for (;;) {
    const double half = std::trunc(2 * GetTime());
    ia = grab(offseta, a);
    ib = grab(offsetb, b);
    if (std::trunc(2 * GetTime()) == half) break;
    UnloadImage(ia);
    UnloadImage(ib);
  }
  if (std::getenv("KELVORA_PIXEL_DUMP") != nullptr) {
    static int k = 0;
    ExportImage(ia, ("/tmp/pix-" + std::to_string(k) + "-a.png").c_str());
    ExportImage(ib, ("/tmp/pix-" + std::to_string(k++) + "-b.png").c_str());
  }
  int count = -1;
  if (ia.width == ib.width && ia.height == ib.height) {
    count = 0;
    const auto* pa = static_cast<const unsigned char*>(ia.data);
    const auto* pb = static_cast<const unsigned char*>(ib.data);
    for (int p = 0; p < ia.width * ia.height; ++p) {
      if (std::memcmp(pa + 4 * p, pb + 4 * p, 4) != 0) ++count;
    }
  }
  UnloadImage(ia);
  UnloadImage(ib);
  return count;
}

// Ink drawn in a band of screen rows.
int inked(const Image& img, int top, int bottom) {
  int count = 0;
  const auto* p = static_cast<const unsigned char*>(img.data);
  for (int y = std::max(top, 0); y < std::min(bottom, img.height); ++y) {
    for (int x = 0; x < img.width; ++x) {
      const unsigned char* px = p + 4 * (y * img.width + x);
      if (px[0] != bgcolor.r || px[1] != bgcolor.g || px[2] != bgcolor.b) ++count;
    }
  }
  return count;
}

// i's and spaces that move the pen exactly to x (raylib moves it by a glyph's advance at size 24
// plus the spacing of 1); empty when no such mix exists.
std::string penat(float x) {
  const float i = MeasureTextEx(font, "i", 24, 1).x + 1,
              space = MeasureTextEx(font, " ", 24, 1).x + 1;
  for (int spaces = 0; spaces < 100; ++spaces) {
    const float rest = x - static_cast<float>(spaces) * space;
    const int is = static_cast<int>(std::lround(rest / i));
    if (is < 0) break;
    if (static_cast<float>(is) * i == rest) {
      std::string text(static_cast<std::size_t>(spaces), ' ');
      text += std::string(static_cast<std::size_t>(is), 'i');
      if (MeasureTextEx(font, text.c_str(), 24, 1).x + 1 == x) return text;
    }
  }
  return std::string();
}

class ConsolePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    apprunning = ownershell;
    browser::browserbuff.clear();
    simpleedit::editorbuff.clear();
  }
  void TearDown() override { SetUp(); }
};

// Rows whose glyphs touch the window's edges: descenders and bars down to the foot of a row
// whose top lies above the window, tall glyphs in a row that begins at the bottom edge, and rows
// that reach the right edge exactly, or pass it by a glyph that leans left (j, w, _) and so go on
// on the next screen row. The renderer leaves out what cannot show; the pixels must be those of
// drawing every screen row.
TEST_F(ConsolePixels, CulledDrawingMatchesDrawingEveryRow) {
  const std::string toedge = penat(static_cast<float>(WindowSize.width));
  ASSERT_FALSE(toedge.empty()) << "no mix of i's and spaces reaches the right edge exactly";
  struct Case {
    const char* name;
    int owner;
    int line;  // currentline, which the view follows
  };
  const Case cases[] = {
      {"at the live end", ownershell, 60},
      {"part way down", ownershell, 31},
      {"a row that wraps at the view's top", ownershell, 34},
      {"the editor, drawn by it and again by the console", ownereditor, 25},
      {"a page, drawn by the browser and again by the console", ownerbrowser, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ConsoleRows rows;
    for (int i = 0; i < 60; ++i) {
      std::string text;
      switch (i % 4) {
        case 0:
          text = "gjpqy|_ ()[]{} Qgj,; descenders to the foot of the row";
          break;
        case 1:
          text = "|||| ^`'\"* ACCENTS TOP |";
          break;
        case 2:
          text = toedge + (i % 8 == 2 ? "j" : "w");
          break;
        default:
          text = toedge + "_jw";
          break;
      }
      if (c.owner == ownerbrowser) text += "\n";
      rows.push_back(text);
    }
    bufferof(c.owner) = rows;
    apprunning = c.owner;
    linebuffer.assign(toedge.begin(), toedge.end());
    linebuffer.push_back('j');
    currentline = c.line;
    EXPECT_EQ(differing(0, Renderer::renderer, 0, drawall), 0);
  }
}

// Row 1,000,000 lies 24,000,000 px down, where floats are 2 px apart: the console scrolled to
// its end must look the same with a million rows as with 26 rows of the same text.
TEST_F(ConsolePixels, AFarRowLandsOnTheSamePixelsAsANearOne) {
  const std::string text = "the same row: gjpqy W_j| 0123456789";
  auto screen = [&text](int n) {
    return [&text, n] {
      while (stringbuffer.size() < static_cast<std::size_t>(n)) stringbuffer.push_back(text);
      while (stringbuffer.size() > static_cast<std::size_t>(n)) stringbuffer.pop_back();
      currentline = n;
      Renderer::renderer();
    };
  };
  linebuffer = {'o', 'k'};
  const float far = 24.0f * (16 - 1000000), near = 24.0f * (16 - 26);
  EXPECT_EQ(differing(far, screen(1000000), near, screen(26)), 0);
}

// A font file cut short gives raylib's own font, and the console is readable with it at once.
TEST_F(ConsolePixels, ACutFontFileGivesTheDefaultFontAndReadableRows) {
  const std::string cut = (std::filesystem::temp_directory_path() /
                           ("kelvora-cut-" + std::to_string(GetRandomValue(0, 1 << 30)) + ".ttf"))
                              .string();
  {
    std::ifstream in(shippedfont, std::ios::binary);
    std::string head(5000, '\0');
    in.read(&head[0], 5000);
    std::ofstream(cut, std::ios::binary) << head;
  }
  const Font shipped = font;
  const Font loaded = Renderer::loadconsolefont(cut.c_str());
  std::filesystem::remove(cut);
  EXPECT_EQ(loaded.texture.id, GetFontDefault().texture.id);

  font = loaded;
  stringbuffer = {"readable text"};
  currentline = 1;
  const double start = GetTime();
  Image img = grab(0, Renderer::renderer);
  EXPECT_LT(GetTime() - start, 5.0) << "a frame drawn in good time";
  EXPECT_GT(inked(img, 0, 24), 50) << "the row shows text";
  EXPECT_EQ(inked(img, 48, img.height), 0) << "and nothing strays below it";
  UnloadImage(img);
  font = shipped;
}

}  // namespace
