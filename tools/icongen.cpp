// Draws the game's icon, an old monitor with a green prompt, as PNGs of the usual menu sizes and
// as an SVG. Both come from one list of shapes, so the vector and the pixel icons always agree.
// The PNGs are drawn four times larger and scaled down, which smooths the edges.
#include <raylib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shapes in a 256 x 256 box.
struct Box {
  float x, y, w, h, radius;
  Color color;
};
struct Quad {  // a convex quadrilateral, corners in order
  Vector2 p[4];
  Color color;
};

constexpr Color bezel = {58, 63, 74, 255};
constexpr Color stand = {44, 48, 56, 255};
constexpr Color glass = {12, 31, 22, 255};
constexpr Color glow = {20, 52, 36, 255};
constexpr Color phosphor = {92, 242, 154, 255};

const std::vector<Box> boxes = {
    {108, 200, 40, 22, 0, stand},     // neck
    {68, 216, 120, 18, 6, bezel},     // foot
    {16, 24, 224, 180, 26, bezel},    // case
    {36, 42, 184, 142, 14, glass},    // screen
    {48, 54, 160, 118, 10, glow},     // the screen's lit middle
    {134, 138, 52, 14, 0, phosphor},  // cursor
};
// The prompt's chevron: two strokes meeting at a point.
const std::vector<Quad> quads = {
    {{{60, 72}, {82, 72}, {126, 112}, {104, 112}}, phosphor},
    {{{104, 112}, {126, 112}, {82, 152}, {60, 152}}, phosphor},
};

void drawbox(Image& img, const Box& b, float k) {
  const int x = static_cast<int>(b.x * k), y = static_cast<int>(b.y * k);
  const int w = static_cast<int>(b.w * k), h = static_cast<int>(b.h * k);
  const int r = static_cast<int>(b.radius * k);
  if (r == 0) {
    ImageDrawRectangle(&img, x, y, w, h, b.color);
    return;
  }
  ImageDrawRectangle(&img, x + r, y, w - 2 * r, h, b.color);
  ImageDrawRectangle(&img, x, y + r, w, h - 2 * r, b.color);
  ImageDrawCircle(&img, x + r, y + r, r, b.color);
  ImageDrawCircle(&img, x + w - r - 1, y + r, r, b.color);
  ImageDrawCircle(&img, x + r, y + h - r - 1, r, b.color);
  ImageDrawCircle(&img, x + w - r - 1, y + h - r - 1, r, b.color);
}

Vector2 scaled(Vector2 v, float k) { return Vector2{v.x * k, v.y * k}; }

void drawquad(Image& img, const Quad& q, float k) {
  // raylib fills triangles whatever their winding; two halves make the quadrilateral.
  ImageDrawTriangle(&img, scaled(q.p[0], k), scaled(q.p[1], k), scaled(q.p[2], k), q.color);
  ImageDrawTriangle(&img, scaled(q.p[0], k), scaled(q.p[2], k), scaled(q.p[3], k), q.color);
}

bool writepng(const std::string& dir, int size) {
  constexpr int supersample = 4;
  const int big = size * supersample;
  Image img = GenImageColor(big, big, BLANK);
  const float k = static_cast<float>(big) / 256.0f;
  for (const Box& b : boxes) drawbox(img, b, k);
  for (const Quad& q : quads) drawquad(img, q, k);
  ImageResize(&img, size, size);
  const std::string path = dir + "/kelvora-" + std::to_string(size) + ".png";
  const bool ok = ExportImage(img, path.c_str());
  UnloadImage(img);
  return ok;
}

std::string hex(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

bool writesvg(const std::string& dir) {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n";
  for (const Box& b : boxes) {
    svg += "  <rect x=\"" + num(b.x) + "\" y=\"" + num(b.y) + "\" width=\"" + num(b.w) +
           "\" height=\"" + num(b.h) + "\" rx=\"" + num(b.radius) + "\" fill=\"" + hex(b.color) +
           "\"/>\n";
  }
  for (const Quad& q : quads) {
    svg += "  <polygon points=\"";
    for (int i = 0; i < 4; ++i) svg += (i ? " " : "") + num(q.p[i].x) + "," + num(q.p[i].y);
    svg += "\" fill=\"" + hex(q.color) + "\"/>\n";
  }
  svg += "</svg>\n";
  const std::string path = dir + "/kelvora.svg";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  SetTraceLogLevel(LOG_WARNING);
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024 || !writepng(dir, size)) {
      std::fprintf(stderr, "icongen: cannot write the %d pixel icon into %s\n", size, dir.c_str());
      return 1;
    }
  }
  if (!writesvg(dir)) {
    std::fprintf(stderr, "icongen: cannot write %s/kelvora.svg\n", dir.c_str());
    return 1;
  }
  return 0;
}
