// Draws the ending cutscene as numbered PNG frames with raylib's CPU image functions, so it runs
// in any build, with or without a display. The story, at 12 frames a second: the monitor's glow
// over the desk, the screen's last words held long enough to read, the room going dark, a door
// opening behind the chair, someone in the doorway, darkness, a flash.
//
// The game keeps every frame in video memory as its own texture, so the frames are small and
// drawn for being stretched to the window: 200 x 150 is a quarter of the default 800 x 600 in
// each direction, and the screen's words use the built-in pixel font, which stays crisp at 4x.
#include <raylib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "AssetList.h"
#include "cutscene/EndingWords.h"

namespace {

constexpr int W = assets::framewidth;
constexpr int H = assets::frameheight;
constexpr int fps = assets::cutscenefps;

// Where things stand in the room.
constexpr Rectangle screen = {44, 20, 104, 66};
constexpr Rectangle bezel = {38, 14, 116, 78};
constexpr Rectangle door = {164, 14, 28, 98};

// The screen's last words and the frame on which each appears (the game says them too).
using Line = endingwords::Line;
constexpr const auto& words = endingwords::lines;

// The timeline, in frames. Every word stays on screen for at least three seconds before the
// screen dies, so a player can read the last line too.
constexpr int screenoff = 62;  // the words go, the glow fades
constexpr int dark = 74;       // only the room's own darkness is left
constexpr int dooropens = 76;  // the door swings open over 16 frames
constexpr int figurein = 88;   // someone steps into the light over 12 frames
constexpr int blackout = 108;  // the door's light is blocked, then nothing
constexpr int flashat = 114;   // the flash, to the last frame
static_assert(screenoff - words[std::size(words) - 1].from >= 3 * fps,
              "the last line is held for three seconds");
static_assert(screenoff < dark && dark <= dooropens && dooropens < figurein &&
                  figurein < blackout && blackout < flashat,
              "the timeline runs forwards");
static_assert(endingwords::pictures[0].from == screenoff &&
                  endingwords::pictures[1].from == dooropens &&
                  endingwords::pictures[2].from == figurein &&
                  endingwords::pictures[3].from == blackout,
              "the game says what the frames show as they show it");
static_assert(flashat < assets::cutsceneframes && assets::cutsceneframes - flashat <= fps,
              "the flash is short and closes the cutscene");

unsigned char chan(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)); }

Color shade(Color c, double k) { return Color{chan(c.r * k), chan(c.g * k), chan(c.b * k), 255}; }

Color mix(Color a, Color b, double k) {
  return Color{chan(a.r + (b.r - a.r) * k), chan(a.g + (b.g - a.g) * k),
               chan(a.b + (b.b - a.b) * k), 255};
}

double ramp(int f, int from, int frames) {
  return std::clamp(static_cast<double>(f - from) / frames, 0.0, 1.0);
}

// raylib's ImageDrawText measures text through the font's GPU texture, which a build without a
// window does not have, so the glyph images of the built-in font are placed one by one here.
void text(Image& img, const char* s, int x, int y, Color ink) {
  Font font = GetFontDefault();
  if (font.glyphs == nullptr) {
    ImageDrawText(&img, " ", 0, 0, 10, BLANK);  // makes raylib build the built-in font's glyphs
    font = GetFontDefault();
  }
  if (font.glyphs == nullptr) return;
  for (; *s; ++s) {
    const int i = (*s >= 32 && *s < 127) ? *s - 32 : 0;
    const Image& g = font.glyphs[i].image;
    if (*s != ' ') {
      ImageDraw(&img, g, Rectangle{0, 0, static_cast<float>(g.width), static_cast<float>(g.height)},
                Rectangle{static_cast<float>(x), static_cast<float>(y), static_cast<float>(g.width),
                          static_cast<float>(g.height)},
                ink);
    }
    x += static_cast<int>(font.recs[i].width) + 1;
  }
}

// What the scene looks like at one moment, as a handful of levels between 0 and 1.
struct Moment {
  double glow;     // monitor light
  bool words;      // the screen still shows its words
  double doorgap;  // 0 closed, 1 wide open
  double figure;   // 0 nobody, 1 standing in the doorway
  double flash;    // 0 none, 1 white
};

Moment at(int f) {
  Moment m{1.0, f < screenoff, 0.0, 0.0, 0.0};
  // a faint flicker while the screen lives; never so deep that the words fade
  const double flicker = (f % 5 == 3) ? 0.9 : 1.0;
  m.glow = f < screenoff ? flicker : 1.0 - ramp(f, screenoff, dark - screenoff);
  if (f >= dooropens && f < blackout) m.doorgap = ramp(f, dooropens, 16);
  if (f >= figurein && f < blackout) m.figure = ramp(f, figurein, 12);
  if (f >= flashat) m.flash = (f == assets::cutsceneframes - 1) ? 0.8 : 1.0;
  return m;
}

// Soft light from the screen, and from the doorway once it opens, falling off with distance.
void light(Image& img, const Moment& m) {
  Color* px = static_cast<Color*>(img.data);
  const double sx = screen.x + screen.width / 2, sy = screen.y + screen.height / 2;
  const double dx = door.x + door.width / 2, dy = door.y + door.height;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double a = std::hypot(x - sx, (y - sy) * 1.3);
      const double s = m.glow * 0.55 * std::exp(-a / 44.0);
      const double b = std::hypot((x - dx) * 0.6, y - dy);
      const double d = m.doorgap * 0.35 * std::exp(-b / 38.0) * (1.0 - 0.5 * m.figure);
      px[y * W + x] = Color{chan(6 + 120 * s + 230 * d), chan(8 + 170 * s + 200 * d),
                            chan(14 + 230 * s + 140 * d), 255};
    }
  }
}

void room(Image& img, const Moment& m, int f) {
  const double k = 0.15 + 0.85 * m.glow;
  // the desk, the monitor and the back of the chair, lit from the screen
  ImageDrawRectangle(&img, 16, 98, 140, 6, shade(Color{70, 80, 100, 255}, k));
  ImageDrawRectangle(&img, 26, 104, 5, 46, shade(Color{40, 45, 60, 255}, k));
  ImageDrawRectangle(&img, 141, 104, 5, 46, shade(Color{40, 45, 60, 255}, k));
  ImageDrawRectangle(&img, 88, 92, 16, 6, shade(Color{50, 55, 70, 255}, k));
  ImageDrawRectangleRec(&img, bezel, shade(Color{45, 50, 62, 255}, k));
  const Color face = shade(Color{120, 190, 235, 255}, 0.08 + 0.92 * m.glow);
  ImageDrawRectangleRec(&img, screen, face);
  ImageDrawCircle(&img, 96, 128, 20, Color{4, 5, 9, 255});
  ImageDrawRectangle(&img, 76, 128, 40, 22, Color{4, 5, 9, 255});

  if (!m.words) return;
  const Color ink = Color{10, 30, 45, 255};
  int row = 0;
  for (const Line& l : words) {
    if (f >= l.from) {
      text(img, l.text, static_cast<int>(screen.x) + 5, static_cast<int>(screen.y) + 5 + row * 11,
           ink);
    }
    ++row;
  }
}

void doorway(Image& img, const Moment& m) {
  const Color frame = shade(Color{60, 55, 50, 255}, 0.2 + 0.6 * m.doorgap);
  ImageDrawRectangleLines(&img, Rectangle{door.x - 2, door.y - 2, door.width + 4, door.height + 2},
                          2, frame);
  if (m.doorgap <= 0.0) return;
  const Color warm = Color{250, 215, 160, 255};
  const Color black = Color{12, 10, 10, 255};
  const int x0 = static_cast<int>(door.x);
  const int top = static_cast<int>(door.y);
  const int bottom = static_cast<int>(door.y + door.height);
  const int gap = std::max(2, static_cast<int>(static_cast<double>(door.width) * m.doorgap));
  ImageDrawRectangle(&img, x0, top, gap, bottom - top, warm);
  // the light falls through the gap onto the floor, spreading towards the desk, with the
  // shadow of whoever stands in it
  for (int y = bottom; y < H; ++y) {
    const double k = static_cast<double>(y - bottom) / (H - bottom);
    const int left = x0 - static_cast<int>(70 * m.doorgap * k);
    const int right = x0 + gap + static_cast<int>(5 * k);
    const Color floor = shade(warm, 0.5 - 0.2 * k);
    ImageDrawLine(&img, left, y, right, y, floor);
    if (m.figure > 0.0) {
      const int mid = (left + right) / 2;
      const int half = 3 + static_cast<int>(6 * k);
      ImageDrawLine(&img, mid - half, y, mid + half, y, mix(floor, black, m.figure));
    }
  }
  if (m.figure > 0.0) {
    // a shape in the doorway, nothing more: head and shoulders against the light
    const Color shape = mix(warm, black, m.figure);
    const int cx = x0 + gap / 2;
    ImageDrawCircle(&img, cx, top + 19, 6, shape);
    ImageDrawRectangle(&img, cx - 9, top + 26, 18, bottom - top - 26, shape);
  }
}

void flash(Image& img, double k) {
  Color* px = static_cast<Color*>(img.data);
  const double cx = door.x + door.width / 2, cy = door.y + 44;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double d = std::hypot(x - cx, y - cy) / 200.0;
      const double v = 255.0 * k * (1.0 - 0.35 * d);
      px[y * W + x] = Color{chan(v), chan(v * 0.97), chan(v * 0.88), 255};
    }
  }
}

Image draw(int f) {
  const Moment m = at(f);
  Image img = GenImageColor(W, H, BLACK);
  if (m.flash > 0.0) {
    flash(img, m.flash);
    return img;
  }
  if (f >= blackout) return img;  // the dark before the flash
  light(img, m);
  room(img, m, f);
  doorway(img, m);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  SetTraceLogLevel(LOG_ERROR);
  for (int f = 0; f < assets::cutsceneframes; ++f) {
    Image img = draw(f);
    const std::string path = dir + "/" + assets::framename(f);
    const bool ok = ExportImage(img, path.c_str());
    UnloadImage(img);
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
