#pragma once
// Real key presses on the benchmark's display (BenchKeys.cpp).
namespace bench {

// Whether keys can be pressed (the display has the XTest extension's library); they go to the X
// window of that id.
bool keysready(unsigned long window);
enum class Key { letter, backspace };  // "a" and BackSpace
// Presses (down) or releases a key, and returns once the display has it.
void key(Key which, bool down);

}  // namespace bench
