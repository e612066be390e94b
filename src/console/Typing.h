#pragma once
#include <vector>

// What the keyboard gives a text field in one frame, by one rule for the prompt and the editor:
// Ctrl chords never type their character, Ctrl+V and Shift+Insert paste, and a held Backspace
// repeats.
namespace Typing {

// A pasted line break, in `text`: the field takes it as Enter.
constexpr int linebreak = '\n';

struct Frame {
  std::vector<int> keys;  // keys that went down this frame, in order
  std::vector<int> text;  // characters typed, then pasted, in order
  int repeats = 0;        // repeats of a held Backspace, after its presses in `keys`
};

// Takes the whole frame from raylib's key and character queues (each field calls it once per
// frame, and nothing else may read those queues in that frame).
Frame take();

// Forgets a held Backspace, so a field opened while it is held does not start erasing.
void reset();

}  // namespace Typing
