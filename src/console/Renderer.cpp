#include "console/Renderer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/ConsoleRows.h"
#include "console/Glyphs.h"
#include "console/Reflow.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
#include "rlgl.h"

namespace Renderer {

namespace {

constexpr float textsize = 24;
constexpr float textspacing = 1;
constexpr float cursorwidth = 10;
std::string scratch;  // reused for pieces of rows, so drawing allocates nothing once warmed up
// Without glyph metrics to go by, rows this many rows beyond the window count as reaching in.
constexpr double rowmargin = 2 * consolerowpitch;

// The console font's metrics at the console's size: how far raylib moves the pen after each
// glyph, and how far above and below its row a glyph's quad can reach.
class FontMetrics {
 public:
  // False when the font carries no glyph table to measure with; then rows are not cut and a
  // margin of rows stands in for the reach.
  bool use(const Font& f) {
    if (f.glyphs == nullptr || f.recs == nullptr || f.glyphCount <= 0 || f.baseSize <= 0) {
      return false;
    }
    if (f.glyphs != glyphs_ || f.glyphCount != count_ || f.baseSize != base_ ||
        f.texture.id != font_.texture.id) {
      font_ = f;
      glyphs_ = f.glyphs;
      count_ = f.glyphCount;
      base_ = f.baseSize;
      for (int c = 0; c < 256; ++c) small_[static_cast<std::size_t>(c)] = measure(c);
      question_ = small_['?'];
      large_.clear();
      for (int i = 0; i < count_; ++i) {
        const int c = glyphs_[i].value;
        if (c < 256 || c >= 0x110000) continue;
        if (static_cast<std::size_t>(c) >= large_.size()) {
          large_.resize(static_cast<std::size_t>(c) + 1, -1);
        }
        // The first glyph of a code point is the one raylib draws.
        if (large_[static_cast<std::size_t>(c)] < 0)
          large_[static_cast<std::size_t>(c)] = measure(c);
      }
      reach();
    }
    return true;
  }
  // Pixels a glyph quad can start above its row's top, and end below its row's bottom.
  double above() const { return above_; }
  double below() const { return below_; }
  float of(int codepoint) const {
    if (codepoint >= 0 && codepoint < 256) return small_[static_cast<std::size_t>(codepoint)];
    // Any other character the font lacks is drawn as its '?'.
    const auto at = static_cast<std::size_t>(codepoint);
    return codepoint < 0 || at >= large_.size() || large_[at] < 0 ? question_ : large_[at];
  }

 private:
  // raylib's glyph lookup: the first glyph with the code point, else the one for '?'.
  int index(int codepoint) const {
    int fallback = 0;
    for (int i = 0; i < count_; ++i) {
      if (glyphs_[i].value == 63) fallback = i;
      if (glyphs_[i].value == codepoint) return i;
    }
    return fallback;
  }
  float measure(int codepoint) const {
    const int i = index(codepoint);
    const float scale = textsize / static_cast<float>(base_);
    const float units =
        glyphs_[i].advanceX == 0 ? font_.recs[i].width : static_cast<float>(glyphs_[i].advanceX);
    return units * scale + textspacing;
  }

  // raylib widens each glyph's quad by the font's padding on every side, but the padding is
  // clear and the atlas is sampled texel by texel, so only the glyph's own box can put ink on
  // the screen: rows whose boxes stay clear of the window need not be drawn.
  void reach() {
    const double scale = static_cast<double>(textsize) / base_;
    double top = 0, bottom = consolerowpitch;
    for (int i = 0; i < count_; ++i) {
      const double offset = glyphs_[i].offsetY * scale;
      top = std::min(top, offset);
      bottom = std::max(bottom, offset + static_cast<double>(font_.recs[i].height) * scale);
    }
    above_ = -top;
    below_ = bottom - consolerowpitch;
  }

  Font font_{};
  double above_ = 0, below_ = 0;
  const GlyphInfo* glyphs_ = nullptr;
  int count_ = 0;
  int base_ = 0;
  std::array<float, 256> small_{};
  // The font's characters beyond the first 256, by code point; negative where it has none.
  std::vector<float> large_;
  float question_ = 0;
};

FontMetrics metrics;

// The cursor as the last renderer() drew it (cursordrawn()).
int cursorshown = -1;

using Reflow::Piece;

// A row's screen rows, kept for long rows: a row far wider than the window would otherwise be
// measured whole on every frame. Rows are replaced whole, never edited in place, so a row is
// known by its list's generation, its index, where its text lies and its length.
struct Kept {
  std::uint64_t generation = 0;
  long long index = -1;
  const char* data = nullptr;
  std::size_t size = 0;
  double width = 0;
  unsigned int fontid = 0;
  int base = 0;
  std::vector<Piece> pieces;
};
constexpr std::size_t keptrows = 8;
constexpr std::size_t longrow = 256;  // bytes from which a row's screen rows are kept
std::array<Kept, keptrows> kept;
std::size_t nextkept = 0;

// Where the console's text lies on screen rows: its rows, then the open line (with the cursor
// after it), then the empty rows a line counter beyond them scrolls into. Screen rows are found
// by walking from a known one, so only rows near the view are ever laid out.
class Text {
 public:
  Text()
      : rows_(shownrows()),
        n_(static_cast<long long>(rows_.size())),
        open_(linebuffer.begin(), linebuffer.end()),
        width_(::View::consolewidth()),
        known_(metrics.use(font)) {}

  long long rows() const { return n_; }
  const std::string& text(long long i) const {
    static const std::string none;
    if (i < n_) return rows_[static_cast<std::size_t>(i)];
    return i == n_ ? open_ : none;
  }
  long long height(long long i) { return static_cast<long long>(pieces(i).size()); }

  const std::vector<Piece>& pieces(long long i) {
    if (i > n_) {
      static const std::vector<Piece> empty{Piece{0, 0}};
      return empty;
    }
    if (i == n_) return openpieces();
    const std::string& row = rows_[static_cast<std::size_t>(i)];
    if (row.size() < longrow) {
      split(row, scratch_);
      return scratch_;
    }
    for (const Kept& k : kept) {
      if (k.generation == rows_.generation() && k.index == i && k.data == row.data() &&
          k.size == row.size() && k.width == width_ && k.fontid == font.texture.id &&
          k.base == font.baseSize) {
        return k.pieces;
      }
    }
    Kept& k = kept[nextkept];
    nextkept = (nextkept + 1) % keptrows;
    k = Kept{rows_.generation(), i, row.data(), row.size(), width_, font.texture.id,
             font.baseSize,      {}};
    split(row, k.pieces);
    return k.pieces;
  }

  // The width the text of a piece is drawn over.
  double widthof(const std::string& text, const Piece& p) const {
    double x = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    for (std::size_t i = p.begin; i < p.end;) {
      int bytes = 1;
      x += static_cast<double>(metrics.of(Reflow::nextcodepoint(s + i, bytes)));
      i += static_cast<std::size_t>(bytes);
    }
    return p.end > p.begin ? x - static_cast<double>(textspacing) : 0;
  }

 private:
  void split(const std::string& row, std::vector<Piece>& out, bool tail = false) const {
    if (!known_) {  // no glyph metrics to break by: the row is one screen row
      const std::size_t end = row.find('\n');
      out.assign(1, Piece{0, end == std::string::npos ? row.size() : end});
      return;
    }
    Reflow::wrap(
        row, width_, static_cast<double>(textspacing),
        [](int c) { return static_cast<double>(metrics.of(c)); }, out, tail);
  }
  // The open line, and a screen row of its own for the cursor when it would pass the edge.
  const std::vector<Piece>& openpieces() {
    if (!openknown_) {
      split(open_, open_pieces_, true);
      const Piece last = open_pieces_.back();
      if (known_ && widthof(open_, last) + static_cast<double>(cursorwidth) > width_ &&
          last.end > last.begin) {
        open_pieces_.push_back(Piece{last.end, last.end});
      }
      openknown_ = true;
    }
    return open_pieces_;
  }

  const ConsoleRows& rows_;
  long long n_;
  std::string open_;
  double width_;
  bool known_;
  std::vector<Piece> scratch_;
  std::vector<Piece> open_pieces_;
  bool openknown_ = false;
};

// A screen row: the sub-th screen row of line `line`.
struct Pos {
  long long line, sub;
};
bool before(Pos a, Pos b) { return a.line < b.line || (a.line == b.line && a.sub < b.sub); }

// Moves p up by k screen rows, never above the first; returns how far it went.
long long up(Text& t, Pos& p, long long k) {
  long long moved = 0;
  while (k > 0) {
    if (k <= p.sub) {
      p.sub -= k;
      return moved + k;
    }
    if (p.line <= 0) {
      moved += p.sub;
      p.sub = 0;
      return moved;
    }
    moved += p.sub + 1;
    k -= p.sub + 1;
    --p.line;
    p.sub = t.height(p.line) - 1;
  }
  return moved;
}

// Moves p down by k screen rows, never past `limit`; returns how far it went.
long long down(Text& t, Pos& p, long long k, Pos limit = Pos{LLONG_MAX, 0}) {
  long long moved = 0;
  while (k > 0 && before(p, limit)) {
    if (p.line == limit.line) {
      const long long step = std::min(k, limit.sub - p.sub);
      p.sub += step;
      return moved + step;
    }
    const long long room = t.height(p.line) - 1 - p.sub;
    if (k <= room) {
      p.sub += k;
      return moved + k;
    }
    moved += room + 1;
    k -= room + 1;
    ++p.line;
    p.sub = 0;
  }
  return moved;
}

// The view's top row under the scroll rule: the last screen row of `line` (where the cursor is,
// on the open line) stays `visiblerows()` rows down once it has passed them.
Pos livetop(Text& t, long long line) {
  Pos p{std::max(0LL, line), 0};
  p.sub = t.height(p.line) - 1;
  up(t, p, visiblerows());
  return p;
}

// The terminal scrolled back: the top row it shows and how many screen rows back from the live
// end that stands for. The view stays on its text when the width or the rows change.
struct Back {
  bool on = false;
  Pos top{0, 0};
  long long applied = 0;
};
Back back;

Pos shelltop(Text& t) {
  const Pos live = livetop(t, currentline);
  if (scrollback <= 0) {
    back.on = false;
    scrollback = 0;
    return live;
  }
  if (!back.on) back = Back{true, live, 0};
  if (before(live, back.top)) back.top = live;
  back.top.sub = std::min(back.top.sub, t.height(back.top.line) - 1);
  const long long delta = static_cast<long long>(scrollback) - back.applied;
  if (delta > 0) back.applied += up(t, back.top, delta);
  if (delta < 0) back.applied -= down(t, back.top, -delta, live);
  if (!before(back.top, live)) {
    back.on = false;
    scrollback = 0;
    return live;
  }
  back.applied = std::clamp(back.applied, 1LL, static_cast<long long>(INT32_MAX));
  scrollback = static_cast<int32_t>(back.applied);
  return back.top;
}

Pos viewtop(Text& t) { return apprunning == ownershell ? shelltop(t) : livetop(t, currentline); }

// Rows that fit whole in the window.
int fullrows() {
  return static_cast<int>(std::floor(::View::consoleheight() / consolerowpitch + 1e-9));
}

// The scrollback marker or the editor's notice: screen rows of their own at the foot of the
// window, which text never takes.
struct Footer {
  std::vector<std::string> rows;
  int first = 0;       // the screen row they start at
  bool right = false;  // the marker stands in the bottom-right corner
};

Footer footer() {
  Footer f;
  std::vector<std::string> lines;
  if (apprunning == ownereditor && !simpleedit::notice.empty()) {
    lines = simpleedit::notice;
  } else if (apprunning == ownershell && scrollback > 0) {
    // TRANSLATORS: shown in the terminal's corner while its view is scrolled back; End is the
    // key. Keep it short.
    lines = {tr("scrolled back - End returns")};
    f.right = true;
  } else {
    return f;
  }
  const bool known = metrics.use(font);
  std::vector<Piece> pieces;
  for (const std::string& line : lines) {
    if (known) {
      Reflow::wrap(
          line, ::View::consolewidth(), static_cast<double>(textspacing),
          [](int c) { return static_cast<double>(metrics.of(c)); }, pieces);
    } else {
      pieces.assign(1, Piece{0, line.size()});
    }
    for (const Piece& p : pieces) f.rows.push_back(line.substr(p.begin, p.end - p.begin));
  }
  f.first = std::max(0, fullrows() - static_cast<int>(f.rows.size()));
  return f;
}

// Draws piece p of line `line` on screen row k. The last piece of a row is drawn from the row's
// own text, line break and all, so a row that fits is handed to raylib as it always was.
void drawpiece(const std::string& text, const std::vector<Piece>& pieces, std::size_t sub,
               long long k) {
  const Piece& p = pieces[sub];
  const float y = static_cast<float>(consolerowpitch * k);
  const char* start = text.c_str() + p.begin;
  if (sub + 1 != pieces.size() || (p.end < text.size() && text[p.end] != '\n')) {
    scratch.assign(text, p.begin, p.end - p.begin);
    start = scratch.c_str();
  }
  DrawTextPro(font, start, Vector2{0, y}, Vector2{0, 0}, 0, textsize, textspacing, textcolor);
}

// The console rectangles, in console space like the rows, placed from the view's top row.
void drawrects(Pos top) {
  for (const PixelRect& r : framebuffer) {
    const long long y = r.y - consolerowpitch * (top.line + top.sub);
    if (y < INT_MIN || y > INT_MAX) continue;  // that far from the window it cannot show
    DrawRectangle(r.x, static_cast<int>(y), r.width, r.height, r.color);
  }
}

// Width of the cursor's row for the cursor; measured again only when it or the font changed.
float openwidth(const std::string& open) {
  static std::string measured;
  static unsigned int fontid = 0;
  static float width = 0;
  static bool known = false;
  if (!known || fontid != font.texture.id || measured != open) {
    width = MeasureTextEx(font, open.c_str(), textsize, textspacing).x;
    measured = open;
    fontid = font.texture.id;
    known = true;
  }
  return width;
}

// Console y grows without bound as rows are added, and a float that large no longer holds a
// glyph's place to the pixel. So rows are drawn by their screen row, counted from the window's
// top, under a transform that only zooms: every number raylib sees stays small, and a row lands
// on the same pixels whatever its index. raylib applies the transform in force when it draws its
// batch, so what was batched before is drawn first; the transform then stays until EndMode2D
// draws the console's batch with it and resets it.
void placerows() {
  Matrix m = rlGetMatrixModelview();
  m.m13 = 0;
  rlDrawRenderBatchActive();
  rlSetMatrixModelview(m);
}

// Draws the screen rows from `top` down to row `last` (counted from the window's top), and
// those above it whose glyphs reach into the window; the open line and the cursor when `open`.
void drawrows(Text& t, Pos top, long long last, bool open) {
  const double below = metrics.use(font) ? metrics.below() : rowmargin;
  Pos p = top;
  long long k = -up(t, p, static_cast<long long>(std::ceil(below / consolerowpitch)));
  const long long n = t.rows();
  while (k <= last && p.line <= n) {
    if (p.line == n && !open) return;
    const std::string& text = t.text(p.line);
    const std::vector<Piece>& pieces = t.pieces(p.line);
    for (std::size_t sub = static_cast<std::size_t>(p.sub); sub < pieces.size() && k <= last;
         ++sub, ++k) {
      drawpiece(text, pieces, sub, k);
      if (p.line == n && sub + 1 == pieces.size()) cursorshown = cursorlit() ? 1 : 0;
      if (p.line == n && sub + 1 == pieces.size() && cursorshown == 1) {
        const Piece& c = pieces[sub];
        const float w = openwidth(text.substr(c.begin, c.end - c.begin));
        const int y = static_cast<int>(consolerowpitch * k + 22);
        DrawLine(static_cast<int>(w), y, static_cast<int>(w + cursorwidth), y, textcolor);
      }
    }
    ++p.line;
    p.sub = 0;
  }
}

// A TrueType or OpenType file opens with a directory of its tables. raylib's font loader
// trusts it and reads wherever it points, past the end of a file cut short, so the directory
// must lie inside the file before raylib sees it.
bool directoryfits(const std::string& data) {
  auto byte = [&data](std::size_t at) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at]));
  };
  auto u32 = [&byte](std::size_t at) {
    return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
  };
  if (data.size() < 12) return false;
  const std::size_t tables = static_cast<std::size_t>((byte(4) << 8) | byte(5));
  if (tables == 0 || data.size() < 12 + 16 * tables) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t entry = 12 + 16 * t;
    if (u32(entry + 8) + u32(entry + 12) > data.size()) return false;
  }
  return true;
}

// Whether raylib made a font the console can be read in: an atlas, a glyph with ink for every
// letter and digit, and no glyph box, offset or advance beyond a few times the font's size (a
// damaged file gives glyphs hundreds of pixels off their row, or so large that a frame takes
// minutes to draw).
bool readable(const Font& f) {
  if (f.texture.id == 0 || f.texture.width <= 0 || f.texture.height <= 0) return false;
  if (f.glyphs == nullptr || f.recs == nullptr || f.glyphCount <= 0 || f.baseSize <= 0) {
    return false;
  }
  const float base = static_cast<float>(f.baseSize);
  int inked = 0;
  for (int i = 0; i < f.glyphCount; ++i) {
    const GlyphInfo& g = f.glyphs[i];
    const Rectangle& r = f.recs[i];
    if (r.width < 0 || r.height < 0 || r.width > 2 * base || r.height > 2 * base) return false;
    const float x = static_cast<float>(g.offsetX), y = static_cast<float>(g.offsetY);
    if (x < -base || x > 2 * base || y < -base || y > 2 * base) return false;
    if (g.advanceX < 0 || static_cast<float>(g.advanceX) > 4 * base) return false;
    const bool alnum = (g.value >= '0' && g.value <= '9') || (g.value >= 'A' && g.value <= 'Z') ||
                       (g.value >= 'a' && g.value <= 'z');
    if (alnum && r.width > 0 && r.height > 0) ++inked;
  }
  return inked >= 10 + 26 + 26;
}

// Notes the characters of every row that may be shown this frame, before any is measured: the
// rows about the view's top (last frame's, which this frame's keys move by at most a screen),
// the open line and the footer. True when the font lacks some of them.
bool wantshown() {
  const ConsoleRows& rows = shownrows();
  const long long n = static_cast<long long>(rows.size());
  const long long reach = 2LL * fullrows() + visiblerows() + 2;
  const long long at = apprunning == ownershell && back.on ? back.top.line : currentline;
  const long long first = std::max(0LL, at - reach), end = std::min(n, at + reach);
  // Rows are replaced whole, never edited in place: rows looked through already while the
  // list's generation stays need not be looked through again.
  static const ConsoleRows* seenrows = nullptr;
  static std::uint64_t seengeneration = 0;
  static long long seenfirst = 0, seenend = 0;
  if (seenrows != &rows || seengeneration != rows.generation() || first < seenfirst ||
      end > seenend) {
    for (long long i = first; i < end; ++i) Glyphs::want(rows[static_cast<std::size_t>(i)]);
    seenrows = &rows;
    seengeneration = rows.generation();
    seenfirst = first;
    seenend = end;
  }
  Glyphs::want(linebuffer.data(), linebuffer.size());
  if (apprunning == ownereditor) {
    for (const std::string& line : simpleedit::notice) Glyphs::want(line);
  }
  return Glyphs::stale(font);
}

}  // namespace

bool tablesfit(const std::string& data) { return directoryfits(data); }

const ConsoleRows& shownrows() {
  if (apprunning == ownereditor) return simpleedit::editorbuff;
  if (apprunning == ownerbrowser) return browser::browserbuff;
  return stringbuffer;
}

bool cursorlit() { return static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0; }

int cursordrawn() { return cursorshown; }

Place backplace() { return Place{back.on ? 1 : 0, back.top.line, back.top.sub, back.applied}; }

int visiblerows() {
  // Larger text shows fewer rows, so the open line never leaves the window.
  return static_cast<int>(static_cast<float>(WindowSize.height) / ::View::textzoom() / 1.5f /
                          static_cast<float>(fontsize));
}

void fitfont() {
  // The font as loaded at start is what a 100 % window of its own size has always drawn with;
  // a larger picture gets glyphs rasterised at the size they are drawn, never a blown-up atlas.
  if (font.texture.id == 0 || font.texture.id == GetFontDefault().texture.id) return;
  const float drawn = static_cast<float>(fontsize) * ::View::consolezoom();
  const int wanted = std::max(consolefontsize, static_cast<int>(std::ceil(drawn)));
  if (wanted == font.baseSize && !Glyphs::stale(font)) return;
  // The last few sizes are kept, so stepping the text size back and forth does not rasterise
  // the font again each time. A font that is not among them (loaded anew at start) starts over.
  static std::vector<Font> made;
  const auto same = [](const Font& a, const Font& b) { return a.texture.id == b.texture.id; };
  if (std::none_of(made.begin(), made.end(), [&](const Font& f) { return same(f, font); })) {
    made.assign(1, font);
  }
  const auto ready = std::find_if(made.begin(), made.end(), [wanted](const Font& f) {
    return f.baseSize == wanted && !Glyphs::stale(f);
  });
  if (ready != made.end()) {
    font = *ready;
    return;
  }
  const Font larger = loadconsolefont(consolefontpath, wanted);
  if (larger.texture.id == GetFontDefault().texture.id) return;
  // A font lacking wanted characters is never used again. Text batched with it this frame is
  // drawn before it goes.
  const auto old = std::find_if(made.begin(), made.end(), [&](const Font& f) {
    return Glyphs::stale(f) && f.baseSize == wanted;
  });
  constexpr std::size_t keptfonts = 4;
  if (old != made.end()) {
    rlDrawRenderBatchActive();
    UnloadFont(*old);
    made.erase(old);
  } else if (made.size() >= keptfonts) {
    // The oldest that is not the one in use goes.
    const auto oldest =
        std::find_if(made.begin(), made.end(), [&](const Font& f) { return !same(f, font); });
    UnloadFont(*oldest);
    made.erase(oldest);
  }
  made.push_back(larger);
  font = larger;
}

std::vector<std::string> screenrows() {
  Text t;
  Pos p = viewtop(t);
  const Footer f = footer();
  const long long count = f.rows.empty() ? fullrows() : f.first;
  const long long n = t.rows();
  std::vector<std::string> shown;
  for (long long k = 0; k < count && p.line <= n; ++p.line, p.sub = 0) {
    if (p.line == n && linebuffer.empty()) break;
    const std::string& text = t.text(p.line);
    const std::vector<Piece>& pieces = t.pieces(p.line);
    for (std::size_t sub = static_cast<std::size_t>(p.sub); sub < pieces.size() && k < count;
         ++sub, ++k) {
      const Piece& c = pieces[sub];
      if (p.line == n && c.begin == c.end && sub > 0) break;  // the cursor's own row
      const bool whole = sub + 1 == pieces.size();
      shown.push_back(whole ? text.substr(c.begin) : text.substr(c.begin, c.end - c.begin));
    }
  }
  return shown;
}

void scrollto(int line) {
  const int visible = visiblerows();
  cam.offset.y = line > visible ? static_cast<float>(fontsize * (visible - line)) : 0;
}

int pagemove(int line, int key, int last) {
  const long long page = visiblerows();
  Text t;
  switch (key) {
    case KEY_PAGE_UP: {
      // The line goes a screen of screen rows up.
      Pos p{std::max(0, line), 0};
      p.sub = t.height(p.line) - 1;
      up(t, p, page);
      return static_cast<int>(std::clamp(p.line, 0LL, static_cast<long long>(last)));
    }
    case KEY_PAGE_DOWN: {
      // The view's top row moves down a screen: while it is still at the first row, the line
      // has a screen to go before the view moves at all.
      Pos p = livetop(t, line);
      down(t, p, page);
      down(t, p, page);
      return static_cast<int>(std::min(static_cast<long long>(last), std::max(p.line, 0LL)));
    }
    case KEY_HOME:
      return 0;
    case KEY_END:
      return last;
    default:
      return line;
  }
}

int wheelmove(int line, int last) {
  const float wheel = GetMouseWheelMove();
  if (wheel == 0) return line;
  // The view moves three screen rows at once; the line is the one the scroll rule then keeps
  // where it was on the screen.
  Text t;
  const long long page = visiblerows();
  Pos top = livetop(t, line);
  if (wheel > 0) {
    if (up(t, top, 3) == 0) return line;
    Pos p = top;
    down(t, p, page);
    const long long l = p.sub == t.height(p.line) - 1 ? p.line : p.line - 1;
    return static_cast<int>(std::clamp(l, 0LL, static_cast<long long>(last)));
  }
  if (down(t, top, 3) == 0) return line;
  Pos p = top;
  down(t, p, page);
  return static_cast<int>(
      std::clamp(p.line, static_cast<long long>(line),
                 std::max(static_cast<long long>(line), static_cast<long long>(last))));
}

void renderer() {
  // The shell's view may be scrolled back from the live end; the apps scroll by currentline.
  scrollto(apprunning == ownershell ? currentline - scrollback : currentline);
  if (wantshown()) fitfont();
  Text t;
  const Pos top = viewtop(t);
  const Footer f = footer();
  const double above = metrics.use(font) ? metrics.above() : rowmargin;
  long long last =
      static_cast<long long>(std::ceil((::View::consoleheight() + above) / consolerowpitch)) - 1;
  if (!f.rows.empty()) last = std::min(last, static_cast<long long>(f.first) - 1);
  placerows();
  cursorshown = -1;

  // A running app draws its own rows and rectangles before the console draws its copy of them,
  // so their glyph edges blend twice: that heavier look is how the editor and pages appear.
  if (apprunning == ownereditor || apprunning == ownerbrowser) {
    drawrows(t, top, last, false);
    drawrects(top);
  }
  drawrows(t, top, last, true);
  drawrects(top);
}

Font loadconsolefont(const char* path, int size) {
  std::string data;
  // Read here, regular files only, so what is checked is exactly what raylib loads.
  if (FileIO::readfile(path, data) && tablesfit(data)) {
    const std::string type = std::filesystem::path(path).extension().string();
    const Font f = Glyphs::make(data, type.c_str(), size);
    if (readable(f)) return f;
    UnloadFont(f);  // raylib leaves its own default font alone
    std::fprintf(stderr, "Kelvora: %s is not a usable font; the console uses raylib's own\n", path);
    return GetFontDefault();
  }
  if (!data.empty()) {
    std::fprintf(stderr, "Kelvora: %s is cut short; the console uses raylib's own font\n", path);
  }
  return GetFontDefault();
}

void overlay() {
  if (debug) {
    const std::string numbers[] = {std::to_string(GetFPS()), std::to_string(currentline),
                                   std::to_string(linebuffer.size())};
    for (int i = 0; i < 3; ++i) DrawText(numbers[i].c_str(), 0, fontsize * i, fontsize, GREEN);
    char offset[64];
    std::snprintf(offset, sizeof offset, "%f", static_cast<double>(cam.offset.y));
    DrawText(offset, 0, fontsize * 3, fontsize, GREEN);
  }
  for (const PixelRect& r : overlayframebuffer) DrawRectangle(r.x, r.y, r.width, r.height, r.color);
}

void notices() {
  const Footer f = footer();
  if (f.rows.empty()) return;
  const float zoom = ::View::consolezoom();
  const bool zoomed = zoom != 1;
  if (zoomed) {
    Camera2D c{};
    c.zoom = zoom;
    BeginMode2D(c);
  }
  const double width = ::View::consolewidth();
  const int top = consolerowpitch * f.first;
  // A band of the background under them: text never reaches these rows, but glyphs reaching
  // down from the row above could.
  DrawRectangle(0, top, static_cast<int>(std::ceil(width)),
                consolerowpitch * static_cast<int>(f.rows.size()), bgcolor);
  for (std::size_t i = 0; i < f.rows.size(); ++i) {
    float x = 0;
    if (f.right) {
      const float w = MeasureTextEx(font, f.rows[i].c_str(), textsize, textspacing).x;
      x = std::max(0.0f, static_cast<float>(width) - w - 4);
    }
    DrawTextPro(font, f.rows[i].c_str(),
                Vector2{x, static_cast<float>(top + consolerowpitch * static_cast<int>(i))},
                Vector2{0, 0}, 0, textsize, textspacing, textcolor);
  }
  if (zoomed) EndMode2D();
}

}  // namespace Renderer
