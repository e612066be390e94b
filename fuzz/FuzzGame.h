#pragma once
// What every fuzz target shares: one private game folder with the shipped disk, a fresh game in
// it for each input, frames of scripted input decoded from bytes, and the check that the game
// changed nothing but its home folder and its save file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fuzzgame {

// The game folder (the working directory while fuzzing) and its home folder.
std::filesystem::path gamedir();
std::filesystem::path home();

// Every global back to its start, the home folder and save file as shipped, then the game's own
// start-up. The title screen is never shown: its WIPE button ends the process, so the game goes
// straight to the operating system, which boots in the first frame.
void freshgame();
// freshgame() plus the boot frame, leaving the console at the prompt.
void bootedgame();

// One frame of the operating system (or the ending) with the given input.
struct Input {
  std::vector<int> press, hold, codepoints;
};
void frame(const Input& in = {});

// Plays the bytes as frames until they run out, the game quits or `until` (when given) turns true.
// Byte 0 ends a frame; 1 to 8 press Enter, Backspace, Escape, F11, Up, Down, Left or Right;
// 9 and 10 hold Up or Down for the frame; 14 reads the next two bytes as one code point (big
// endian) and every other byte is typed as the code point of its value.
void playbytes(const std::uint8_t* data, std::size_t size,
               const std::function<bool()>& until = nullptr);

// Stops the run (a crash for the fuzzer) with the reason in the report.
[[noreturn]] void fault(const std::string& why);

// Compares everything outside the home folder (the rest of the game folder and a neighbour of
// it) with how it was before the first input; the save file may change.
void checkoutside();

std::string readfile(const std::filesystem::path& path);
void writefile(const std::filesystem::path& path, const std::string& content);

}  // namespace fuzzgame
