#pragma once
#include <string>
#include <vector>

namespace CutscenePlayer {
// Loads the gunshot and the cutscene frames; may throw when the frame folder cannot be listed.
void init();
// Advances the cutscene by one image.
void playcutscene();
// The words the ending shows now: the monitor's so far, or the credits.
std::vector<std::string> screenwords();
// One tick of the ending scene, between BeginDrawing and EndDrawing.
void endingtick();
}  // namespace CutscenePlayer
