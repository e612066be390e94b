#include "console/Reflow.h"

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

}  // namespace Reflow
