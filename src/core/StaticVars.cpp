#include "core/StaticVars.h"

Camera2D cam{};
Font font{};

int32_t currentscene = scenetitle;
int32_t apprunning = ownershell;
bool quitting = false;
bool exitunsaved = false;
bool infected = false;
bool othergame = false;
bool savesblocked = false;
std::vector<std::string> bootnotes;
bool ismusicplaying = false;
bool cutscenefinished = false;

ConsoleRows stringbuffer;
std::vector<char> linebuffer;
int32_t currentline = 0;
int32_t scrollback = 0;
std::vector<PixelRect> framebuffer;
std::vector<PixelRect> overlayframebuffer;

std::vector<std::string> ls;
std::vector<Music> musiclist;

namespace browser {
ConsoleRows browserbuff;
std::string filename;
}  // namespace browser

namespace simpleedit {
ConsoleRows editorbuff;
std::string filename;
std::vector<std::string> notice;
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
bool framesloaded = false;
bool framesfollow = false;
}  // namespace CutscenePlayer
