#include "console/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/Reflow.h"
#include "console/Renderer.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
#include "platform/Platform.h"
#include "rlgl.h"

namespace Glyphs {

namespace {

// raylib's padding around each glyph of an atlas made from a TrueType file.
constexpr int padding = 4;
constexpr int firstascii = 32, asciicount = 95;

// Alphabets come whole once one of their letters is wanted, so a page in Russian or French makes
// the font once, not once for each letter the reader meets: Latin-1 and Latin Extended-A, Greek,
// Cyrillic, and the common typographic marks (dashes, quotes, ellipsis, the euro).
struct Block {
  int first, last;
};
constexpr Block blocks[] = {{0xa0, 0x17f},    {0x370, 0x3ff},   {0x400, 0x45f},
                            {0x2010, 0x2027}, {0x2030, 0x203a}, {0x20ac, 0x20ac}};

struct Wanted {
  std::vector<bool> seen = std::vector<bool>(0x110000, false);
  // Wanted only as part of an alphabet: never worth reading the system's fonts for.
  std::vector<bool> filler = std::vector<bool>(0x110000, false);
  // Looked for in the system's fonts once and not found: not looked for again.
  std::vector<bool> nowhere = std::vector<bool>(0x110000, false);
  std::vector<int> order;  // in the order they were first wanted
  std::uint64_t generation = 0;
  bool japanese = false;  // the fonts were made for Japanese
};
Wanted& wanted() {
  static Wanted w;
  return w;
}

bool add(Wanted& w, int c) {
  if (c < 0x80 || c >= 0x110000 || w.seen[static_cast<std::size_t>(c)]) return false;
  for (const Block& b : blocks) {
    if (c < b.first || c > b.last) continue;
    for (int d = b.first; d <= b.last; ++d) {
      if (!w.seen[static_cast<std::size_t>(d)]) {
        w.seen[static_cast<std::size_t>(d)] = true;
        w.filler[static_cast<std::size_t>(d)] = d != c;
        w.order.push_back(d);
      }
    }
    return true;
  }
  w.seen[static_cast<std::size_t>(c)] = true;
  w.order.push_back(c);
  return true;
}

// A font collection (.ttc) made the single font raylib can read, in place: its first face's
// table directory copied to the start, where raylib looks (the tables' places count from the
// file's start in a collection too). Emptied when the collection is not one that can be read so.
void firstface(std::string& data) {
  auto u32 = [&data](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return static_cast<std::size_t>(v);
  };
  const std::size_t face = data.size() < 16 ? data.size() : u32(12);
  if (face + 12 > data.size()) {
    data.clear();
    return;
  }
  const std::size_t tables =
      (static_cast<std::size_t>(static_cast<unsigned char>(data[face + 4])) << 8) |
      static_cast<unsigned char>(data[face + 5]);
  const std::size_t directory = 12 + 16 * tables;
  if (face + directory > data.size()) {
    data.clear();
    return;
  }
  for (std::size_t t = 0; t < tables; ++t) {
    // A table lying where the directory goes would be overwritten.
    if (u32(face + 12 + 16 * t + 8) < directory) {
      data.clear();
      return;
    }
  }
  std::memmove(&data[0], &data[face], directory);  // the two places may overlap
}

// The bytes of a font file fit for raylib, or empty.
std::string readfont(const char* path) {
  std::string data;
  if (!FileIO::readfile(path, data)) return {};
  if (data.compare(0, 4, "ttcf") == 0) firstface(data);
  if (!Renderer::tablesfit(data)) return {};
  return data;
}

// The bytes of the first of two font files that is there and fit, or empty.
std::string readeither(const char* path, const char* otherwise) {
  std::string data = readfont(path);
  return data.empty() ? readfont(otherwise) : data;
}

// The Chinese and Japanese font stays in memory once read: pages bring new characters often.
// Until it is there (the web page fetches it with a language or after the title) it is looked
// for at each making.
std::string cjkdata;
const char* cjkfrom = nullptr;
const std::string& cjkfont() {
  const bool japanese = Lang::current() == "ja";
  const char* path = japanese ? japanesefontpath : cjkfontpath;
  if (cjkfrom != path) cjkdata.clear();
  cjkfrom = path;
  if (cjkdata.empty() && japanese) cjkdata = readeither(path, japanesefolderfontpath);
  // A build without the Japanese face draws Japanese with the Chinese one.
  if (cjkdata.empty()) cjkdata = readeither(cjkfontpath, chinesefolderfontpath);
  return cjkdata;
}

// A font's vertical measures from its tables, in its own units. raylib makes a font of size s
// with its ascent less its descent s pixels high, so two fonts asked for at the same size draw
// their letters at different sizes when those measures differ (a Chinese font's are much larger
// for its em than a Latin one's). Zero where the tables cannot be read.
struct Heights {
  double em = 0, ascent = 0, descent = 0;
};
Heights heightsof(const std::string& data) {
  auto u16 = [&data](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(data[at])) << 8) |
           static_cast<unsigned char>(data[at + 1]);
  };
  auto s16 = [&u16](std::size_t at) { return static_cast<std::int16_t>(u16(at)); };
  auto table = [&data, &u16](const char* tag, std::size_t need) -> std::size_t {
    if (data.size() < 12) return 0;
    const std::size_t tables = u16(4);
    for (std::size_t t = 0; t < tables && 12 + 16 * t + 16 <= data.size(); ++t) {
      const std::size_t entry = 12 + 16 * t;
      if (data.compare(entry, 4, tag) != 0) continue;
      std::size_t at = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        at = (at << 8) | static_cast<unsigned char>(data[entry + 8 + i]);
      }
      return at + need <= data.size() ? at : 0;
    }
    return 0;
  };
  const std::size_t head = table("head", 20), hhea = table("hhea", 8);
  if (head == 0 || hhea == 0) return {};
  Heights h{static_cast<double>(u16(head + 18)), static_cast<double>(s16(hhea + 4)),
            static_cast<double>(s16(hhea + 6))};
  if (h.em <= 0 || h.ascent - h.descent <= 0) return {};
  return h;
}

// Where raylib puts the baseline of a font of these measures made at size, from the top.
int baseline(const Heights& h, int size) {
  return static_cast<int>(static_cast<float>(h.ascent) *
                          (static_cast<float>(size) / static_cast<float>(h.ascent - h.descent)));
}

// Glyphs of `codepoints` that the font in data has, at size; those found leave the list. Glyphs
// of another font than the console's own (`base`) are made with the same em and baseline as its
// letters, so a Chinese character beside a Latin one is as large as it is meant to be.
void takefrom(const std::string& data, int size, std::vector<int>& codepoints,
              std::vector<GlyphInfo>& out, const Heights& base = {}) {
  if (data.empty() || codepoints.empty()) return;
  const Heights own = base.em > 0 ? heightsof(data) : Heights{};
  int made = size, shift = 0;
  if (own.em > 0) {
    made = static_cast<int>(std::lround(static_cast<double>(size) * base.em /
                                        (base.ascent - base.descent) * (own.ascent - own.descent) /
                                        own.em));
    made = std::max(1, made);
    shift = baseline(base, size) - baseline(own, made);
  }
  int count = 0;
  GlyphInfo* glyphs = LoadFontData(reinterpret_cast<const unsigned char*>(data.data()),
                                   static_cast<int>(data.size()), made, codepoints.data(),
                                   static_cast<int>(codepoints.size()), FONT_DEFAULT, &count);
  if (glyphs == nullptr) return;
  std::vector<int> found;
  for (int i = 0; i < count; ++i) {
    glyphs[i].offsetY += shift;
    // The atlas gives each glyph a row `size` high: a taller one (raylib makes the ideographic
    // space as high as the size it was made at) would reach into the glyphs below it.
    // Its first `size` rows are kept (the rows of a grayscale image follow one another).
    glyphs[i].image.height = std::min(glyphs[i].image.height, size);
    out.push_back(glyphs[i]);
    found.push_back(glyphs[i].value);
  }
  MemFree(glyphs);  // the images now belong to `out`
  std::sort(found.begin(), found.end());
  codepoints.erase(
      std::remove_if(codepoints.begin(), codepoints.end(),
                     [&found](int c) { return std::binary_search(found.begin(), found.end(), c); }),
      codepoints.end());
}

Font assemble(std::vector<GlyphInfo>& glyphs, int size) {
  Font f{};
  if (glyphs.empty()) return f;
  f.baseSize = size;
  f.glyphCount = static_cast<int>(glyphs.size());
  f.glyphPadding = padding;
  f.glyphs = static_cast<GlyphInfo*>(
      MemAlloc(static_cast<unsigned int>(glyphs.size() * sizeof(GlyphInfo))));
  std::copy(glyphs.begin(), glyphs.end(), f.glyphs);
  Image atlas = GenImageFontAtlas(f.glyphs, &f.recs, f.glyphCount, size, padding, 0);
  f.texture = LoadTextureFromImage(atlas);
  UnloadImage(atlas);
  return f;
}

// The generation each font made here was made at, by its texture.
std::map<unsigned int, std::uint64_t>& madeat() {
  static std::map<unsigned int, std::uint64_t> m;
  return m;
}

// raylib's own font is drawn with a whole pixel of spacing for every ten of its size.
float spacingof(int size) {
  const int pixels = size / 10;
  return static_cast<float>(pixels);
}

bool plain(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if ((static_cast<unsigned char>(*p) & 0x80) != 0) return false;
  }
  return true;
}

// The title's fonts, one for each size it draws at, made again when characters were wanted
// since. Few sizes are kept: the title draws three or four.
struct Face {
  Font font{};
  std::uint64_t generation = 0;
  unsigned long used = 0;
};
std::map<int, Face>& faces() {
  static std::map<int, Face> f;
  return f;
}
unsigned long faceclock = 0;
constexpr std::size_t keptfaces = 6;

// Text drawn earlier in this frame may still be waiting to be drawn with the font, so it is let
// go once the frame is over. Drawing that waiting text at once instead would put it under
// whatever the frame draws later: the title clears the screen after its words.
std::vector<Font> retired;
void retire(const Font& f) {
  if (f.texture.id == 0 || f.texture.id == GetFontDefault().texture.id) return;
  retired.push_back(f);
}

Font face(int size) {
  auto& all = faces();
  auto it = all.find(size);
  if (it != all.end() && it->second.generation == generation()) {
    it->second.used = ++faceclock;
    return it->second.font;
  }
  const Font f = Renderer::loadconsolefont(Renderer::consolefontpath, size);
  if (it != all.end()) {
    retire(it->second.font);
  } else if (all.size() >= keptfaces) {
    const auto old = std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return a.second.used < b.second.used;
    });
    retire(old->second.font);
    all.erase(old);
  }
  all[size] = Face{f, generation(), ++faceclock};
  return f;
}

}  // namespace

bool want(const char* text, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* high = std::find_if(p, p + size, [](unsigned char c) { return c >= 0x80; });
  if (high == p + size) return false;
  Wanted& w = wanted();
  bool added = false;
  for (std::size_t i = static_cast<std::size_t>(high - p); i < size;) {
    int bytes = 1;
    // The decoder reads up to three bytes on: near the end it may only see a whole character.
    if (size - i < 4 && p[i] >= 0x80) {
      const std::string tail(text + i, size - i);
      const int c =
          Reflow::nextcodepoint(reinterpret_cast<const unsigned char*>(tail.c_str()), bytes);
      added = add(w, c) || added;
    } else {
      added = add(w, Reflow::nextcodepoint(p + i, bytes)) || added;
    }
    i += static_cast<std::size_t>(bytes);
  }
  if (added) ++w.generation;
  return added;
}

std::uint64_t generation() {
  // Japanese takes another face of the Chinese and Japanese font: a change of language to or
  // from it makes the fonts holding any such character again.
  Wanted& w = wanted();
  const bool japanese = Lang::current() == "ja";
  if (japanese != w.japanese) {
    w.japanese = japanese;
    if (!w.order.empty()) ++w.generation;
  }
  return w.generation;
}

bool stale(const Font& f) {
  if (f.texture.id == 0 || f.texture.id == GetFontDefault().texture.id) return false;
  const std::uint64_t now = generation();
  const auto it = madeat().find(f.texture.id);
  return it != madeat().end() && it->second != now;
}

void fontsarrived() {
  Wanted& w = wanted();
  std::fill(w.nowhere.begin(), w.nowhere.end(), false);
  if (!w.order.empty()) ++w.generation;
}

void letgo() {
  for (const Font& f : retired) UnloadFont(f);
  retired.clear();
}

void forget() {
  for (auto& [size, f] : faces()) retire(f.font);
  letgo();
  faces().clear();
  wanted() = Wanted{};
  madeat().clear();
  cjkdata.clear();
  cjkfrom = nullptr;
}

Font make(const std::string& data, const char* type, int size) {
  Wanted& w = wanted();
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (w.order.empty()) {
    const Font f =
        LoadFontFromMemory(type, bytes, static_cast<int>(data.size()), size, nullptr, asciicount);
    madeat()[f.texture.id] = w.generation;
    return f;
  }
  std::vector<int> codepoints;
  for (int c = firstascii; c < firstascii + asciicount; ++c) codepoints.push_back(c);
  codepoints.insert(codepoints.end(), w.order.begin(), w.order.end());
  std::vector<GlyphInfo> glyphs;
  takefrom(data, size, codepoints, glyphs);
  const Heights base = heightsof(data);
  takefrom(cjkfont(), size, codepoints, glyphs, base);
  // The system's fonts are read only for characters of a text that ours lack (an alphabet's
  // unassigned places are no reason), and let go at once: they are large.
  codepoints.erase(std::remove_if(codepoints.begin(), codepoints.end(),
                                  [&w](int c) {
                                    const auto at = static_cast<std::size_t>(c);
                                    return w.filler[at] || w.nowhere[at];
                                  }),
                   codepoints.end());
  for (const std::string& path : Platform::systemfonts()) {
    if (codepoints.empty()) break;
    takefrom(readfont(path.c_str()), size, codepoints, glyphs, base);
  }
  for (const int c : codepoints) w.nowhere[static_cast<std::size_t>(c)] = true;
  const Font f = assemble(glyphs, size);
  madeat()[f.texture.id] = w.generation;
  return f;
}

void drawtext(const char* text, int x, int y, int size, Color color) {
  if (plain(text)) {
    DrawText(text, x, y, size, color);
    return;
  }
  want(text, std::strlen(text));
  const int drawn = std::max(size, 10);
  // Made at the size it reaches the screen (the title is enlarged with the text size), drawn at
  // its own: raylib scales it down to that, and the picture's transform back up, pixel for pixel.
  const float zoom = std::max(1.0f, rlGetMatrixModelview().m0);
  const Font f = face(static_cast<int>(std::ceil(static_cast<float>(drawn) * zoom - 0.01f)));
  DrawTextEx(f, text, Vector2{static_cast<float>(x), static_cast<float>(y)},
             static_cast<float>(drawn), spacingof(drawn), color);
}

namespace {

// The title's font of that size when it is made, else the largest one, scaled.
Font measuringface(int drawn) {
  const auto& all = faces();
  const auto it = all.find(drawn);
  if (it != all.end() && it->second.generation == generation()) return it->second.font;
  if (!all.empty() && all.rbegin()->second.generation == generation()) {
    return all.rbegin()->second.font;
  }
  return face(drawn);
}

}  // namespace

Vector2 measurebox(const char* text, int size) {
  const float s = static_cast<float>(size);
  if (plain(text)) return MeasureTextEx(GetFontDefault(), text, s, s / 10);
  want(text, std::strlen(text));
  const int drawn = std::max(size, 10);
  return MeasureTextEx(measuringface(drawn), text, static_cast<float>(drawn), spacingof(drawn));
}

int measuretext(const char* text, int size) {
  if (plain(text)) return MeasureText(text, size);
  want(text, std::strlen(text));
  const int drawn = std::max(size, 10);
  return static_cast<int>(
      MeasureTextEx(measuringface(drawn), text, static_cast<float>(drawn), spacingof(drawn)).x);
}

}  // namespace Glyphs
