#include "speech/Speech.h"

#include <array>
#include <cstdint>
#include <deque>
#include <utility>

#include "console/Console.h"
#include "console/ConsoleRows.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "raylib.h"

namespace Speech {

namespace {

// Texts handed to the voice ahead of what it is saying: enough that it never waits on a frame,
// few enough that Ctrl or a typed key stops it at once and a long listing never piles up in the
// speech system.
constexpr int readahead = 2;
// Texts waiting here (a run of rows counts once); the oldest go first when more arrive.
constexpr std::size_t maxwaiting = 256;
// Rows of one answer that F2 can say again.
constexpr std::size_t maxanswer = 200;
// A second F2 within this many seconds goes one answer further back.
constexpr double repeatwindow = 1.0;
// A voice that went away is looked for again at the next answer once this many seconds have
// passed since it went or was last looked for (the player's `speech on` looks at once).
constexpr double retrywait = 3.0;

// A text waiting to be said: its own words, or a run of rows of a list the screen shows, read
// when the voice gets to them so a long listing is never copied.
struct Waiting {
  std::string text;
  const ConsoleRows* rows = nullptr;
  std::size_t from = 0, to = 0;
  std::uint64_t epoch = 0;
};

struct State {
  std::unique_ptr<SpeechBackend> backend;
  bool forced = false;       // on for this run (--speech, a screen reader)
  bool told = false;         // the player was told the voice is missing (and it has not come back)
  bool started = false;      // the back end was asked to start
  bool readerwatch = false;  // the system's screen-reader answer is still awaited
  double retried = 0;        // when the missing voice was found gone or last looked for
  std::uint64_t epoch = 0;   // goes up whenever the console's rows are emptied or replaced
  std::deque<Waiting> waiting;
  // The current answer and the one before it, as F2 says them again.
  std::array<std::vector<std::string>, 2> answers;
  bool answeropen = false;
  double lastrepeat = -10;
  int repeatdepth = 0;
};

State& state() {
  static State s;
  return s;
}

// Whether anything reaches the back end: speech is on, or the back end keeps a copy anyway.
bool fed() {
  const State& s = state();
  if (!s.backend) return false;
  return (on() && s.backend->state() != SpeechBackend::State::unavailable) ||
         s.backend->alwaysfed();
}

void remember(const std::string& text) {
  State& s = state();
  if (!s.answeropen) {
    s.answers[1] = std::move(s.answers[0]);
    s.answers[0].clear();
    s.answeropen = true;
  }
  if (s.answers[0].size() < maxanswer) s.answers[0].push_back(text);
}

void push(Waiting w) {
  State& s = state();
  if (s.waiting.size() >= maxwaiting) s.waiting.pop_front();
  s.waiting.push_back(std::move(w));
}

// The next text of the queue, or false when nothing is left to say.
bool next(std::string& text) {
  State& s = state();
  while (!s.waiting.empty()) {
    Waiting& w = s.waiting.front();
    if (w.rows == nullptr) {
      text = std::move(w.text);
      s.waiting.pop_front();
      return true;
    }
    if (w.epoch != s.epoch || w.from >= w.to || w.to > w.rows->size()) {
      s.waiting.pop_front();
      continue;
    }
    text = (*w.rows)[w.from++];
    if (w.from >= w.to) s.waiting.pop_front();
    return true;
  }
  return false;
}

// Only what a voice can say: a page line's newline and blank rows are left out.
std::string spoken(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void feed() {
  State& s = state();
  if (!s.backend || s.backend->state() != SpeechBackend::State::ready) return;
  std::string text;
  while (!s.waiting.empty() && s.backend->inflight() < readahead && next(text)) {
    text = spoken(std::move(text));
    if (!blank(text)) s.backend->queue(text);
  }
}

void ensurestarted() {
  State& s = state();
  if (s.started || !s.backend) return;
  if (!on() && !s.backend->alwaysfed()) return;
  s.started = true;
  s.backend->start();
}

// The voice could not start or went away: the player hears of it once, on the console, and the
// game goes on; when it is back (looked for again, or a late answer) speech goes on too.
void watchvoice() {
  State& s = state();
  if (!s.backend || !on() || !s.started) return;
  const SpeechBackend::State now = s.backend->state();
  if (now == SpeechBackend::State::ready) s.told = false;
  if (now != SpeechBackend::State::unavailable) return;
  s.waiting.clear();
  if (s.told) return;
  s.told = true;
  s.retried = GetTime();
  const std::string line = "speech is not available\n";
  if (currentscene == scenetitle) {
    bootnotes.push_back(line);
  } else {
    Utils::PrintScreen({line});
  }
}

// Asks the back end to connect again when the voice is missing.
void lookagain() {
  State& s = state();
  if (!s.backend || !s.started) return;
  if (s.backend->state() != SpeechBackend::State::unavailable) return;
  s.retried = GetTime();
  s.backend->start();
}

// The system's screen reader may answer a while after start-up: speech turns on when it does,
// unless the player has chosen in between, and begins with what the screen shows by then.
void watchreader() {
  State& s = state();
  if (!s.readerwatch || !s.backend) return;
  if (!s.backend->screenreader()) return;
  s.readerwatch = false;
  const bool wason = on();
  s.forced = true;
  ensurestarted();
  s.backend->voiced(on());
  if (wason) return;
  answer();
  for (const std::string& line : Game::screenlines()) say(line);
}

// Cuts off what is being said and what waits, and says lines instead.
void sayinstead(const std::vector<std::string>& lines) {
  State& s = state();
  s.waiting.clear();
  s.backend->cancel();
  for (const std::string& text : lines) push(Waiting{text});
}

void repeat() {
  State& s = state();
  const double now = GetTime();
  s.repeatdepth = (now - s.lastrepeat <= repeatwindow && s.repeatdepth == 0) ? 1 : 0;
  s.lastrepeat = now;
  sayinstead(s.answers[static_cast<std::size_t>(s.repeatdepth)]);
}

void readscreen() { sayinstead(Game::screenlines()); }

}  // namespace

void install(std::unique_ptr<SpeechBackend> backend) {
  State& s = state();
  s = State{};
  s.backend = std::move(backend);
}

void startup(bool commandline) {
  State& s = state();
  s.forced = commandline;
  // Asked now and answered when the system gets to it; the first frame never waits for it.
  s.readerwatch = !commandline && s.backend != nullptr;
  watchreader();
  ensurestarted();
  if (s.backend) s.backend->voiced(on());
}

bool on() { return speech || state().forced; }

bool speaking() {
  const State& s = state();
  return on() && s.backend && s.backend->state() == SpeechBackend::State::ready;
}

void set(bool wanted) {
  State& s = state();
  speech = wanted;
  s.readerwatch = false;  // the player's choice outweighs a late answer
  if (!wanted) {
    s.forced = false;
    silence();
  }
  // A fresh start: whether the voice is there is told again.
  s.told = false;
  if (s.backend) s.backend->voiced(on());
  if (wanted) lookagain();
  ensurestarted();
}

void frame() {
  watchreader();
  watchvoice();
  if (!fed()) return;
  if (IsKeyPressed(KEY_LEFT_CONTROL) || IsKeyPressed(KEY_RIGHT_CONTROL)) silence();
  if (IsKeyPressed(KEY_F2)) repeat();
  if (IsKeyPressed(KEY_F3)) readscreen();
  feed();
}

void answer() {
  State& s = state();
  s.answeropen = false;
  if (on() && s.told && GetTime() - s.retried >= retrywait) lookagain();
}

void say(const std::string& text) {
  if (!fed()) return;
  remember(text);
  push(Waiting{text});
}

void sayrows(const ConsoleRows& rows, std::size_t from, std::size_t to) {
  if (!fed()) return;
  State& s = state();
  for (std::size_t i = from; i < to && i < rows.size(); ++i) {
    if (s.answeropen && s.answers[0].size() >= maxanswer) break;
    remember(rows[i]);
  }
  if (!s.waiting.empty()) {
    Waiting& last = s.waiting.back();
    if (last.rows == &rows && last.epoch == s.epoch && last.to == from) {
      last.to = to;
      return;
    }
  }
  push(Waiting{"", &rows, from, to, s.epoch});
}

void interrupt(const std::string& text) {
  if (!fed()) return;
  State& s = state();
  s.waiting.clear();
  const std::string words = spoken(text);
  if (s.backend->state() != SpeechBackend::State::ready) return;
  if (blank(words)) {
    s.backend->cancel();
  } else {
    s.backend->speak(words);
  }
}

void silence() {
  State& s = state();
  s.waiting.clear();
  if (s.backend && s.backend->state() == SpeechBackend::State::ready) s.backend->cancel();
}

void printed(std::size_t row) {
  if (!fed()) return;
  sayrows(stringbuffer, row, row + 1);
}

void cleared() { ++state().epoch; }

void typed(char c) {
  if (!fed()) return;
  if (keys()) {
    interrupt(keyname(c));
  } else {
    silence();
  }
}

// A removed character is said as a typed one is.
void erased(char c) { typed(c); }

bool keys() { return speechkeys; }

void setkeys(bool echo) { speechkeys = echo; }

std::string keyname(char c) {
  if (c == ' ') return "space";
  return std::string(1, c);
}

}  // namespace Speech
