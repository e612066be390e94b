#pragma once
// Self-voicing: what the screen shows, spoken for a player who cannot see it. The game's scenes
// and apps call the functions of namespace Speech; one back end per platform does the talking
// (SpeechDispatcher.cpp on Linux, SpeechSapi.cpp on Windows, SpeechWeb.cpp in the browser),
// chosen by the build, and the unit tests install a recording one.
#include <memory>
#include <string>
#include <vector>

class ConsoleRows;

// A voice the game hands text to. Every call returns at once: a back end that talks to another
// process does so away from the frame.
class SpeechBackend {
 public:
  enum class State { starting, ready, unavailable };
  virtual ~SpeechBackend() = default;
  // Begins to connect to the system's speech; state() tells when it is there. Called again once
  // the state is unavailable, it tries again (the state is then starting until it knows).
  virtual void start() = 0;
  virtual State state() = 0;
  // Says text after whatever is still being said.
  virtual void queue(const std::string& text) = 0;
  // Stops what is being said and drops what waits, then says text.
  virtual void speak(const std::string& text) = 0;
  // Stops what is being said and drops what waits.
  virtual void cancel() = 0;
  // How many texts handed over have not been said to the end yet.
  virtual int inflight() = 0;
  // The system reports that a screen reader runs (the game then speaks by itself). The first
  // call asks; a back end that must ask another process does so away from the frame and answers
  // false until the answer has come.
  virtual bool screenreader() { return false; }
  // Is also handed everything while speech is off (the web page's live region is always kept);
  // voiced() tells it whether to speak aloud as well.
  virtual bool alwaysfed() const { return false; }
  virtual void voiced(bool /*on*/) {}
  // A new answer begins (a back end that keeps what it was handed keeps an answer whole).
  virtual void answerbegins() {}
  // The game's language changed ("de", "pt_BR", "en"): what is handed over from now on is in it,
  // and the voice should speak it.
  virtual void language(const std::string& /*code*/) {}
  // The system has no voice for the language last given (a back end that must ask another
  // process answers false until it knows).
  virtual bool languagemissing() { return false; }
};

namespace Speech {

// The back end of the platform this game was built for (defined by the one back-end unit the
// build links); nullptr where there is none.
std::unique_ptr<SpeechBackend> platformbackend();

// Hands the game its voice; nullptr takes it away (speech is then never available).
void install(std::unique_ptr<SpeechBackend> backend);

// Start-up: the command line's switch and the system's screen reader may turn speech on for
// this run, the save file's setting may have already.
void startup(bool commandline);
// Whether speech is on now (the saved setting, or turned on for this run).
bool on();
// Whether speech is on and its voice is there to say things.
bool speaking();
// Turns speech on or off as the player asks (on looks for a missing voice again); the setting
// is saved by the caller.
void set(bool wanted);

// Once a frame, before the scene runs: Ctrl, F2 and F3, and handing waiting text on.
void frame();

// A new answer begins (a command was entered, a page or the editor opened, a scene changed):
// what is queued after this is what F2 repeats. A voice that went away is looked for again
// here, a few seconds after it went.
void answer();
// Queues a line of the screen after what is already waiting.
void say(const std::string& text);
// Queues rows [from, to) of a list the screen shows, read out as the voice gets to them; they
// are dropped when the list is emptied or replaced (cleared()).
void sayrows(const ConsoleRows& rows, std::size_t from, std::size_t to);
// Cuts off what is being said and what waits, then says text at once.
void interrupt(const std::string& text);
// Cuts off everything.
void silence();
// Cuts off what is being said and says short words about what just changed (the view moved, a
// page closed, the text size); they are not an answer, so F2 still repeats the last one.
void tell(const std::vector<std::string>& words);
// Cuts off what is being said and spells text letter by letter (F4 does this for the last line
// said, or the editor's line). The letters are handed on as the voice gets to them.
void spell(const std::string& text);
// Says once per run which keys speech has, after what the screen shows first.
void greet();

// The console printed row i of stringbuffer.
void printed(std::size_t row);
// The console was emptied or an app replaced its rows: waiting rows of it are gone.
void cleared();
// The player typed c / Backspace removed c, leaving the line empty or not (echoed unless keys
// are off); any typing cuts off.
void typed(char c);
void erased(char c, bool emptied);
// The same for a character of several bytes (UTF-8) from a player's file.
void erased(const std::string& c, bool emptied);

// While one lives, rows the console prints are not said (the caller says them its own way).
class Unsaid {
 public:
  Unsaid();
  ~Unsaid();
  Unsaid(const Unsaid&) = delete;
  Unsaid& operator=(const Unsaid&) = delete;
};

// The game's language is code: the voice is told, and where the system has no voice for it the
// player is told once (on the console, or at boot from the title) while speech goes on in the
// voice there is.
void language(const std::string& code);
// The code last given to language(); "en" before.
const std::string& languagecode();

// Whether typed characters are echoed (speech keys on|off).
bool keys();
void setkeys(bool echo);

// What is said for one character, typed or spelled: letters and digits as themselves, capitals
// marked ("capital k"), the space and punctuation by name ("space", "dot", "dash").
std::string keyname(char c);
// What a voice says for a screen row: a row of one repeated symbol is described ("line of
// hashes") rather than read symbol by symbol; anything else as it is.
std::string spoken(const std::string& row);
}  // namespace Speech
