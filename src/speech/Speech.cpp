#include "speech/Speech.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <utility>

#include "console/Console.h"
#include "console/ConsoleRows.h"
#include "console/Reflow.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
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
// A spelling is its text, handed on one letter at a time from `from`.
struct Waiting {
  std::string text;
  const ConsoleRows* rows = nullptr;
  std::size_t from = 0, to = 0;
  std::uint64_t epoch = 0;
  bool spelling = false;
  bool aside = false;  // words about the game, not a line of it: F4 never spells them
};

Waiting aside(const std::string& words) {
  Waiting w{words};
  w.aside = true;
  return w;
}

// What a key or a spelled character is called, and a row of it ("line of hashes"), in English.
struct Named {
  char c;
  const char* one;
  const char* many;
};
constexpr Named names[] = {
    // TRANSLATORS: the names of keys and characters, as a voice spells them, one and many.
    {' ', N_("space"), N_("spaces")},
    {'.', N_("dot"), N_("dots")},
    {'-', N_("dash"), N_("dashes")},
    {'/', N_("slash"), N_("slashes")},
    {'\\', N_("backslash"), N_("backslashes")},
    {',', N_("comma"), N_("commas")},
    {':', N_("colon"), N_("colons")},
    {';', N_("semicolon"), N_("semicolons")},
    {'!', N_("exclamation mark"), N_("exclamation marks")},
    {'?', N_("question mark"), N_("question marks")},
    {'\'', N_("apostrophe"), N_("apostrophes")},
    {'"', N_("quote"), N_("quotes")},
    {'`', N_("backtick"), N_("backticks")},
    {'(', N_("left paren"), N_("left parens")},
    {')', N_("right paren"), N_("right parens")},
    {'[', N_("left bracket"), N_("left brackets")},
    {']', N_("right bracket"), N_("right brackets")},
    {'{', N_("left brace"), N_("left braces")},
    {'}', N_("right brace"), N_("right braces")},
    {'<', N_("less than"), N_("less than signs")},
    {'>', N_("greater than"), N_("greater than signs")},
    {'=', N_("equals"), N_("equals signs")},
    {'+', N_("plus"), N_("plus signs")},
    {'*', N_("star"), N_("stars")},
    {'&', N_("ampersand"), N_("ampersands")},
    {'%', N_("percent"), N_("percent signs")},
    {'$', N_("dollar"), N_("dollar signs")},
    {'#', N_("hash"), N_("hashes")},
    {'@', N_("at"), N_("at signs")},
    {'^', N_("caret"), N_("carets")},
    {'_', N_("underscore"), N_("underscores")},
    {'~', N_("tilde"), N_("tildes")},
    {'|', N_("bar"), N_("bars")},
    {'\t', N_("tab"), N_("tabs")},
};

const Named* named(char c) {
  for (const Named& n : names) {
    if (n.c == c) return &n;
  }
  return nullptr;
}

// Said once per run when speech starts: the keys a player needs to know are there.
const char* const keyhelp =
    // TRANSLATORS: F2, F3, F4 and Ctrl are keys; "speech keys off" is a command.
    N_("F2 repeats, F3 reads the screen, F4 spells, Ctrl silences, speech keys off stops the echo "
       "of typed keys");

struct State {
  std::unique_ptr<SpeechBackend> backend;
  bool forced = false;  // on for this run (--speech, a screen reader)
  bool told = false;    // the player was told the voice is missing (and it has not come back)
  std::string language = "en";  // the game's language, as the voice was told
  std::string toldlanguage;     // the language the player was told has no voice here
  bool started = false;         // the back end was asked to start
  bool readerwatch = false;     // the system's screen-reader answer is still awaited
  double retried = 0;           // when the missing voice was found gone or last looked for
  std::uint64_t epoch = 0;      // goes up whenever the console's rows are emptied or replaced
  std::deque<Waiting> waiting;
  // The current answer and the one before it, as F2 says them again.
  std::array<std::vector<std::string>, 2> answers;
  bool answeropen = false;
  double lastrepeat = -10;
  int repeatdepth = 0;
  std::string lastsaid;  // the last line handed to the voice, as F4 spells it
  bool greeted = false;
  int unsaid = 0;  // Unsaid objects alive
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

// The next text of the queue, or false when nothing is left to say; letter tells a spelled
// character or words about the game from a line.
bool next(std::string& text, bool& letter) {
  State& s = state();
  letter = false;
  while (!s.waiting.empty()) {
    Waiting& w = s.waiting.front();
    if (w.aside) {
      letter = true;
      text = std::move(w.text);
      s.waiting.pop_front();
      return true;
    }
    if (w.spelling) {
      letter = true;
      // A letter of another alphabet is said as itself, whole; a stray byte is read as Latin-1.
      int bytes = 1;
      const auto* at = reinterpret_cast<const unsigned char*>(w.text.c_str()) + w.from;
      if (*at >= 0x80 && Reflow::nextcodepoint(at, bytes) != '?' && bytes > 1) {
        text = w.text.substr(w.from, static_cast<std::size_t>(bytes));
      } else {
        bytes = 1;
        text = keyname(w.text[w.from]);
      }
      w.from += static_cast<std::size_t>(bytes);
      if (w.from >= w.text.size()) s.waiting.pop_front();
      return true;
    }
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
std::string stripped(std::string text) {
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
  bool letter = false;
  while (!s.waiting.empty() && s.backend->inflight() < readahead && next(text, letter)) {
    if (letter) {
      s.backend->queue(text);
      continue;
    }
    text = stripped(std::move(text));
    if (blank(text)) continue;
    s.backend->queue(spoken(text));
    s.lastsaid = std::move(text);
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
  if (now == SpeechBackend::State::ready && s.toldlanguage != s.language &&
      s.backend->languagemissing()) {
    s.toldlanguage = s.language;
    const std::string line =
        // TRANSLATORS: %s is the name of your language, as the language command shows it.
        trf("no voice here speaks %s: speech goes on in the voice there is\n", tr("English"));
    if (currentscene == scenetitle) {
      bootnotes.push_back(line);
    } else {
      Utils::PrintScreen({line});
    }
  }
  if (now != SpeechBackend::State::unavailable) return;
  s.waiting.clear();
  if (s.told) return;
  s.told = true;
  s.retried = GetTime();
  const char* const line = N_("speech is not available\n");
  if (currentscene == scenetitle) {
    bootnotes.emplace_back(line);
  } else {
    Utils::PrintScreen({tr(line)});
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
  greet();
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

void readscreen() {
  std::vector<std::string> lines = Game::screenlines();
  if (std::all_of(lines.begin(), lines.end(), blank)) {
    const bool prompt = currentscene == sceneos && apprunning == ownershell;
    lines = {prompt ? tr("empty screen, at the prompt") : tr("empty screen")};
  }
  sayinstead(lines);
}

// What F4 spells: in the editor the line being typed, or the line above when it is empty;
// elsewhere the last line said.
std::string spelltarget() {
  if (currentscene == sceneos && apprunning == ownereditor) {
    if (!linebuffer.empty()) return std::string(linebuffer.begin(), linebuffer.end());
    return simpleedit::editorbuff.empty() ? std::string() : simpleedit::editorbuff.back();
  }
  return state().lastsaid;
}

// A key's own name, said at once; it is never what F4 spells.
void echo(const std::string& name) {
  State& s = state();
  s.waiting.clear();
  if (s.backend->state() == SpeechBackend::State::ready) s.backend->speak(name);
}

}  // namespace

void install(std::unique_ptr<SpeechBackend> backend) {
  State& s = state();
  s = State{};
  s.backend = std::move(backend);
}

void language(const std::string& code) {
  State& s = state();
  if (code == s.language) return;
  s.language = code;
  if (s.backend) s.backend->language(code);
}

const std::string& languagecode() { return state().language; }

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
  const bool wasspeaking = speaking();
  speech = wanted;
  s.readerwatch = false;  // the player's choice outweighs a late answer
  if (!wanted) {
    s.forced = false;
    silence();
    // Said before the voice goes quiet, so the player knows the silence is theirs.
    if (wasspeaking) s.backend->speak(tr("speech off"));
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
  if (IsKeyPressed(KEY_F4)) spell(spelltarget());
  feed();
}

void answer() {
  State& s = state();
  s.answeropen = false;
  if (fed()) s.backend->answerbegins();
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
  const std::string words = stripped(text);
  if (s.backend->state() != SpeechBackend::State::ready) return;
  // A line moved to that holds nothing is still a line: the player hears that it is empty.
  if (blank(words)) {
    // TRANSLATORS: spoken for an empty line.
    s.backend->speak(tr("blank"));
  } else {
    s.backend->speak(spoken(words));
    s.lastsaid = words;
  }
}

void tell(const std::vector<std::string>& words) {
  if (!fed()) return;
  State& s = state();
  s.waiting.clear();
  if (s.backend->state() == SpeechBackend::State::ready) s.backend->cancel();
  for (const std::string& text : words) {
    if (!blank(text)) push(aside(spoken(text)));
  }
}

void spell(const std::string& text) {
  if (!fed()) return;
  State& s = state();
  s.waiting.clear();
  if (s.backend->state() == SpeechBackend::State::ready) s.backend->cancel();
  // Copied once and handed on letter by letter, so a long line never holds up the frame.
  Waiting w;
  w.text = stripped(text);
  if (w.text.empty()) {
    push(aside(tr("blank")));
  } else {
    w.spelling = true;
    push(std::move(w));
  }
}

void greet() {
  State& s = state();
  if (s.greeted || !on() || !fed()) return;
  s.greeted = true;
  push(aside(tr(keyhelp)));
}

void silence() {
  State& s = state();
  s.waiting.clear();
  if (s.backend && s.backend->state() == SpeechBackend::State::ready) s.backend->cancel();
}

void printed(std::size_t row) {
  if (!fed() || state().unsaid > 0) return;
  sayrows(stringbuffer, row, row + 1);
}

void cleared() { ++state().epoch; }

void typed(char c) {
  // With speech off a screen reader echoes the keys itself; the web page's region, which is fed
  // even then, gets none.
  if (!fed() || !on()) return;
  if (keys()) {
    echo(keyname(c));
  } else {
    silence();
  }
}

// A removed character is said as a typed one is; a line left empty is said to be.
void erased(char c, bool emptied) {
  typed(c);
  if (fed() && on() && keys() && emptied) push(aside(tr("blank")));
}

void erased(const std::string& c, bool emptied) {
  if (c.size() == 1) {
    erased(c[0], emptied);
    return;
  }
  if (!fed() || !on()) return;
  if (keys()) {
    echo(c);
  } else {
    silence();
  }
  if (keys() && emptied) push(aside(tr("blank")));
}

Unsaid::Unsaid() { ++state().unsaid; }

Unsaid::~Unsaid() { --state().unsaid; }

bool keys() { return speechkeys; }

void setkeys(bool echo) { speechkeys = echo; }

std::string keyname(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') {
    // TRANSLATORS: how a voice spells a capital letter; %s is the letter.
    return trf("capital %s", std::string(1, static_cast<char>(u - 'A' + 'a')));
  }
  if (const Named* n = named(c)) return tr(n->one);
  // The line's single bytes above 127 are Latin-1; the voice takes UTF-8.
  if (u >= 0x80) {
    return {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
  }
  return std::string(1, c);
}

std::string spoken(const std::string& row) {
  std::string text = stripped(row);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return text;
  const std::size_t last = text.find_last_not_of(' ');
  const char c = text[first];
  const Named* n = named(c);
  if (n == nullptr || c == ' ' || last - first + 1 < 3) return text;
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] != c) return text;
  }
  // TRANSLATORS: a row made of one character only, as a voice says it ("line of hashes").
  return trf("line of %s", tr(n->many));
}

}  // namespace Speech
