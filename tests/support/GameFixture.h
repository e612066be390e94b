#pragma once
// Test fixtures: a fresh game state, a temporary game folder as the working directory, and
// helpers that play frames with scripted input.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RaylibDouble.h"
#include "TestKit.h"

namespace testgame {

// Every global of the game and the double back to its starting value.
void resetgame();

// Runs one main-loop iteration with the given input.
void frame(const fake::FrameInput& in = {});
// Types text one character per frame, then presses Enter in a frame of its own.
void typeline(const std::string& text);
// Presses a key in a frame of its own.
void press(int key);

std::string readfile(const std::filesystem::path& path);
void writefile(const std::filesystem::path& path, const std::string& content);
// The shipped disk (data/apps of the source tree).
std::filesystem::path shippeddisk();

}  // namespace testgame

// A temporary game folder that is the working directory for the test, with an empty
// ./apps/homedir/ and ./apps/websites/. installdisk() copies the shipped disk over it.
class GameDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void installdisk();
  // Runs start-up and clicks STORY, so that the next frame boots the operating system.
  void startgame();
  // startgame() plus the first operating-system frame.
  void bootgame();

  std::filesystem::path dir;
  std::filesystem::path home() const { return dir / "apps" / "homedir"; }

 private:
  std::filesystem::path previous;
};

// A game folder holding the shipped disk, whose first start's note on the missing save file is
// kept off the test's output.
class DiskGameTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    installdisk();
    quiet.emplace(testkit::OutputCapture::Err);
  }
  void TearDown() override {
    quiet.reset();
    GameDirTest::TearDown();
  }

  std::optional<testkit::OutputCapture> quiet;
};
