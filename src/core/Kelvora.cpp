#include "core/Kelvora.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "apps/Browser.h"
#include "apps/MediaPlayer.h"
#include "apps/SimpleEdit.h"
#include "console/LineInput.h"
#include "console/Renderer.h"
#include "core/Boot.h"
#include "core/Consts.h"
#include "core/FileIO.h"
#include "core/Platform.h"
#include "core/Speech.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "cutscene/CutscenePlayer.h"
#include "save/SaveManager.h"
#include "shell/Apps.h"
#include "shell/Manual.h"

namespace Game {

bool booted = false;
bool windowsizefollows = true;

namespace {

Rectangle mouserect{};

const char* const titletext = "KELVORA\nDEMO";
const char* const storytext = "STORY";
const char* const multitext = "MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]";
const char* const wipetext = "WIPE SAVE FILE";
const char* const othergameline = "Kelvora is already running from this folder";
const char* const lockfilename = "kelvora.lock";
const char* const proxiesfile = "./apps/homedir/proxies.host";

// The title's keyboard highlight: hidden until the player presses a key, then on the entry
// Enter would choose (STORY before any move).
enum class TitleEntry { story, wipe };
TitleEntry titlefocus = TitleEntry::story;
bool titlefocusshown = false;

Vector2 titlecentre() {
  return Vector2{static_cast<float>(WindowSize.width) / 2,
                 static_cast<float>(WindowSize.height) / 2};
}

void setmouserect(float zoom) {
  // The title is laid out in logical coordinates; the mouse is mapped back into them.
  const Vector2 at = View::mouse(zoom, titlecentre());
  mouserect = Rectangle{at.x, at.y, 4, 4};
}

bool anypressed(std::initializer_list<int> keys) {
  for (const int key : keys) {
    if (IsKeyPressed(key)) return true;
  }
  return false;
}

// Settings changed by a key are kept at once, as a command's are; a second game on the folder
// keeps nothing.
void savesetting() {
  if (!othergame) SaveSystem::Save();
}

// The next text size up (+1) or down (-1) from the current one, staying at either end.
int32_t textscalestep(int direction) {
  const int32_t* const begin = std::begin(textscalesteps);
  const int32_t* const end = std::end(textscalesteps);
  const int32_t* at = std::find(begin, end, textscale);
  if (at == end) return defaulttextscale;
  if (direction > 0 && at + 1 != end) ++at;
  if (direction < 0 && at != begin) --at;
  return *at;
}

// Ctrl with =/+ (either row), - or 0: larger, smaller, normal text.
void textscalekeys() {
  if (!IsKeyDown(KEY_LEFT_CONTROL) && !IsKeyDown(KEY_RIGHT_CONTROL)) return;
  int32_t wanted = textscale;
  if (anypressed({KEY_EQUAL, KEY_KP_ADD})) {
    wanted = textscalestep(+1);
  } else if (anypressed({KEY_MINUS, KEY_KP_SUBTRACT})) {
    wanted = textscalestep(-1);
  } else if (anypressed({KEY_ZERO, KEY_KP_0})) {
    wanted = defaulttextscale;
  }
  if (wanted == textscale) return;
  textscale = wanted;
  savesetting();
}

// A window the player resized is reopened at that size next time. Fullscreen's size is the
// monitor's, never the window's, so it is not kept.
void followwindowsize() {
  if (!windowsizefollows || !IsWindowResized() || IsWindowFullscreen()) return;
  const WindowDims size{std::clamp(GetScreenWidth(), minwindowsize.width, maxwindowside),
                        std::clamp(GetScreenHeight(), minwindowsize.height, maxwindowside)};
  if (size.width == WindowSize.width && size.height == WindowSize.height) return;
  WindowSize = size;
  savesetting();
}

// A size saved on a larger monitor would open a window reaching past this one's edges.
void fitmonitor() {
  const int monitor = GetCurrentMonitor();
  const int monitorwidth = GetMonitorWidth(monitor);
  const int monitorheight = GetMonitorHeight(monitor);
  WindowDims fitted = WindowSize;
  if (monitorwidth > 0) {
    fitted.width = std::max(minwindowsize.width, std::min(fitted.width, monitorwidth));
  }
  if (monitorheight > 0) {
    fitted.height = std::max(minwindowsize.height, std::min(fitted.height, monitorheight));
  }
  if (fitted.width == WindowSize.width && fitted.height == WindowSize.height) return;
  WindowSize = fitted;
  SetWindowSize(fitted.width, fitted.height);
}

// The title as a voice reads it: its words row by row, as the screen shows them.
std::vector<std::string> titlewords() {
  return {"KELVORA DEMO", storytext, "MULTIPLAYER [UNAVAILIBLE IN THE DEMO]", wipetext};
}

void saytitle() {
  Speech::answer();
  for (const std::string& words : titlewords()) Speech::say(words);
}

// Says the entry the highlight moved to, cutting off what was being said.
void sayfocus(TitleEntry before, bool shownbefore) {
  if (titlefocusshown && (titlefocus != before || !shownbefore)) {
    Speech::interrupt(titlefocus == TitleEntry::story ? storytext : wipetext);
  }
}

// Up, Down and Tab move the title's highlight, Enter chooses it; every one of them shows it, so
// a bare Enter chooses STORY. The title has two entries, so Tab simply goes to the other one.
void titlekeys() {
  const TitleEntry before = titlefocus;
  const bool shownbefore = titlefocusshown;
  if (IsKeyPressed(KEY_UP)) titlefocus = TitleEntry::story;
  if (IsKeyPressed(KEY_DOWN)) titlefocus = TitleEntry::wipe;
  if (IsKeyPressed(KEY_TAB) && titlefocusshown) {
    titlefocus = titlefocus == TitleEntry::story ? TitleEntry::wipe : TitleEntry::story;
  }
  if (anypressed({KEY_UP, KEY_DOWN, KEY_TAB})) titlefocusshown = true;
  sayfocus(before, shownbefore);
  if (anypressed({KEY_ENTER, KEY_KP_ENTER})) titlefocusshown = true;
}

// Whether the command line asks for speech.
bool speechasked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--speech") return true;
  }
  return false;
}

bool titlechosen(TitleEntry entry) {
  return titlefocusshown && titlefocus == entry && anypressed({KEY_ENTER, KEY_KP_ENTER});
}

}  // namespace

TitleLayout titlelayout() {
  const int w = WindowSize.width;
  const int h = WindowSize.height;
  const int storyw = MeasureText(storytext, 72);
  const int wipew = MeasureText(wipetext, 72);
  TitleLayout l{};
  l.titlex = w / 2 - MeasureText("KELVORA", 72) / 2;
  l.titley = h / 8;
  l.storyx = w / 2 - storyw / 2;
  l.storyy = static_cast<int>(h / 2.5);
  l.multix = w / 2 - MeasureText(multitext, 48) / 2;
  l.multiy = h / 2;
  l.wipex = w / 2 - wipew / 2;
  l.wipey = static_cast<int>(h / 1.5);
  l.storybox = Rectangle{static_cast<float>(w / 2.0 - storyw / 2.0), static_cast<float>(h / 2.5),
                         static_cast<float>(storyw), 72};
  l.wipebox = Rectangle{static_cast<float>(w / 2.0 - wipew / 2.0), static_cast<float>(h / 1.5),
                        static_cast<float>(wipew), 72};
  return l;
}

float titlezoom(const TitleLayout& l) {
  // Where the title's texts reach, as raylib draws them (lines and all).
  struct Text {
    const char* text;
    int x, y, size;
  };
  float left = static_cast<float>(WindowSize.width), right = 0;
  float top = static_cast<float>(WindowSize.height), bottom = 0;
  for (const Text t :
       {Text{titletext, l.titlex, l.titley, 72}, Text{storytext, l.storyx, l.storyy, 72},
        Text{multitext, l.multix, l.multiy, 48}, Text{wipetext, l.wipex, l.wipey, 72}}) {
    const float size = static_cast<float>(t.size);
    const Vector2 box = MeasureTextEx(GetFontDefault(), t.text, size, size / 10);
    left = std::min(left, static_cast<float>(t.x));
    right = std::max(right, static_cast<float>(t.x) + box.x);
    top = std::min(top, static_cast<float>(t.y));
    bottom = std::max(bottom, static_cast<float>(t.y) + box.y);
  }
  // Enlarged about the centre as far as the text size asks, but never past the picture's edges.
  const Vector2 c = titlecentre();
  float zoom = View::textzoom();
  auto fit = [&zoom](float room, float reach) {
    if (reach > 0 && room > 0) zoom = std::min(zoom, room / reach);
  };
  fit(c.x, c.x - left);
  fit(static_cast<float>(WindowSize.width) - c.x, right - c.x);
  fit(c.y, c.y - top);
  fit(static_cast<float>(WindowSize.height) - c.y, bottom - c.y);
  return std::max(1.0f, zoom);
}

void startup(int argc, char** argv) {
  // Warnings and errors still reach stderr; raylib's hundreds of INFO lines at every start do not.
  SetTraceLogLevel(LOG_WARNING);
  Platform::catchquitsignals();
  // One game per folder: a second one would roll the first one's progress back at its next save.
  // Where the folder cannot be locked a second game cannot be told apart, so this one may be
  // played but keeps nothing.
  const Platform::Lock lock = Platform::lockfolder(".", lockfilename);
  othergame = lock == Platform::Lock::busy;
  if (lock == Platform::Lock::unavailable) {
    savesblocked = true;
    bootnotes.insert(bootnotes.end(),
                     {"the game's folder could not be locked:\n", "nothing is saved this time\n"});
  }
  SaveSystem::Load();
  Speech::startup(speechasked(argc, argv));
  SetConfigFlags(FLAG_WINDOW_RESIZABLE);
  InitWindow(WindowSize.width, WindowSize.height, "Kelvora");
  if (!IsWindowReady()) {
    // raylib crashes in CloseWindow after a failed InitWindow, so leave before touching anything.
    std::fputs("Kelvora: could not open a window (is a display available?)\n", stderr);
    std::exit(1);
  }
  // Below this the title's entries would overlap, as they would for a saved size that small.
  SetWindowMinSize(minwindowsize.width, minwindowsize.height);
  fitmonitor();
  InitAudioDevice();
  try {
    CutscenePlayer::init();
  } catch (const std::exception&) {
    // The ending copes without its shot; start-up goes on.
  }
  SetConfigFlags(FLAG_MSAA_4X_HINT);
  if (fullscreen && !IsWindowFullscreen()) ToggleFullscreen();
  SetExitKey(0);
  SetTargetFPS(60);
  loadmanual();
  loadapppaths();
  // Anything that is not a whole, sensible font file gets the default font, as a missing file
  // would.
  font = Renderer::loadconsolefont(Renderer::consolefontpath);
  cam = Camera2D{};
  cam.zoom = 1;
  booted = false;
  titlefocus = TitleEntry::story;
  titlefocusshown = false;
  setmouserect(titlezoom(titlelayout()));
  if (!othergame) saytitle();
}

void mediaarrived() {
  CutscenePlayer::framesfollow = false;
  // The boot filled the music list from what was there then: an empty list is filled again, one
  // that has songs is left as it is.
  if (booted && !infected && musiclist.empty()) MediaPlayer::RefreshList();
}

void wipesave() {
  std::error_code ignored;
  std::filesystem::create_directories("./apps/homedir", ignored);
  // A link in its place is removed rather than written through: it may lead anywhere.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(proxiesfile, ignored))) {
    FileIO::removefile(proxiesfile);
  }
  // The template replaces the old file in one step, so no moment is left without a proxies
  // file; only then does the save go.
  const bool written = FileIO::writefile(
      proxiesfile,
      "--this is an proxies file some websites require an proxy to access\nput proxies here--\n");
  if (!written) {
    std::fputs("could not write ./apps/homedir/proxies.host: the wipe is incomplete\n", stderr);
    std::fflush(nullptr);
    std::exit(1);
  }
  FileIO::removefile(savefilename);
  std::fflush(nullptr);
  std::exit(0);
}

// The title of a game that found another one running from its folder: it says so and offers
// nothing to click.
void othergametitle(const TitleLayout& l) {
  DrawText(titletext, l.titlex, l.titley, 72, WHITE);
  const int width = MeasureText(othergameline, 20);
  DrawText(othergameline, WindowSize.width / 2 - width / 2, l.storyy, 20, WHITE);
  ClearBackground(BLACK);
  View::endscreen();
  EndDrawing();
}

void titleframe() {
  BeginDrawing();
  // A second game on the folder changes nothing, the text size included.
  if (!othergame) textscalekeys();
  const TitleLayout l = titlelayout();
  const float zoom = titlezoom(l);
  View::beginscreen(zoom, titlecentre());
  setmouserect(zoom);
  if (othergame) {
    othergametitle(l);
    return;
  }
  titlekeys();
  DrawText(titletext, l.titlex, l.titley, 72, WHITE);

  const bool storyhovered = CheckCollisionRecs(mouserect, l.storybox);
  const bool storyfocused = titlefocusshown && titlefocus == TitleEntry::story;
  DrawText(storytext, l.storyx, l.storyy, 72, storyhovered || storyfocused ? WHITE : GRAY);
  if ((storyhovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) || titlechosen(TitleEntry::story)) {
    currentscene = sceneos;
    // The title's words stop; the boot's rows are the next answer.
    Speech::silence();
    Speech::answer();
  }

  DrawText(multitext, l.multix, l.multiy, 48, DARKGRAY);

  const bool wipehovered = CheckCollisionRecs(mouserect, l.wipebox);
  const bool wipefocused = titlefocusshown && titlefocus == TitleEntry::wipe;
  DrawText(wipetext, l.wipex, l.wipey, 72, wipehovered || wipefocused ? WHITE : GRAY);
  if ((wipehovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) || titlechosen(TitleEntry::wipe)) {
    wipesave();
  }

  // Cleared last on purpose: the texts sit in raylib's batch until it is drawn.
  ClearBackground(BLACK);
  View::endscreen();
  EndDrawing();
}

void osframe() {
  if (!booted) {
    HideCursor();
    bootsequence();
    booted = true;
  }
  if (ismusicplaying) MediaPlayer::UpdateMusic();
  if (IsKeyPressed(KEY_F11)) {
    ToggleFullscreen();
    if (fullscreen != IsWindowFullscreen()) {
      fullscreen = IsWindowFullscreen();
      savesetting();
    }
  }
  textscalekeys();

  Renderer::fitfont();

  BeginDrawing();
  ClearBackground(bgcolor);
  BeginMode2D(View::console(cam));
  switch (apprunning) {
    case ownershell:
      Input::inputhandling();
      break;
    case ownereditor:
      simpleedit::handleinput();
      break;
    case ownerbrowser:
      browser::handleinput();
      break;
    default:
      break;
  }
  Renderer::renderer();
  EndMode2D();
  View::beginscreen();
  Renderer::overlay();
  View::endscreen();
  Renderer::notices();
  EndDrawing();
}

void endingframe() {
  BeginDrawing();
  View::beginscreen();
  CutscenePlayer::endingtick();
  View::endscreen();
  EndDrawing();
}

void frame() {
  followwindowsize();
  Speech::frame();
  switch (currentscene) {
    case scenetitle:
      titleframe();
      break;
    case sceneos:
      osframe();
      break;
    case sceneending:
      endingframe();
      break;
    default:
      break;
  }
}

std::vector<std::string> screenlines() {
  switch (currentscene) {
    case scenetitle:
      return othergame ? std::vector<std::string>{"KELVORA DEMO", othergameline} : titlewords();
    case sceneos:
      return Renderer::screenrows();
    default:
      return CutscenePlayer::screenwords();
  }
}

bool running() { return !WindowShouldClose() && !quitting && !Platform::quitasked(); }

void shutdown() {
  // The window was closed or the game was signalled to end: what the editor holds is saved as
  // Escape would save it, and how far the player came is kept (exit saved that already).
  if (currentscene == sceneos && apprunning == ownereditor && !simpleedit::close()) {
    std::fprintf(stderr, "could not save %s\n", simpleedit::filename.c_str());
  }
  if (!quitting && !othergame) SaveSystem::Save();
  CloseAudioDevice();
  CloseWindow();
}

}  // namespace Game
