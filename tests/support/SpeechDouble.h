#pragma once
// The speech test double: a voice that records what the game hands it, in order. It is
// installed by every test's fresh game; speech itself stays off until a test turns it on.
#include <string>
#include <vector>

#include "speech/Speech.h"

namespace fake {

class Voice : public SpeechBackend {
 public:
  void start() override;
  State state() override { return current; }
  void queue(const std::string& text) override;
  void speak(const std::string& text) override;
  void cancel() override;
  int inflight() override;
  bool screenreader() override { return readerrunning; }
  bool alwaysfed() const override { return mirror; }
  void voiced(bool on) override { aloud = on; }

  // What the voice was told, in order: "text" for a queued text, "!text" for an interrupting
  // one, "#" for a cancel.
  std::vector<std::string> log;
  // The queued and interrupting texts alone, in order.
  std::vector<std::string> said() const;
  // Texts handed over that the voice has not finished; finishing takes them off.
  int unfinished = 0;
  // When true every text is finished at once, so nothing ever waits.
  bool instant = true;
  State current = State::ready;
  // What start() turns the state into (ready, or unavailable for a machine without speech).
  State afterstart = State::ready;
  bool started = false;
  bool readerrunning = false;
  bool mirror = false;
  bool aloud = false;
};

// The voice of the current test's game.
Voice& voice();
// A fresh voice for a fresh game.
void installvoice();

}  // namespace fake
