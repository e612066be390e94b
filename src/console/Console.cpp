/*
 * Feeds text into the console's rows: PrintScreen and printline add to the open line in linebuffer
 * and move it into stringbuffer as a finished row, then advance currentline and pass the new row's
 * index to Speech. reset empties the rows and both rectangle lists but keeps the printed byte
 * total.
 */
#include "console/Console.h"

#include <string>
#include <utility>

#include "core/StaticVars.h"
#include "speech/Speech.h"

namespace Utils {

namespace {
std::uint64_t printed = 0;
}  // namespace

std::uint64_t printedbytes() { return printed; }

// Taken by value: the caller's list stays as it was, whatever printing does with the console.
void PrintScreen(std::vector<std::string> pieces) {  // NOLINT(performance-unnecessary-value-param)
  // A newline on an empty open line makes no row, so "a\n\nb" gives the one row "a" and leaves "b"
  // open.
  for (const std::string& piece : pieces) {
    printed += piece.size();
    for (char c : piece) {
      if (c != '\n') {
        linebuffer.push_back(c);
      } else if (!linebuffer.empty()) {
        stringbuffer.emplace_back(linebuffer.begin(), linebuffer.end());
        linebuffer.clear();
        currentline++;
        Speech::printed(stringbuffer.size() - 1);
      }
    }
  }
}

void printline(const std::string& line) {
  printed += line.size() + 1;
  // Text with a newline of its own goes through PrintScreen, so each break there ends its own row.
  if (line.find('\n') != std::string::npos) {
    PrintScreen({line + "\n"});
    return;
  }
  if (linebuffer.empty()) {
    if (line.empty()) return;  // printing never makes an empty row
    stringbuffer.push_back(line);
  } else {
    std::string row(linebuffer.begin(), linebuffer.end());
    row += line;
    linebuffer.clear();
    stringbuffer.push_back(std::move(row));
  }
  currentline++;
  Speech::printed(stringbuffer.size() - 1);
}

void InjectaRectToConsoleFrameBuffer(int x, int y, int width, int height, Color color) {
  framebuffer.push_back(PixelRect{x, y, width, height, color});
}

void InjectaRectToOverlayFrameBuffer(int x, int y, int width, int height, Color color) {
  overlayframebuffer.push_back(PixelRect{x, y, width, height, color});
}

}  // namespace Utils

void reset() {
  currentline = 0;
  linebuffer.clear();
  stringbuffer.clear();
  framebuffer.clear();
  overlayframebuffer.clear();
  ls.clear();
  Speech::cleared();
}
