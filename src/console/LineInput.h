#pragma once

namespace Input {
// The shell's prompt: one frame of typing, Backspace and Enter.
void inputhandling();
}  // namespace Input
