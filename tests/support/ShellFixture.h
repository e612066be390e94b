#pragma once
// A booted operating-system scene with an empty console, for tests of the terminal: the shipped
// disk is installed (so the boot check passes) and whatever the boot printed is cleared away.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "console/Console.h"
#include "core/StaticVars.h"

class ShellTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    installdisk();
    ::testing::internal::CaptureStderr();  // start-up's save messages are not under test here
    bootgame();
    ::testing::internal::GetCapturedStderr();
    reset();
  }

  static std::string openline() { return std::string(linebuffer.begin(), linebuffer.end()); }
};

namespace shelltext {

// The five rows the prompt prints when a line is not handled.
inline const std::vector<std::string>& helprows() {
  static const std::vector<std::string> rows = {
      "Unknown command use clist to list commands", "or", "use alist to list installed apps",
      "if your app should be installed but it isnt then run 'alist refresh'",
      "or an error accured"};
  return rows;
}

// Rows that printing text produces on an empty console: one per non-empty line.
inline std::vector<std::string> rowsof(const std::string& text) {
  std::vector<std::string> rows;
  std::string row;
  for (char c : text) {
    if (c != '\n') {
      row += c;
    } else if (!row.empty()) {
      rows.push_back(row);
      row.clear();
    }
  }
  return rows;
}

inline std::vector<std::string> concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace shelltext
