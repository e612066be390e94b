#include "core/StaticVars.h"

Camera2D cam{};
Font font{};

int32_t currentscene = 0;
int32_t apprunning = 0;
bool quitting = false;
bool infected = false;
bool ismusicplaying = false;
bool cutscenefinished = false;

std::vector<std::string> stringbuffer;
std::vector<char> linebuffer;
int32_t currentline = 0;
std::vector<PixelRect> framebuffer;
std::vector<PixelRect> overlayframebuffer;

std::vector<std::string> ls;
std::vector<Music> musiclist;

namespace browser {
std::vector<std::string> browserbuff;
std::string filename;
}  // namespace browser

namespace simpleedit {
std::vector<std::string> editorbuff;
std::string filename;
}  // namespace simpleedit

namespace MediaPlayer {
int32_t currentsongplaying = 0;
}

namespace CutscenePlayer {
std::vector<Texture> frames;
Texture currentvar{};
int i = 0;
bool ended = false;
Sound gunshot{};
}  // namespace CutscenePlayer
