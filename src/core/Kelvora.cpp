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
  font = FileIO::isreadable(fontpath) ? LoadFont(fontpath) : GetFontDefault();
  cam = Camera2D{};
  cam.zoom = 1;
  booted = false;
  setmouserect();
}

void wipesave() {
  std::error_code ignored;
  FileIO::removefile(savefilename);
  // Removed first, so a link in its place is replaced rather than written through.
  FileIO::removefile("./apps/homedir/proxies.host");
  std::filesystem::create_directories("./apps/homedir", ignored);
  const bool written = FileIO::writefile(
      "./apps/homedir/proxies.host",
      "--this is an proxies file some websites require an proxy to access\nput proxies here--\n");
  std::fflush(nullptr);
  if (!written) {
    std::fputs("could not write ./apps/homedir/proxies.host: the wipe is incomplete\n", stderr);
    std::exit(1);
  }
  std::exit(0);
}

void titleframe() {
  BeginDrawing();
  setmouserect();
  const TitleLayout l = titlelayout();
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

bool running() { return !WindowShouldClose() && !quitting; }

void shutdown() {
  // The window was closed (not left with exit, which saved already): keep how far the player
  // came.
  if (!quitting) SaveSystem::Save();
  CloseAudioDevice();
  CloseWindow();
}

}  // namespace Game
