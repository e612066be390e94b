// Speech in the browser: everything the game would say is written into a visually hidden live
// region beside the canvas, which the player's own screen reader reads out; with speech on, the
// browser's speech synthesis says it too.
#include <emscripten.h>

#include <memory>
#include <string>

#include "speech/Speech.h"

namespace {

// The region and the canvas's label and role (so a screen reader hands keys to the game).
EM_JS(void, kelvora_speech_setup, (), {
  var canvas = document.getElementById("canvas");
  if (canvas) {
    canvas.setAttribute("role", "application");
    canvas.setAttribute("aria-label", "Kelvora");
  }
  if (document.getElementById("kelvora-speech")) return;
  var region = document.createElement("div");
  region.id = "kelvora-speech";
  region.setAttribute("aria-live", "polite");
  region.setAttribute("aria-atomic", "false");
  region.setAttribute("role", "log");
  region.style.cssText = "position:absolute;width:1px;height:1px;margin:-1px;padding:0;" +
                         "overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0;";
  if (canvas && canvas.parentNode) {
    canvas.parentNode.insertBefore(region, canvas.nextSibling);
  } else {
    document.body.appendChild(region);
  }
  Module.kelvoraSpeech = {written : [], speaking : 0, answerfirst : null, newanswer : false};
});

EM_JS(void, kelvora_speech_write, (const char* text, int voiced), {
  var words = UTF8ToString(text);
  var region = document.getElementById("kelvora-speech");
  var state = Module.kelvoraSpeech;
  if (region) {
    var line = document.createElement("div");
    line.textContent = words;
    region.appendChild(line);
    if (state.newanswer) {
      state.answerfirst = line;
      state.newanswer = false;
    }
    // Only the latest lines are kept, the region being for hearing, not for reading back; but the
    // current answer stays whole however long it is, so a screen reader can still get to it.
    while (region.childNodes.length > 40 && region.firstChild != state.answerfirst) {
      region.removeChild(region.firstChild);
    }
  }
  state.written.push(Date.now());
  if (voiced && window.speechSynthesis) {
    var u = new SpeechSynthesisUtterance(words);
    if (state.lang) u.lang = state.lang;
    state.speaking++;
    u.onend = u.onerror = function() { state.speaking = Math.max(0, state.speaking - 1); };
    window.speechSynthesis.speak(u);
  }
});

// Cleared, so the same words written again are announced again.
EM_JS(void, kelvora_speech_cancel, (), {
  var region = document.getElementById("kelvora-speech");
  if (region) region.textContent = "";
  Module.kelvoraSpeech.written = [];
  Module.kelvoraSpeech.speaking = 0;
  Module.kelvoraSpeech.answerfirst = null;
  if (window.speechSynthesis) window.speechSynthesis.cancel();
});

// A new answer begins: its first line is where keeping the region short stops.
EM_JS(void, kelvora_speech_answer, (), {
  Module.kelvoraSpeech.answerfirst = null;
  Module.kelvoraSpeech.newanswer = true;
});

// Lines written in the last quarter second, or the utterances still to be spoken: the region is
// fed at a pace a screen reader can follow.
EM_JS(int, kelvora_speech_inflight, (), {
  var state = Module.kelvoraSpeech;
  var now = Date.now();
  state.written = state.written.filter(function(t) { return now - t < 250; });
  return Math.max(state.written.length, state.speaking);
});

// The game's language ("pt-BR"): the page, the region and the voice's utterances are in it.
// Returns 0 when the browser lists voices and none speaks it.
EM_JS(int, kelvora_speech_language, (const char* code), {
  var lang = UTF8ToString(code);
  document.documentElement.lang = lang;
  var region = document.getElementById("kelvora-speech");
  if (region) region.lang = lang;
  if (Module.kelvoraSpeech) Module.kelvoraSpeech.lang = lang;
  if (!window.speechSynthesis) return 1;
  var voices = window.speechSynthesis.getVoices();
  if (!voices.length) return 1;
  var base = lang.split("-")[0].toLowerCase();
  return voices.some(function(v) {
    return (v.lang || "").replace("_", "-").toLowerCase().split("-")[0] == base;
  })
             ? 1
             : 0;
});

class Web : public SpeechBackend {
 public:
  void start() override {
    if (started) return;
    started = true;
    kelvora_speech_setup();
    if (lang != "en") missing = kelvora_speech_language(lang.c_str()) == 0;
  }
  State state() override { return started ? State::ready : State::starting; }
  void queue(const std::string& text) override {
    if (started) kelvora_speech_write(text.c_str(), aloud ? 1 : 0);
  }
  void speak(const std::string& text) override {
    cancel();
    queue(text);
  }
  void cancel() override {
    if (started) kelvora_speech_cancel();
  }
  int inflight() override { return started ? kelvora_speech_inflight() : 0; }
  void answerbegins() override {
    if (started) kelvora_speech_answer();
  }
  bool alwaysfed() const override { return true; }
  void voiced(bool on) override { aloud = on; }
  void language(const std::string& code) override {
    lang = code;
    for (char& c : lang) {
      if (c == '_') c = '-';
    }
    if (started) missing = kelvora_speech_language(lang.c_str()) == 0;
  }
  bool languagemissing() override { return missing && aloud; }

 private:
  bool started = false;
  bool aloud = false;
  bool missing = false;
  std::string lang = "en";
};

}  // namespace

namespace Speech {
std::unique_ptr<SpeechBackend> platformbackend() { return std::make_unique<Web>(); }
}  // namespace Speech
