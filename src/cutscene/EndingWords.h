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

}  // namespace endingwords
