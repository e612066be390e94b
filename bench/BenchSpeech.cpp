// Speech while printing: what handing every printed row to a voice adds to a frame.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "BenchKit.h"
#include "console/Console.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "speech/Speech.h"

namespace bench {

namespace {

// A voice that takes every text at once: all a printing frame hands over reaches it, the most
// the game can ever do for speech in one frame.
class Hush : public SpeechBackend {
 public:
  void start() override {}
  State state() override { return State::ready; }
  void queue(const std::string& /*text*/) override { ++taken; }
  void speak(const std::string& /*text*/) override { ++taken; }
  void cancel() override {}
  int inflight() override { return 0; }
  long taken = 0;
};

// A frame of the terminal while a command prints four rows every frame, speech on or off.
Turn printturn(bool on) {
  Speech::set(on);
  reset();
  currentline = 0;
  return frametime([] {
    Utils::PrintScreen({"a row of output from a command, printed in this frame\n",
                        "another row of the same answer, a little longer than the first\n",
                        "-rw- notes.txt  diary.txt  mail.txt  receipt.txt\n", "done\n"});
    Speech::frame();
    Game::osframe();
  });
}

// A voice as a real one is: what it was handed stays in flight, so the game hands on no more
// than its read-ahead.
class Busy : public Hush {
 public:
  void queue(const std::string& /*text*/) override { ++taken; }
  void cancel() override { taken = 0; }
  int inflight() override { return static_cast<int>(taken); }
};

// F4 on a very long line: the spelling is handed over as the voice gets to it, so the frame it
// is asked in costs what any other frame does.
void spellfigures() {
  apprunning = ownershell;
  Speech::install(std::make_unique<Busy>());
  Speech::startup(false);
  Speech::set(true);
  const std::string line(10000, 'k');
  const auto turn = [&line](bool spell) {
    reset();
    currentline = 0;
    Utils::PrintScreen({"a row of output\n"});
    return frametime([&line, spell] {
      if (spell) Speech::spell(line);
      Speech::frame();
      Game::osframe();
    });
  };
  row("F4 spelling a 10,000-character line vs a frame without it",
      sidebyside([&] { return turn(true); }, [&] { return turn(false); }), "<= 1.05", 1.05);
  Speech::set(false);
  Speech::install(nullptr);
  reset();
}

}  // namespace

void speechfigures() {
  heading(
      "Speech while printing 4 rows a frame (main-thread CPU per frame, on vs off; wall beside "
      "it)");
  apprunning = ownershell;
  Speech::install(std::make_unique<Hush>());
  Speech::startup(false);
  row("printing frame, speech on (a voice taking every text at once) vs off",
      sidebyside([] { return printturn(true); }, [] { return printturn(false); }), "<= 1.05", 1.05);

  // The real speech-dispatcher, where one answers (SPEECHD_ADDRESS or the session's own).
  std::unique_ptr<SpeechBackend> platform = Speech::platformbackend();
  SpeechBackend* voice = platform.get();
  Speech::install(std::move(platform));
  Speech::startup(false);
  Speech::set(true);
  for (int i = 0; i < 300 && voice->state() == SpeechBackend::State::starting; ++i) {
    WaitTime(0.01);
  }
  if (voice->state() == SpeechBackend::State::ready) {
    // A figure, not a target: the daemon and its voice run as processes of their own on the
    // same cores, so this ratio also holds their share of the machine; the game's own cost is
    // the row above.
    row("  (the same with the real speech-dispatcher, its processes on the same cores)",
        sidebyside([] { return printturn(true); }, [] { return printturn(false); }), "", 0);
  } else {
    std::printf("  (no speech-dispatcher answered: the row with the real voice is left out)\n");
  }
  Speech::set(false);
  Speech::install(nullptr);
  reset();
  spellfigures();
}

}  // namespace bench
