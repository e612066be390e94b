// Draws the ending cutscene as numbered PNG frames with raylib's CPU image functions, so it runs
// in any build, with or without a display. The story, at 12 frames a second: the monitor's glow
// over the desk, the screen's last words, the room going dark, a door opening behind the chair,
// someone in the doorway, darkness, a flash.
#include <raylib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "AssetList.h"

namespace {

constexpr int W = 320;
constexpr int H = 240;

// Where things stand in the room.
constexpr Rectangle screen = {102, 64, 116, 84};
constexpr Rectangle bezel = {94, 56, 132, 100};
constexpr Rectangle door = {262, 40, 44, 150};

unsigned char chan(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)); }

Color shade(Color c, double k) { return Color{chan(c.r * k), chan(c.g * k), chan(c.b * k), 255}; }

Color mix(Color a, Color b, double k) {
  return Color{chan(a.r + (b.r - a.r) * k), chan(a.g + (b.g - a.g) * k),
               chan(a.b + (b.b - a.b) * k), 255};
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
  int lines;       // screen lines shown
  double doorgap;  // 0 closed, 1 wide open
  double figure;   // 0 nobody, 1 standing in the doorway
  double flash;    // 0 none, 1 white
};

Moment at(int f, int n) {
  // Phases as fractions of the whole, so any frame count in range tells the same story.
  const double p = static_cast<double>(f) / (n - 1);
  Moment m{1.0, 0, 0.0, 0.0, 0.0};
  m.lines = std::min(6, static_cast<int>(p / 0.06));
  const double flicker = (f % 5 == 3) ? 0.85 : 1.0;
  if (p < 0.42) {
    m.glow = flicker;
  } else if (p < 0.58) {
    m.glow = flicker * (1.0 - (p - 0.42) / 0.16);
  } else {
    m.glow = 0.0;
  }
  if (p >= 0.55 && p < 0.92) m.doorgap = std::min(1.0, (p - 0.55) / 0.2);
  if (p >= 0.74 && p < 0.92) m.figure = std::min(1.0, (p - 0.74) / 0.1);
  if (p >= 0.96) m.flash = (f == n - 1) ? 0.8 : 1.0;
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
      const double s = m.glow * 0.55 * std::exp(-a / 70.0);
      const double b = std::hypot((x - dx) * 0.6, y - dy);
      const double d = m.doorgap * 0.35 * std::exp(-b / 60.0) * (1.0 - 0.5 * m.figure);
      px[y * W + x] = Color{chan(6 + 120 * s + 230 * d), chan(8 + 170 * s + 200 * d),
                            chan(14 + 230 * s + 140 * d), 255};
    }
  }
}

void room(Image& img, const Moment& m) {
  const double k = 0.15 + 0.85 * m.glow;
  // the desk, the monitor and the back of the chair, lit from the screen
  ImageDrawRectangle(&img, 40, 160, 240, 10, shade(Color{70, 80, 100, 255}, k));
  ImageDrawRectangle(&img, 60, 170, 8, 60, shade(Color{40, 45, 60, 255}, k));
  ImageDrawRectangle(&img, 252, 170, 8, 60, shade(Color{40, 45, 60, 255}, k));
  ImageDrawRectangle(&img, 150, 156, 20, 6, shade(Color{50, 55, 70, 255}, k));
  ImageDrawRectangleRec(&img, bezel, shade(Color{45, 50, 62, 255}, k));
  const Color face = shade(Color{120, 190, 235, 255}, 0.08 + 0.92 * m.glow);
  ImageDrawRectangleRec(&img, screen, face);
  ImageDrawCircle(&img, 160, 196, 34, Color{4, 5, 9, 255});
  ImageDrawRectangle(&img, 128, 196, 64, 44, Color{4, 5, 9, 255});

  const char* words[6] = {"kelvora",        "link accepted", "unit vx-2 found",
                          "address logged", "stay where",    "you are."};
  const Color ink = shade(Color{10, 30, 45, 255}, 0.3 + 0.7 * m.glow);
  for (int i = 0; i < m.lines && m.glow > 0.2; ++i) {
    text(img, words[i], static_cast<int>(screen.x) + 6, static_cast<int>(screen.y) + 6 + i * 12,
         ink);
  }
}

void doorway(Image& img, const Moment& m) {
  const Color frame = shade(Color{60, 55, 50, 255}, 0.2 + 0.6 * m.doorgap);
  ImageDrawRectangleLines(&img, Rectangle{door.x - 3, door.y - 3, door.width + 6, door.height + 3},
                          3, frame);
  if (m.doorgap <= 0.0) return;
  const Color warm = Color{250, 215, 160, 255};
  const Color dark = Color{12, 10, 10, 255};
  const int x0 = static_cast<int>(door.x);
  const int top = static_cast<int>(door.y);
  const int bottom = static_cast<int>(door.y + door.height);
  const int gap = std::max(2, static_cast<int>(static_cast<double>(door.width) * m.doorgap));
  ImageDrawRectangle(&img, x0, top, gap, bottom - top, warm);
  // the light falls through the gap onto the floor, spreading towards the desk, with the
  // shadow of whoever stands in it
  for (int y = bottom; y < H; ++y) {
    const double k = static_cast<double>(y - bottom) / (H - bottom);
    const int left = x0 - static_cast<int>(110 * m.doorgap * k);
    const int right = x0 + gap + static_cast<int>(8 * k);
    const Color floor = shade(warm, 0.5 - 0.2 * k);
    ImageDrawLine(&img, left, y, right, y, floor);
    if (m.figure > 0.0) {
      const int mid = (left + right) / 2;
      const int half = 4 + static_cast<int>(10 * k);
      ImageDrawLine(&img, mid - half, y, mid + half, y, mix(floor, dark, m.figure));
    }
  }
  if (m.figure > 0.0) {
    // a shape in the doorway, nothing more: head and shoulders against the light
    const Color shape = mix(warm, dark, m.figure);
    const int cx = x0 + gap / 2;
    ImageDrawCircle(&img, cx, top + 30, 10, shape);
    ImageDrawRectangle(&img, cx - 15, top + 42, 30, bottom - top - 42, shape);
  }
}

void flash(Image& img, double k) {
  Color* px = static_cast<Color*>(img.data);
  const double cx = door.x + door.width / 2, cy = door.y + 70;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double d = std::hypot(x - cx, y - cy) / 320.0;
      const double v = 255.0 * k * (1.0 - 0.35 * d);
      px[y * W + x] = Color{chan(v), chan(v * 0.97), chan(v * 0.88), 255};
    }
  }
}

Image draw(int f, int n) {
  const Moment m = at(f, n);
  Image img = GenImageColor(W, H, BLACK);
  if (m.flash > 0.0) {
    flash(img, m.flash);
    return img;
  }
  const double p = static_cast<double>(f) / (n - 1);
  if (p >= 0.92) return img;  // the dark before the flash
  light(img, m);
  room(img, m);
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
    Image img = draw(f, assets::cutsceneframes);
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
