// A game left alone: what it costs against a bare raylib program drawing the same screen every
// frame, the time from a key to its pixels, and a printing frame against the frame as it was
// drawn before frames could draw nothing. CPU here is the whole process's (getrusage), the
// drawing threads of the software renderer included.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchKeys.h"
#include "BenchKit.h"
#include "apps/MediaPlayer.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/Picture.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "shell/Input.h"

namespace bench {

namespace {

constexpr double turnseconds = 2;
constexpr int idlerounds = 5;  // ten seconds a side

double processcpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::vector<long> threads() {
  std::vector<long> ids;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/task")) {
    ids.push_back(std::stol(e.path().filename().string()));
  }
  return ids;
}

// CPU seconds a thread of this process has used.
double threadcpu(long id) {
  std::ifstream in("/proc/self/task/" + std::to_string(id) + "/schedstat");
  double nanoseconds = 0;
  in >> nanoseconds;
  return nanoseconds * 1e-9;
}

// Threads whose CPU is not the game's: the sound device's (see musicfigure).
std::vector<long> leftout;

double gamecpu() {
  double cpu = processcpu();
  for (const long id : leftout) cpu -= threadcpu(id);
  return cpu;
}

// CPU seconds per second of frames, over a turn of turnseconds.
double load(const std::function<void()>& frame) {
  const double cpu = gamecpu(), wall = wallseconds();
  while (wallseconds() - wall < turnseconds) frame();
  return (gamecpu() - cpu) / (wallseconds() - wall);
}

// GetFrameTime after the frames that drew while the game was idle, in milliseconds.
std::vector<double> drawnframetimes;

void gameframe() {
  const std::uint64_t before = Picture::presented();
  Game::frame();
  if (Picture::presented() > before) {
    drawnframetimes.push_back(1000.0 * static_cast<double>(GetFrameTime()));
  }
}

// The game's main loop against the bare program, both at 60 frames a second, taking turns.
std::vector<double> idleratios(const std::function<void()>& bare,
                               const std::function<void()>& gameframe = bench::gameframe) {
  Picture::framerate(60);
  const auto turn = [](const std::function<void()>& frame) {
    const double cpu = load(frame);
    return Turn{cpu, cpu};
  };
  const std::vector<double> ratios = sidebyside(
                                         [&] {
                                           Picture::forget();
                                           return turn(gameframe);
                                         },
                                         [&] { return turn(bare); }, idlerounds)
                                         .cpu;
  Picture::framerate(0);
  return ratios;
}

// The bare frame is made while the screen's rows are still its own (showon takes them).
std::vector<double> idleratios(Screen& s) {
  const BareFrame b = barefor(s);
  showon(s);
  const std::vector<double> r = idleratios([&b] { bareframe(b); });
  showoff(s);
  return r;
}

void baretitle() {
  const Game::TitleLayout l = Game::titlelayout();
  BeginDrawing();
  DrawText("KELVORA\nDEMO", l.titlex, l.titley, 72, WHITE);
  DrawText("STORY", l.storyx, l.storyy, 72, GRAY);
  DrawText("MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]", l.multix, l.multiy, 48, DARKGRAY);
  DrawText("WIPE SAVE FILE", l.wipex, l.wipey, 72, GRAY);
  ClearBackground(BLACK);
  EndDrawing();
}

// Rows short enough for a console at 300 % in fullscreen, so that no row wraps.
Screen shortconsole() {
  Screen s;
  for (int i = 0; i < 12; ++i) s.rows.push_back("row " + std::to_string(i));
  s.open = "ls";
  s.line = 12;
  return s;
}

// Waits for raylib to have put the window in or out of fullscreen.
void fullscreen(bool on) {
  if (IsWindowFullscreen() != on) ToggleFullscreen();
  for (int i = 0; i < 100 && GetRenderWidth() == WindowSize.width && on; ++i) {
    BeginDrawing();
    EndDrawing();
  }
}

void fullscreenrow() {
  fullscreen(true);
  const int w = GetRenderWidth(), h = GetRenderHeight();
  textscale = 300;
  Screen s = shortconsole();
  // The bare program draws the same rows with the same glyphs, as large as the game shows them.
  BareFrame b = barefor(s);
  showon(s);
  Game::osframe();  // the font for glyphs at this size, made once as the game does
  const float zoom = View::consolezoom();
  b.camera.offset.y = b.camera.offset.y / b.camera.zoom * zoom;
  b.camera.zoom = zoom;
  const std::vector<double> r = idleratios([&b] { bareframe(b); });
  showoff(s);
  row("idle in fullscreen " + std::to_string(w) + "x" + std::to_string(h) + " at 300 %", r,
      "<= 0.10", 0.10);
  textscale = defaulttextscale;
  fullscreen(false);
  setwindowsize(WindowSize.width, WindowSize.height);
  Game::osframe();
}

// Music playing at the prompt. The test machine's sound device is ALSA's null device, which takes
// whatever it is given at once where a sound card takes the music as it plays: its own thread
// never waits (left out here: it is not the game's), and the game would decode as much music in
// a second as a frame's feeding gives it, sixty times over. So the streams' buffers are made as
// short as the device allows: a frame's feeding is then about what a sound card takes in a
// frame, and the game decodes about as much music as it plays, which the row says.
void musicrow(const fs::path& home) {
  setenv("HOME", home.c_str(), 1);
  const std::vector<long> before = threads();
  InitAudioDevice();
  SetAudioStreamBufferSizeDefault(1);
  if (!IsAudioDeviceReady()) {
    std::printf("music playing at the prompt: no sound device\n");
    return;
  }
  for (const long id : threads()) {
    if (std::find(before.begin(), before.end(), id) == before.end()) leftout.push_back(id);
  }
  MediaPlayer::RefreshList();
  Screen s = console(12);
  const BareFrame b = barefor(s);
  showon(s);
  MediaPlayer::command("mediaplayer play");
  // Seconds of music played, from the stream's own count, which starts over as the song loops.
  double played = 0, playing = 0;
  float last = 0;
  auto feeding = [&played, &playing, &last] {
    const double start = wallseconds();
    gameframe();
    playing += wallseconds() - start;
    if (!ismusicplaying) return;
    const Music& song = musiclist[static_cast<std::size_t>(MediaPlayer::currentsongplaying)];
    const float now = GetMusicTimePlayed(song);
    played += static_cast<double>(now >= last ? now - last : now + GetMusicTimeLength(song) - last);
    last = now;
  };
  const std::vector<double> r = idleratios([&b] { bareframe(b); }, feeding);
  showoff(s);
  MediaPlayer::StopMusic();
  ismusicplaying = false;
  row("music playing at the prompt (see above: the device's thread left out)", r, "<= 0.15", 0.15);
  row("  (seconds of music the game decoded a second meanwhile)", {played / playing}, "report", 0);
  SetAudioStreamBufferSizeDefault(0);
  CloseAudioDevice();
  leftout.clear();
}

// ---- key to pixels ----

unsigned int seed = 12345;
unsigned int pick(unsigned int n) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 8) % n;
}

// Milliseconds from a key going down, at a random moment of a frame, to the end of the frame
// that shows it; `frame` runs one frame and says whether it showed the key.
std::vector<double> keytopixels(const std::function<void()>& idle,
                                const std::function<bool()>& frame) {
  std::vector<double> ms;
  for (int n = 0; n < 24; ++n) {
    for (unsigned int f = 0; f < 10 + pick(20); ++f) idle();
    std::this_thread::sleep_for(std::chrono::microseconds(pick(16667)));
    const double start = wallseconds();
    key(Key::letter, true);
    bool shown = false;
    for (int f = 0; f < 120 && !shown; ++f) shown = frame();
    if (shown) ms.push_back(1000.0 * (wallseconds() - start));
    key(Key::letter, false);
    for (int f = 0; f < 3; ++f) idle();
    key(Key::backspace, true);
    for (int f = 0; f < 3; ++f) idle();
    key(Key::backspace, false);
    for (int f = 0; f < 3; ++f) idle();
  }
  return ms;
}

void keyrows(unsigned long window) {
  if (!keysready(window)) {
    std::printf("key to pixels: not measured (no XTest on this display)\n");
    return;
  }
  Screen s = console(12);
  s.open.clear();
  BareFrame b = barefor(s);
  showon(s);
  Picture::framerate(60);
  Picture::forget();
  const std::vector<double> game = keytopixels(gameframe, [] {
    const std::size_t typed = linebuffer.size();
    gameframe();
    return linebuffer.size() > typed;
  });
  // The bare program types into the line it draws, read at the start of its frame.
  auto bare = [&b] {
    bool typed = false;
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) {
      b.open.push_back(static_cast<char>(c));
      typed = true;
    }
    if (IsKeyPressed(KEY_BACKSPACE) && !b.open.empty()) b.open.pop_back();
    bareframe(b);
    return typed;
  };
  const std::vector<double> other = keytopixels([&bare] { bare(); }, bare);
  Picture::framerate(0);
  linebuffer.clear();
  showoff(s);
  if (game.empty() || other.empty()) {
    std::printf("key to pixels: the keys did not arrive\n");
    return;
  }
  row("key to pixels, game (ms)", game, "", 0);
  row("key to pixels, bare raylib (ms)", other, "", 0);
  row("key to pixels, game minus bare, medians (ms)", {quantile(game, 0.5) - quantile(other, 0.5)},
      "<= 16.7", 1000.0 / 60);
}

// ---- printing ----

// The operating system's frame as it was before frames could draw nothing: everything drawn,
// every frame.
void everyframe() {
  Renderer::fitfont();
  BeginDrawing();
  ClearBackground(bgcolor);
  BeginMode2D(View::console(cam));
  Input::inputhandling();
  Renderer::renderer();
  EndMode2D();
  View::beginscreen();
  Renderer::overlay();
  View::endscreen();
  Renderer::notices();
  EndDrawing();
}

void printingrow(const fs::path& home) {
  {
    std::ofstream out(home / "tenthousand.txt");
    for (int i = 0; i < 10000; ++i) out << "line " << number(i) << " of the file, printed whole\n";
  }
  apprunning = ownershell;
  auto printing = [](bool now) {
    const double cpu = processcpu();
    for (int k = 0; k < 3; ++k) {
      reset();
      Input::execcmd("cat tenthousand.txt");
      if (now) {
        Game::frame();
      } else {
        everyframe();
      }
    }
    return processcpu() - cpu;
  };
  const auto turn = [&printing](bool now) {
    const double cpu = printing(now);
    return Turn{cpu, cpu};
  };
  const std::vector<double> ratios =
      sidebyside([&] { return turn(true); }, [&] { return turn(false); }, 9).cpu;
  reset();
  row("printing frame, cat of 10,000 lines, vs the frame drawn as before", ratios, "<= 1.05", 1.05);
}

}  // namespace

void idlefigures(const fs::path& home, const fs::path& homedir, unsigned long window) {
  heading("Idle: CPU a second vs bare raylib drawing the same screen every frame, 60 a second");
  Screen prompt = console(12);
  drawnframetimes.clear();
  row("idle at the prompt, cursor blinking, 10 s", idleratios(prompt), "<= 0.10", 0.10);
  row("  (GetFrameTime of the frames drawn meanwhile, ms)", drawnframetimes, "report", 0);
  currentscene = scenetitle;
  row("idle on the title", idleratios([] { baretitle(); }), "<= 0.10", 0.10);
  currentscene = sceneos;
  ConsoleRows pagelines;
  for (int i = 0; i < 10; ++i) pagelines.push_back(pageline(i));
  Screen page = app(ownerbrowser, pagelines);
  row("idle on a page (its cursor blinking under it)", idleratios(page), "<= 0.10", 0.10);
  ConsoleRows filelines;
  for (int i = 0; i < 10; ++i) filelines.push_back(consolerow(i));
  Screen editor = app(ownereditor, filelines);
  row("idle in the editor (its cursor blinking)", idleratios(editor), "<= 0.10", 0.10);
  fullscreenrow();
  musicrow(home);
  heading("Key to pixels: from a key going down to the end of the frame showing it");
  keyrows(window);
  heading("Printing: the frame that prints against the same frame drawn as before");
  printingrow(homedir);
}

}  // namespace bench
