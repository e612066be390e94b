#pragma once
// A game folder with the operating system already running at the shell prompt, skipping the
// title screen and the boot, for tests of commands, apps and the editor.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"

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

namespace testgame {
// The five rows the prompt prints after a line that was not handled.
inline std::vector<std::string> helprows() {
  return {"Unknown command use clist to list commands", "or", "use alist to list installed apps",
          "if your app should be installed but it isnt then run 'alist refresh'",
          "or an error accured"};
}
}  // namespace testgame
