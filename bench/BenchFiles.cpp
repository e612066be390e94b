// Files: cat of a big file, its memory, and an app holding it.
#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "apps/Browser.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "shell/FileCommands.h"

namespace bench {

namespace {

// About 10 MB of text in lines of 0 to 120 characters, some of them empty.
fs::path writebigfile(const fs::path& dir) {
  const fs::path path = dir / "big.txt";
  std::ofstream out(path, std::ios::binary);
  const char* words[] = {"the", "signal", "relay", "harbor", "quiet",  "room", "moth", "light",
                         "a",   "wire",   "grey",  "dead",   "letter", "of",   "and",  "kelvora"};
  // A fixed seed makes every run write the same file. Each step is a 64-bit linear congruential
  // update, and only its high bits are used, because the low bits of such a generator repeat
  // quickly.
  unsigned long long seed = 42;
  std::size_t written = 0;
  std::string line;
  // The loop stops after the first line that takes the total to 10,000,000 bytes or more, so the
  // file ends slightly over that.
  while (written < 10u * 1000u * 1000u) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The target length is 0 to 120, and 0 gives an empty line. Words are appended until the
    // target is reached or passed, so a line can run a word over it. With a target of 5, "the" (3)
    // is still short, and " signal" takes the line to 10.
    const std::size_t length = static_cast<std::size_t>((seed >> 33) % 121);
    line.clear();
    while (line.size() < length) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      if (!line.empty()) line += ' ';
      line += words[(seed >> 40) % 16];
    }
    line += '\n';
    out << line;
    written += line.size();
  }
  return path;
}

// This counts only the calling thread's CPU, so other threads' work does not enter the ratio.
double cputime(const std::function<void()>& work) {
  const double start = threadcpuseconds();
  work();
  return threadcpuseconds() - start;
}

void readlines(const fs::path& path, std::vector<std::string>& lines) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
}

// ---- an app holding a 10 MB file ----

// Milliseconds of the game's own work in one editor or page frame: input and the renderer.
double appwork(int owner) {
  // The median of 60 frames is taken. Only input and the renderer are timed: BeginDrawing, the
  // overlay and EndDrawing fall outside the clock.
  std::vector<double> ms;
  for (int f = 0; f < 60; ++f) {
    BeginDrawing();
    ClearBackground(bgcolor);
    BeginMode2D(cam);
    const double start = wallseconds();
    if (owner == ownereditor) {
      simpleedit::handleinput();
    } else {
      browser::handleinput();
    }
    Renderer::renderer();
    ms.push_back((wallseconds() - start) * 1000);
    EndMode2D();
    Renderer::overlay();
    EndDrawing();
  }
  return quantile(ms, 0.5);
}

}  // namespace

void catfigures(const fs::path& home) {
  const fs::path big = writebigfile(home);
  const double size = static_cast<double>(fs::file_size(big));
  std::vector<double> cpu, memory, baselinememory;
  // There are seven rounds. The order alternates below, so neither side always runs second on a
  // heap and cache the other has warmed.
  for (int r = 0; r < 7; ++r) {
    reset();
    double tcat = 0, tread = 0;
    // Each side starts from a trimmed heap, so both pay for the memory they take.
    auto runcat = [&] {
      reset();
      malloc_trim(0);
      const std::size_t before = liveheap;
      peakheap = liveheap;
      tcat = cputime([] { Commands::cat("cat big.txt"); });
      // Peak growth over the starting live heap, divided by the file size. A peak 25 MB above the
      // start on a 10 MB file gives 2.5, which fails the 2.0 limit.
      memory.push_back(static_cast<double>(peakheap - before) / size);
      // This frees the rows cat left in the console, so they do not count against the line-by-line
      // read.
      reset();
    };
    auto runread = [&] {
      std::vector<std::string> lines;
      malloc_trim(0);
      const std::size_t before = liveheap;
      peakheap = liveheap;
      tread = cputime([&] { readlines(big, lines); });
      baselinememory.push_back(static_cast<double>(peakheap - before) / size);
    };
    if (r % 2 == 0) {
      runcat();
      runread();
    } else {
      runread();
      runcat();
    }
    // The value is above 1 when cat used more CPU than the plain read in the same round.
    cpu.push_back(tcat / tread);
  }
  // Opening the same file in the editor: the rows it shows are all it should hold.
  std::vector<double> editormemory;
  for (int r = 0; r < 3; ++r) {
    reset();
    // Emptying the buffer first keeps the previous round's text out of the measurement.
    simpleedit::editorbuff.clear();
    malloc_trim(0);
    const std::size_t before = liveheap;
    peakheap = liveheap;
    simpleedit::open(big);
    editormemory.push_back(static_cast<double>(peakheap - before) / size);
    apprunning = ownershell;
    simpleedit::editorbuff.clear();
    reset();
  }
  heading("cat of a 10 MB file");
  row("cat, CPU, vs reading it line by line into a vector of strings", cpu, "<= 1.30", 1.30);
  row("cat, peak memory added / file size", memory, "<= 2.0", 2.0);
  row("  (the vector of strings: peak memory added / file size)", baselinememory, "", 0);
  row("editor opening it, peak memory added / file size", editormemory, "<= 2.0", 2.0);
}

void bigfilefigures(const fs::path& home) {
  heading("An app holding the 10 MB file (game work per frame, ms)");
  std::vector<double> editor, page;
  simpleedit::open(home / "big.txt");
  std::vector<std::string> lines;
  readlines(home / "big.txt", lines);
  // std::getline drops the newline, so it is put back on each line.
  for (std::string& l : lines) l += "\n";
  ConsoleRows pagebuffer(std::move(lines));
  for (int r = 0; r < 5; ++r) {
    apprunning = ownereditor;
    currentline = 0;
    editor.push_back(appwork(ownereditor));
    // Swapping installs the big page in the browser without a copy. The second swap returns it to
    // pagebuffer for the next round.
    std::swap(browser::browserbuff, pagebuffer);
    apprunning = ownerbrowser;
    currentline = 0;
    page.push_back(appwork(ownerbrowser));
    std::swap(browser::browserbuff, pagebuffer);
  }
  row("editor holding a 10 MB file: game work per frame (ms)", editor, "< 2 ms", 2.0, false);
  row("page viewer holding a 10 MB file: game work per frame (ms)", page, "< 2 ms", 2.0, false);
  // The shell is restored as the owner and state is reset, so later sections start from the
  // prompt.
  apprunning = ownershell;
  reset();
}

}  // namespace bench
