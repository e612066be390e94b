/*
 * Sets up and tears down the game for tests: resetgame puts the game's globals and the raylib
 * double back to their start and hooks Picture's check and wait into the double, frame feeds one
 * frame's scripted input before running the main loop, and GameDirTest gives each test a fresh
 * temporary working folder. The fixtures call resetgame both before and after a test, so that
 * nothing a test leaves in the globals reaches the next one.
 */
#include "GameFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ResetState.h"
#include "SpeechDouble.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/Picture.h"
#include "core/StaticVars.h"

namespace testgame {

namespace {

// Every frame the game takes for unchanged is drawn all the same and must draw exactly the last
// picture presented: anything else reached the screen unseen, and would have stayed stale.
void checkunchanged() {
  // Comparing with the shown picture works only because EndDrawing copies the frame's draws into
  // shown.
  fake::State& st = fake::state();
  const std::string difference = fake::difference(st.draws, st.shown);
  if (!difference.empty()) {
    ADD_FAILURE() << "a frame taken for unchanged draws something else than the picture on the "
                     "screen: "
                  << difference;
  }
  // Afterwards the state looks as if this frame had drawn the shown picture itself and finished
  // drawing.
  st.draws = st.shown;
  st.indrawing = false;
}

void recordwait(double seconds) { fake::state().waits.push_back(seconds); }

}  // namespace

void resetgame() {
  // The double is reset before the game's settings and state, and the voice is installed only
  // afterwards, so that it is not wiped again.
  fake::resetall();
  resetsettings();
  resetstate();
  fake::installvoice();
  Game::booted = false;
  Game::windowsizefollows = true;
  Picture::forget();
  Picture::check = checkunchanged;
  Picture::wait = recordwait;
}

// The input has to be set before the frame runs, because the frame's EndDrawing clears its edges
// and queues.
void frame(const fake::FrameInput& in) {
  fake::setinput(in);
  Game::frame();
}

void typeline(const std::string& text) {
  for (char c : text) {
    fake::FrameInput in;
    in.type = std::string(1, c);
    frame(in);
  }
  press(KEY_ENTER);
}

void press(int key) {
  fake::FrameInput in;
  in.press = {key};
  frame(in);
}

std::string readfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writefile(const std::filesystem::path& path, const std::string& content) {
  // A bare file name has an empty parent, so the current folder stands in for it.
  std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::filesystem::path shippeddisk() { return std::filesystem::path(KELVORA_DATA_DIR) / "apps"; }

}  // namespace testgame

void GameDirTest::SetUp() {
  testgame::resetgame();
  previous = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself; if it fails, the assertion ends SetUp before
  // the working folder changes.
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  dir = pattern;
  std::filesystem::create_directories(dir / "apps" / "homedir");
  std::filesystem::create_directories(dir / "apps" / "websites");
  std::filesystem::current_path(dir);
}

void GameDirTest::TearDown() {
  // The working folder is moved back before the temporary folder is removed, and errors during
  // removal are ignored.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  testgame::resetgame();
}

void GameDirTest::installdisk() {
  std::filesystem::copy(
      testgame::shippeddisk(), dir / "apps",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void GameDirTest::startgame() {
  Game::startup();
  const Game::TitleLayout l = Game::titlelayout();
  fake::FrameInput click;
  // Five pixels inside the STORY box's top-left corner, so that the click falls inside the box.
  click.mousex = static_cast<int>(l.storybox.x) + 5;
  click.mousey = static_cast<int>(l.storybox.y) + 5;
  click.click = true;
  testgame::frame(click);
}

void GameDirTest::bootgame() {
  startgame();
  testgame::frame();
}
