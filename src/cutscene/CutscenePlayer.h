#pragma once

namespace CutscenePlayer {
// Loads the gunshot and the cutscene frames; may throw when the frame folder cannot be listed.
void init();
// Advances the cutscene by one image.
void playcutscene();
// One tick of the ending scene, between BeginDrawing and EndDrawing.
void endingtick();
}  // namespace CutscenePlayer
