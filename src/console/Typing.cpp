#include "console/Typing.h"

#include <algorithm>
#include <initializer_list>

#include "raylib.h"

namespace Typing {

namespace {

// A held Backspace repeats as in any text field: after a pause, then steadily.
constexpr double repeatdelay = 0.5;
constexpr double repeatgap = 1.0 / 30;
// A stalled frame catches up with a few repeats, never with a whole line at once.
constexpr int maxrepeatsperframe = 4;
// How many characters raylib queues in a frame at most.
constexpr int charqueuesize = 16;

// When the held Backspace next repeats; negative while it is not held.
double nextrepeat = -1;

bool contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A modifier counts for the whole frame it was down in: its key events and the character may
// arrive in any order within one frame on a busy machine, and browsers type the character of a
// chord as well.
bool modifier(const std::vector<int>& keys, std::initializer_list<int> sides) {
  for (const int key : sides) {
    if (IsKeyDown(key) || IsKeyReleased(key) || contains(keys, key)) return true;
  }
  return false;
}

// The clipboard's text as typed characters: printable ASCII, and its line breaks (CR LF, LF or
// CR alone) as Enter. Tabs and everything else are left out, as the keyboard cannot type them.
void paste(std::vector<int>& text) {
  const char* clip = GetClipboardText();
  if (clip == nullptr) return;
  for (const char* at = clip; *at != '\0'; ++at) {
    const unsigned char c = static_cast<unsigned char>(*at);
    if (c == '\r') {
      if (at[1] == '\n') ++at;
      text.push_back(linebreak);
    } else if (c == '\n') {
      text.push_back(linebreak);
    } else if (c >= 32 && c <= 126) {
      text.push_back(c);
    }
  }
}

int repeats(const std::vector<int>& keys) {
  const int presses = static_cast<int>(std::count(keys.begin(), keys.end(), KEY_BACKSPACE));
  const double now = GetTime();
  if (presses > 0) {
    nextrepeat = now + repeatdelay;
    return 0;
  }
  if (!IsKeyDown(KEY_BACKSPACE)) {
    nextrepeat = -1;
    return 0;
  }
  // Held since before this field saw it go down: it starts its pause now.
  if (nextrepeat < 0) nextrepeat = now + repeatdelay;
  int repeats = 0;
  while (now >= nextrepeat && repeats < maxrepeatsperframe) {
    ++repeats;
    nextrepeat += repeatgap;
  }
  if (now >= nextrepeat) nextrepeat = now + repeatgap;
  return repeats;
}

}  // namespace

Frame take() {
  Frame frame;
  for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) frame.keys.push_back(key);
  const bool ctrl = modifier(frame.keys, {KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL});
  // AltGr arrives as Ctrl+Alt on some systems; what it types is a character of the layout.
  const bool alt = modifier(frame.keys, {KEY_LEFT_ALT, KEY_RIGHT_ALT});
  const bool chord = ctrl && !alt;
  // raylib's browser back end queues a 0 for every key that types nothing (Shift, Insert, an
  // arrow), which reads as the queue's end: the characters behind it are read all the same.
  for (int zeros = 0; zeros < charqueuesize;) {
    const int c = GetCharPressed();
    if (c == 0) {
      ++zeros;
    } else {
      zeros = 0;
      if (!chord) frame.text.push_back(c);
    }
  }
  const bool shift = IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
  for (const int key : frame.keys) {
    if ((chord && key == KEY_V) || (shift && !ctrl && key == KEY_INSERT)) paste(frame.text);
  }
  frame.repeats = repeats(frame.keys);
  return frame;
}

void reset() { nextrepeat = -1; }

}  // namespace Typing
