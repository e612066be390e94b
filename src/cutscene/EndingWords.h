#pragma once
// The words the dying monitor shows in the ending, each with the cutscene frame (from 0) on which
// it appears. The frame generator draws them; the game says them as they appear.
namespace endingwords {

struct Line {
  const char* text;
  int from;
};

constexpr Line lines[] = {{"link accepted", 1},
                          {"unit vx-2 found", 7},
                          {"address sent", 13},
                          {"stay where", 20},
                          {"you are.", 23}};

// What the pictures show after the words, said as the frame that begins it is drawn, for a
// player who cannot see them. Short, and far enough apart that each is said whole before the
// next, and the last before the credits.
constexpr Line pictures[] = {{"the screen goes dark", 62},
                             {"a door opens behind the chair", 76},
                             {"someone stands in the doorway", 88},
                             {"darkness, then a flash", 108}};

}  // namespace endingwords
