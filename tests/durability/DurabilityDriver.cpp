// Drives the game's real save code for the durability test: it saves save.xml, or an editor
// file of a few megabytes, generation after generation until it is killed, and it checks what
// a kill left behind. Linked with the game library and the raylib test double.
//
//   kelvora_durability save|edit FOLDER FIRST [COUNT]  save generations FIRST, FIRST+1, ...
//                                                      (COUNT of them, or until killed)
//   kelvora_durability check save|edit FOLDER          print the generation on disk; exit 1
//                                                      when the file is not one whole save
//   kelvora_durability wipe FOLDER                     the title's WIPE SAVE FILE in FOLDER
//
// Before each save it appends "start G" to FOLDER/journal and after it "done G", with plain
// write(2) calls, so the journal shows whether a kill landed in the middle of a save.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/SimpleEdit.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "platform/FileIO.h"
#include "save/SaveManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int editlines = 60000;  // about 3.6 MB

void note(const fs::path& folder, const std::string& what, long generation) {
  const std::string line = what + " " + std::to_string(generation) + "\n";
  const int fd = ::open((folder / "journal").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  if (::write(fd, line.data(), line.size()) < 0) std::perror("journal");
  ::close(fd);
}

// Every setting of save.xml follows from the generation, so a file can be checked whole.
void setsave(long generation) {
  const auto byte = [generation](long shift) {
    return static_cast<unsigned char>((generation >> shift) & 0xFF);
  };
  bgcolor = Color{byte(0), byte(8), byte(16), 255};
  textcolor = Color{byte(3), byte(11), 200, byte(1)};
  debug = (generation % 2) != 0;
  fullscreen = (generation % 3) != 0;
  WindowSize = WindowDims{400 + static_cast<int>(generation % 1000),
                          300 + static_cast<int>(generation % 700)};
  webprogress = static_cast<int>(generation);
}

// Each line names its generation, so a file mixing two saves is caught anywhere in it.
void setedit(long generation) {
  std::vector<std::string> lines;
  lines.reserve(editlines);
  const std::string tag = "generation " + std::to_string(generation) + " line ";
  for (int n = 0; n < editlines; ++n) {
    lines.push_back(tag + std::to_string(n) + " the quick brown fox jumps");
  }
  simpleedit::editorbuff = std::move(lines);
  const std::string last = "last line of generation " + std::to_string(generation);
  linebuffer.assign(last.begin(), last.end());
}

fs::path editfile(const fs::path& folder) { return folder / "big.txt"; }

bool saveone(const std::string& kind, const fs::path& folder, long generation) {
  if (kind == "save") {
    setsave(generation);
    return SaveSystem::Save();
  }
  setedit(generation);
  return simpleedit::stf(editfile(folder).string());
}

std::string readall(const fs::path& path) {
  std::string text;
  if (!FileIO::readfile(path.string(), text)) return "<unreadable>";
  return text;
}

// The generation a file claims to be, from the one number every save starts with.
long claimed(const std::string& kind, const std::string& text) {
  const std::string marker = kind == "save" ? "<progress p=\"" : "generation ";
  const auto at = text.find(marker);
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + marker.size(), nullptr, 10);
}

int check(const std::string& kind, const fs::path& folder) {
  const fs::path file = kind == "save" ? folder / "save.xml" : editfile(folder);
  const std::string text = readall(file);
  const long generation = claimed(kind, text);
  if (generation < 0) {
    std::fprintf(stderr, "%s: no generation in %zu bytes\n", file.c_str(), text.size());
    return 1;
  }
  // That generation written afresh elsewhere, compared byte for byte. It is written once and
  // kept while it can still be on disk: later kills often leave the same generation, and the
  // generations on disk never go back, so older ones are dropped.
  const fs::path oracles = folder / "oracle";
  const fs::path scratch = oracles / std::to_string(generation);
  const fs::path written = kind == "save" ? scratch / "save.xml" : editfile(scratch);
  if (!fs::exists(written)) {
    fs::create_directories(scratch);
    fs::current_path(scratch);
    if (!saveone(kind, scratch, generation)) return 1;
    fs::current_path(folder);
  }
  const std::string expected = readall(written);
  for (const fs::directory_entry& old : fs::directory_iterator(oracles)) {
    if (std::strtol(old.path().filename().c_str(), nullptr, 10) < generation) {
      fs::remove_all(old.path());
    }
  }
  if (text != expected) {
    std::fprintf(stderr, "%s: %zu bytes that are not generation %ld whole (%zu bytes)\n",
                 file.c_str(), text.size(), generation, expected.size());
    return 1;
  }
  std::printf("%ld\n", generation);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "wipe") {
    fs::current_path(args[1]);
    Game::wipesave();
  }
  if (args.size() == 3 && args[0] == "check") {
    fs::current_path(args[2]);
    return check(args[1], fs::current_path());
  }
  if (args.size() < 3 || (args[0] != "save" && args[0] != "edit")) {
    std::fprintf(stderr,
                 "usage: kelvora_durability save|edit FOLDER FIRST [COUNT]\n"
                 "       kelvora_durability check save|edit FOLDER\n");
    return 2;
  }
  const fs::path folder = fs::absolute(args[1]);
  fs::create_directories(folder);
  fs::current_path(folder);  // save.xml lives in the working directory
  const long first = std::strtol(args[2].c_str(), nullptr, 10);
  const long count = args.size() > 3 ? std::strtol(args[3].c_str(), nullptr, 10) : -1;
  for (long generation = first; count < 0 || generation < first + count; ++generation) {
    note(folder, "start", generation);
    if (!saveone(args[0], folder, generation)) return 1;
    note(folder, "done", generation);
  }
  return 0;
}
