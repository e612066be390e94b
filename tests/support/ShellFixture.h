#pragma once
// Shell fixtures. ShellTest: a booted operating-system scene with an empty console, the shipped
// disk installed (so the boot check passes) and whatever the boot printed cleared away.
// ShellDirTest: an empty game folder with the operating system already at the prompt, skipping
// the title screen and the boot, for tests of commands, apps and the editor.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "TestKit.h"
#include "console/Console.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"

class ShellTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    installdisk();
    testkit::stderrof([this] { bootgame(); });  // start-up's save messages are not under test here
    reset();
  }

  static std::string openline() { return std::string(linebuffer.begin(), linebuffer.end()); }
};

class ShellDirTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    currentscene = 1;
    Game::booted = true;
    cam.zoom = 1;
  }

  // Console rows printed after the echo of the last typed line.
  std::vector<std::string> rowsafter(const std::string& echo) const {
    for (std::size_t i = stringbuffer.size(); i-- > 0;) {
      if (stringbuffer[i] == echo) {
        return std::vector<std::string>(stringbuffer.begin() + static_cast<long>(i) + 1,
                                        stringbuffer.end());
      }
    }
    return {"<no echo of " + echo + ">"};
  }
};

namespace shelltext {

// What a good boot prints before the autorun script runs.
inline const std::vector<std::string>& bootbanner() {
  static const std::vector<std::string> rows = {
      "booting...",
      "Welcome to Vessix OS",
      "The first open source operating system of the 21st century",
      "#################################",
      "this OS comes with a manual",
      "to use the manual type man %page%",
      "use clist to list commands",
      "#################################",
  };
  return rows;
}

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
