#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/ConsoleRows.h"
#include "raylib.h"

namespace Renderer {
// Where the console font is, and the size its atlas is made at for a picture at 100 %.
constexpr const char* consolefontpath = "./assets/Arial.ttf";
constexpr int consolefontsize = 32;
// Draws the console in console space (inside the camera's 2D mode) and sets the scroll. While an
// app runs, its buffer is drawn in place of the shell's rows, where it stands, as the app and
// then the console draw it. The last drawing of the 2D mode: it leaves the transform shifted to
// where it placed the rows, and EndMode2D draws them and resets it.
void renderer();
// Draws the debug numbers and the overlay rectangles in screen space.
void overlay();
// Draws the editor's notice and the scrollback marker at the foot of the picture, at the
// player's text size; each sets up its own view.
void notices();

// The console's scroll rule, shared with the apps that scroll their buffers (browser, editor):
// sets cam.offset.y so that the view follows `line` once it passes the rows that fit in two
// thirds of the window.
void scrollto(int line);
// The rows the window shows now, top to bottom, the open line last when it is in view.
std::vector<std::string> screenrows();
// How many rows the scroll rule keeps in view before it starts to follow the line.
int visiblerows();
// The rows the console shows: the running app's buffer, else the shell's.
const ConsoleRows& shownrows();

// The cursor blinks twice a second, on the clock: whether it is lit now.
bool cursorlit();
// The cursor in the last console drawn: 1 lit, 0 dark, -1 when its row was off the screen.
int cursordrawn();
// Where the terminal's scrolled-back view stood after the last frame, as the renderer keeps it
// from one frame to the next (whether it is on, its top row and screen row, and how far back).
using Place = std::array<long long, 4>;
Place backplace();
// For pages and the editor: the line after PgUp or PgDn (a screen up or down), Home or End
// (the first or the last line); any other key leaves it.
int pagemove(int line, int key, int last);
// The line after this frame's turn of the mouse wheel: three lines a notch.
int wheelmove(int line, int last);

// The console font from a file, or raylib's default font when the file is not a font the
// console can be read in (missing, cut short, or loaded into glyphs of no sensible size).
Font loadconsolefont(const char* path, int size = consolefontsize);
// Loads the console font again when the size it is drawn at (the picture's scale times the
// text size) outgrows its atlas, or shrinks back, or when a text wants characters it lacks.
void fitfont();
// Whether the table directory a TrueType or OpenType file opens with lies inside the file.
bool tablesfit(const std::string& data);
}  // namespace Renderer
