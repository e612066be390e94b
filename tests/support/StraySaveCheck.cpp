// No unit test may leave a save.xml behind in the folder the unit binary is run from: the game
// writes save.xml relative to its working directory, so a test that forgets its temporary game
// folder would scatter (or overwrite) a player's save wherever the tests are started.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contentof(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class StraySaveCheck : public ::testing::Environment {
 public:
  void SetUp() override {
    save = fs::current_path() / "save.xml";
    existed = fs::exists(save);
    if (existed) before = contentof(save);
  }
  void TearDown() override {
    if (existed) {
      EXPECT_EQ(contentof(save), before) << "a test rewrote " << save;
    } else {
      EXPECT_FALSE(fs::exists(save)) << "a test left " << save << " behind";
    }
  }

 private:
  fs::path save;
  bool existed = false;
  std::string before;
};

[[maybe_unused]] ::testing::Environment* const straysavecheck =
    ::testing::AddGlobalTestEnvironment(new StraySaveCheck);

}  // namespace
