/*
 * A fake speech backend that appends each text it is handed to log and counts unfinished texts
 * unless instant is set. installvoice hands a fresh Voice to Speech and keeps a raw pointer so
 * that voice() can reach it afterwards.
 */
#include "SpeechDouble.h"

#include <gtest/gtest.h>

#include <memory>

namespace fake {

namespace {
// A borrowed pointer: Speech owns the voice once it is moved in, so voice() only works after
// installvoice and while that voice stays installed.
Voice* installed = nullptr;
}  // namespace

void Voice::start() {
  started = true;
  current = afterstart;
}

namespace {
// A voice says nothing for a text of no words, so handing one over is always a fault.
void checkwords(const std::string& text) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    ADD_FAILURE() << "a text without words was handed to the voice";
  }
}
}  // namespace

void Voice::queue(const std::string& text) {
  checkwords(text);
  log.push_back(text);
  if (!instant) ++unfinished;
}

void Voice::speak(const std::string& text) {
  checkwords(text);
  log.push_back("!" + text);
  // An interrupting text replaces whatever was pending, so the count becomes one rather than
  // growing by one.
  unfinished = instant ? 0 : 1;
}

void Voice::cancel() {
  log.push_back("#");
  unfinished = 0;
}

int Voice::inflight() { return instant ? 0 : unfinished; }

std::vector<std::string> Voice::said() const {
  std::vector<std::string> texts;
  for (const std::string& entry : log) {
    if (entry == "#") continue;
    texts.push_back(entry[0] == '!' ? entry.substr(1) : entry);
  }
  return texts;
}

Voice& voice() { return *installed; }

void installvoice() {
  auto v = std::make_unique<Voice>();
  v->current = SpeechBackend::State::starting;
  installed = v.get();
  Speech::install(std::move(v));
}

}  // namespace fake
