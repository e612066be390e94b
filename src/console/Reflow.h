#pragma once
// How a row of text is shown on screen rows of a given width: rows wider than the window go on
// as many screen rows as they need, broken after the last space that fits or between Chinese or
// Japanese characters (which have no spaces), a word longer than a whole screen row broken where
// the row ends. Only the drawing changes: the text is kept as it is.
#include <cstddef>
#include <string>
#include <vector>

namespace Reflow {

// One screen row of a text: the bytes [begin, end) are drawn on it.
struct Piece {
  std::size_t begin, end;
  bool operator==(const Piece& o) const { return begin == o.begin && end == o.end; }
};

// The next code point of UTF-8 text and its length in bytes, decoded as raylib decodes it when
// drawing, so a break never splits what raylib would draw as one glyph.
int nextcodepoint(const unsigned char* p, int& bytes);

// Bytes of the last character of text, as nextcodepoint reads it (a stray byte is one).
std::size_t lastcharbytes(const char* text, std::size_t size);

// Whether a row may break between code points a and b with no space: beside a Chinese or
// Japanese character, but never before the punctuation that closes a phrase nor after an
// opening bracket.
bool breakbetween(int a, int b);

// The screen rows of text (up to its first line break, which ends a page's line and draws
// nothing) at `width`, where advance(c) is how far the pen moves after code point c, letter
// spacing included, and a row fits when its pen position less one spacing is within the width.
// An empty text is one empty screen row. With `tail`, a break that takes the text's last byte
// (a space that did not fit) leaves an empty row after it, where typing goes on.
template <class Advance>
void wrap(const std::string& text, double width, double spacing, const Advance& advance,
          std::vector<Piece>& out, bool tail = false) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  std::size_t end = text.find('\n');
  if (end == std::string::npos) end = text.size();
  std::size_t start = 0;
  if (end == 0) {
    out.push_back(Piece{0, 0});
    return;
  }
  while (start < end) {
    double x = 0;
    std::size_t i = start;
    std::size_t space = std::string::npos;  // the last space on this row so far
    std::size_t between = start;            // the last break between characters on this row
    int before = 0;                         // the code point before i
    while (i < end) {
      int bytes = 1;
      const int c = nextcodepoint(p + i, bytes);
      if (i > start && breakbetween(before, c)) between = i;
      const double next = x + advance(c);
      if (next - spacing > width && i > start) break;  // at least one glyph a row
      if (c == ' ') space = i;
      before = c;
      x = next;
      i += static_cast<std::size_t>(bytes);
    }
    if (i >= end) {
      out.push_back(Piece{start, end});
      return;
    }
    if (p[i] == ' ') {  // the space that does not fit ends the row itself
      out.push_back(Piece{start, i});
      start = i + 1;
    } else if (between > start && (space == std::string::npos || between > space)) {
      out.push_back(Piece{start, between});
      start = between;
    } else if (space != std::string::npos && space > start) {
      out.push_back(Piece{start, space});
      start = space + 1;
    } else {  // one word wider than the row
      out.push_back(Piece{start, i});
      start = i;
    }
  }
  if (tail) out.push_back(Piece{end, end});
}

}  // namespace Reflow
