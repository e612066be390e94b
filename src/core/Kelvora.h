#pragma once
// The game's frame functions. main() only calls them; tests run them one frame at a time.
#include <string>
#include <vector>

#include "raylib.h"

namespace Game {
// Start-up in its fixed order: save file, window, audio, cutscene, flags, tables, font, camera.
// --speech on the command line turns speech on for the run.
void startup(int argc = 0, char** argv = nullptr);
// One iteration of the main loop for the scene that currentscene names: the scene runs, and its
// picture is drawn when it changed (core/Picture.h).
void frame();
// One frame of one scene, drawn whether or not its picture changed.
void titleframe();
void osframe();
void endingframe();
// The words the screen shows now, top to bottom (F3 reads them).
std::vector<std::string> screenlines();
// True while the main loop should go on.
bool running();
// Keeps what the editor holds and the save, then closes the audio device and the window. False
// when the editor's text could not go to its own file (it is then in a rescue file, when any
// could take it, and the next boot says where).
bool shutdown();

// Title screen layout for the current WindowSize (text positions and hit boxes).
struct TitleLayout {
  int titlex, titley;
  int storyx, storyy;
  int multix, multiy;
  int wipex, wipey;
  // The question WIPE SAVE FILE asks when chosen from the keyboard, under the entry.
  int promptx, prompty, promptsize;
  Rectangle storybox;
  Rectangle wipebox;
  // The language line at the foot (Left and Right, or a click, change the language); shown
  // once the player may want another language than English.
  bool languageshown;
  int languagex, languagey, languagesize;
  Rectangle languagebox;
};
TitleLayout titlelayout();
// How much the title is enlarged about its centre: the player's text size, as far as its texts
// still fit inside the picture (never below 1).
float titlezoom(const TitleLayout& l);

// The music and the ending's frames have arrived (the web build downloads them while the title
// shows): the ending may load its frames now, and a game booted before they came finds its music.
void mediaarrived();

// Deletes save.xml, rewrites the proxies file with its two template lines and exits with 0.
[[noreturn]] void wipesave();

// Whether the one-time boot of the first OS frame has run (tests reset it with the rest).
extern bool booted;
// Whether the picture's own size follows the window's, as on the desktop, where a larger window
// shows more. The web page sets both from the room it has instead.
extern bool windowsizefollows;
// Whether the sound waits for startsound() rather than starting with the game: the web page
// starts it once the title's first picture is out, as the title plays none.
extern bool soundlater;
// Opens the audio device and loads the ending's shot, once per start.
void startsound();
}  // namespace Game
