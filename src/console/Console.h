#pragma once
// The console's text model: completed rows in stringbuffer, the open line in linebuffer.
#include <cstdint>
#include <string>
#include <vector>

#include "raylib.h"

namespace Utils {
// Appends text to the console. A newline ends the open line as a row, unless the open line is
// empty; text after the last newline stays open.
void PrintScreen(std::vector<std::string> pieces);
// Prints one line as PrintScreen({line + "\n"}) does, without copying the text more than once:
// for long outputs streamed line by line.
void printline(const std::string& line);
// Bytes printed to the console since the game started; never goes down, not even on reset.
std::uint64_t printedbytes();
void InjectaRectToConsoleFrameBuffer(int x, int y, int width, int height, Color color);
void InjectaRectToOverlayFrameBuffer(int x, int y, int width, int height, Color color);
}  // namespace Utils

// Empties the console, both rectangle lists and the home-directory listing.
void reset();
