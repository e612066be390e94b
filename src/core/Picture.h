#pragma once
// Whether a frame draws. Every frame reads the keyboard and the mouse, feeds the music, hands on
// speech and runs its scene; the picture is drawn and presented only when something it shows has
// changed since the last one presented. What a picture is drawn from is gathered here, in one
// place, for every scene at once: the window, the text size, the console and its cursor, and what
// the scene says it shows. A frame that changes nothing presents nothing, reads the input and
// waits for its time, so an idle game costs next to nothing.
#include <array>
#include <cstdint>

namespace Picture {

// What a scene shows beyond the console and the window, as numbers the scene chooses (the title's
// highlight and question, the ending's current picture). A scene whose picture depends on
// anything else must put it here.
using Scene = std::array<std::int64_t, 3>;

// Ends the frame of `scene`, whose update has run: calls draw() between BeginDrawing and
// EndDrawing when the picture differs from the last one presented (or the window lost it),
// otherwise waits for the frame's time and reads the input as EndDrawing would have.
void show(std::int32_t scene, const Scene& part, void (*draw)());
// The same, drawing whatever changed: for a caller that wants the frame drawn.
void draw(std::int32_t scene, const Scene& part, void (*draw)());

// The frame rate drawn frames are paced to by raylib and frames that draw nothing keep as well;
// 0 where the platform paces the frames (the browser). Stands in for SetTargetFPS.
void framerate(int fps);

// How many pictures have been presented, and how many frames drew nothing.
std::uint64_t presented();
std::uint64_t rested();

// Forgets the picture on the screen: the next frame draws (a new window).
void forget();

// For tests, which run the game on a stand-in for raylib:
// - when check is set, a frame whose picture is unchanged is drawn all the same, between
//   BeginDrawing and check() (never EndDrawing), so that the stand-in can compare what it drew
//   with the last picture presented: a difference is a change this file did not see;
// - wait stands in for the sleep of a frame that draws nothing (seconds).
extern void (*check)();
extern void (*wait)(double seconds);

}  // namespace Picture
