#include "console/Reflow.h"

#include <algorithm>
#include <iterator>

namespace Reflow {

int nextcodepoint(const unsigned char* p, int& bytes) {
  bytes = 1;
  if ((p[0] & 0xf8) == 0xf0) {
    if ((p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80 || (p[3] & 0xc0) != 0x80) return '?';
    bytes = 4;
    return ((p[0] & 0x07) << 18) | ((p[1] & 0x3f) << 12) | ((p[2] & 0x3f) << 6) | (p[3] & 0x3f);
  }
  if ((p[0] & 0xf0) == 0xe0) {
    if ((p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80) return '?';
    bytes = 3;
    return ((p[0] & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f);
  }
  if ((p[0] & 0xe0) == 0xc0) {
    if ((p[1] & 0xc0) != 0x80) return '?';
    bytes = 2;
    return ((p[0] & 0x1f) << 6) | (p[1] & 0x3f);
  }
  return (p[0] & 0x80) == 0 ? p[0] : '?';
}

std::size_t lastcharbytes(const char* text, std::size_t size) {
  if (size == 0) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const std::size_t n = size;
  // A character is at most four bytes: its first byte is the last one not of the 10xxxxxx kind.
  for (std::size_t back = 1; back <= std::min<std::size_t>(4, n); ++back) {
    const unsigned char lead = p[n - back];
    if ((lead & 0xc0) == 0x80) continue;
    if (lead < 0x80) break;
    int bytes = 1;
    // Decoded only when all its bytes are there, so the read never passes the text's end.
    const std::size_t want = (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : 4;
    if (want != back) break;
    nextcodepoint(p + n - back, bytes);
    if (static_cast<std::size_t>(bytes) == back) return back;
    break;
  }
  return 1;
}

namespace {

// Characters that stand for a word or a syllable and are set without spaces: CJK ideographs,
// kana, the CJK symbols and full-width forms, Hangul syllables.
bool ideographic(int c) {
  return (c >= 0x2e80 && c <= 0x2fff) || (c >= 0x3000 && c <= 0x30ff) ||
         (c >= 0x31f0 && c <= 0x31ff) || (c >= 0x3400 && c <= 0x4dbf) ||
         (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) ||
         (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef) ||
         (c >= 0x20000 && c <= 0x3ffff);
}

// What may not begin a row: closing punctuation and brackets, small kana, the prolonged sound
// mark. What may not end one: opening brackets.
bool closing(int c) {
  static constexpr int marks[] = {
      0x3001, 0x3002, 0xff0c, 0xff0e, 0xff1a, 0xff1b, 0xff01, 0xff1f, 0xff09, 0x3009, 0x300b,
      0x300d, 0x300f, 0x3011, 0x3015, 0x3017, 0x3019, 0x301b, 0x301e, 0x30fb, 0x30fc, 0x3005,
      0x309d, 0x309e, 0x30fd, 0x30fe, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083,
      0x3085, 0x3087, 0x308e, 0x30a1, 0x30a3, 0x30a5, 0x30a7, 0x30a9, 0x30c3, 0x30e3, 0x30e5,
      0x30e7, 0x30ee, 0x30f5, 0x30f6, 0xff5d, 0xff3d, 0x2026, 0x2025, 0x201d, 0x2019, 0x00bb,
      '.',    ',',    ';',    ':',    '!',    '?',    ')',    ']',    '}',    '%'};
  return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}
bool opening(int c) {
  static constexpr int marks[] = {0xff08, 0x3008, 0x300a, 0x300c, 0x300e, 0x3010, 0x3014,
                                  0x3016, 0x3018, 0x301a, 0x301d, 0xff5b, 0xff3b, 0x201c,
                                  0x2018, 0x00ab, '(',    '[',    '{'};
  return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// Ideographs proper, which neither close nor open a phrase: most of a Chinese text.
bool han(int c) {
  return (c >= 0x3400 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || c >= 0x20000;
}

}  // namespace

bool breakbetween(int a, int b) {
  if (!ideographic(a) && !ideographic(b)) return false;
  if (a == ' ' || b == ' ') return false;
  return (han(b) || !closing(b)) && (han(a) || !opening(a));
}

}  // namespace Reflow
