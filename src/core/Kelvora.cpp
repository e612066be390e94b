#include "core/Kelvora.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "apps/Browser.h"
#include "apps/MediaPlayer.h"
#include "apps/SimpleEdit.h"
#include "console/LineInput.h"
#include "console/Renderer.h"
#include "core/Boot.h"
#include "core/Consts.h"
#include "core/FileIO.h"
#include "core/Platform.h"
#include "core/StaticVars.h"
#include "cutscene/CutscenePlayer.h"
#include "save/SaveManager.h"
#include "shell/Apps.h"
#include "shell/Manual.h"

namespace Game {

bool booted = false;

namespace {

Rectangle mouserect{};

const char* const titletext = "KELVORA\nDEMO";
const char* const storytext = "STORY";
const char* const multitext = "MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]";
const char* const wipetext = "WIPE SAVE FILE";
const char* const othergameline = "Kelvora is already running from this folder";
const char* const lockfilename = "kelvora.lock";
const char* const proxiesfile = "./apps/homedir/proxies.host";

void setmouserect() {
  mouserect = Rectangle{static_cast<float>(GetMouseX()), static_cast<float>(GetMouseY()), 4, 4};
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

void startup() {
  // Warnings and errors still reach stderr; raylib's hundreds of INFO lines at every start do not.
  SetTraceLogLevel(LOG_WARNING);
  Platform::catchquitsignals();
  // One game per folder: a second one would roll the first one's progress back at its next save.
  othergame = Platform::lockfile(lockfilename) == Platform::Lock::busy;
  SaveSystem::Load();
  InitWindow(WindowSize.width, WindowSize.height, "Kelvora");
  if (!IsWindowReady()) {
    // raylib crashes in CloseWindow after a failed InitWindow, so leave before touching anything.
    std::fputs("Kelvora: could not open a window (is a display available?)\n", stderr);
    std::exit(1);
  }
  InitAudioDevice();
  try {
    CutscenePlayer::init();
  } catch (const std::exception&) {
    // The ending copes with missing frames; start-up goes on.
  }
  SetConfigFlags(FLAG_MSAA_4X_HINT);
  if (fullscreen && !IsWindowFullscreen()) ToggleFullscreen();
  SetExitKey(0);
  SetTargetFPS(60);
  loadmanual();
  loadapppaths();
  // raylib reads the font itself, so only a regular file is handed to it; anything else gets
  // the default font, as a missing file would.
  const char* const fontpath = "./assets/Arial.ttf";
  font = Renderer::loadconsolefont(fontpath);
  cam = Camera2D{};
  cam.zoom = 1;
  booted = false;
  setmouserect();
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
  EndDrawing();
}

void titleframe() {
  BeginDrawing();
  setmouserect();
  const TitleLayout l = titlelayout();
  if (othergame) {
    othergametitle(l);
    return;
  }
  DrawText(titletext, l.titlex, l.titley, 72, WHITE);

  if (CheckCollisionRecs(mouserect, l.storybox)) {
    DrawText(storytext, l.storyx, l.storyy, 72, WHITE);
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) currentscene = sceneos;
  } else {
    DrawText(storytext, l.storyx, l.storyy, 72, GRAY);
  }

  DrawText(multitext, l.multix, l.multiy, 48, DARKGRAY);

  if (CheckCollisionRecs(mouserect, l.wipebox)) {
    DrawText(wipetext, l.wipex, l.wipey, 72, WHITE);
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) wipesave();
  } else {
    DrawText(wipetext, l.wipex, l.wipey, 72, GRAY);
  }

  // Cleared last on purpose: the texts sit in raylib's batch until EndDrawing.
  ClearBackground(BLACK);
  EndDrawing();
}

void osframe() {
  if (!booted) {
    HideCursor();
    bootsequence();
    booted = true;
  }
  if (ismusicplaying) MediaPlayer::UpdateMusic();
  if (IsKeyPressed(KEY_F11)) ToggleFullscreen();

  BeginDrawing();
  ClearBackground(bgcolor);
  BeginMode2D(cam);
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
  Renderer::overlay();
  EndDrawing();
}

void endingframe() {
  BeginDrawing();
  CutscenePlayer::endingtick();
  EndDrawing();
}

void frame() {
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
