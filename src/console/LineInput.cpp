#include "console/LineInput.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Reflow.h"
#include "console/Renderer.h"
#include "console/Typing.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "shell/Input.h"
#include "speech/Speech.h"

namespace Input {

namespace {

void printhelp() {
  // TRANSLATORS: what a line the shell does not know gets, row by row. clist, alist and
  // 'alist refresh' are commands and stay as they are.
  Utils::PrintScreen({tr("Unknown command use clist to list commands\n"), tr("or\n"),
                      tr("use alist to list installed apps\n"),
                      tr("if your app should be installed but it isnt then run 'alist refresh'\n"),
                      tr("or an error accured\n")});
}

void submit() {
  const std::string line(linebuffer.begin(), linebuffer.end());
  linebuffer.clear();
  stringbuffer.push_back(line);
  // The echo row counts like every row printing completes, so the typing row stays in view.
  currentline++;
  Speech::answer();
  bool handled = false;
  try {
    handled = Input::execcmd(line);
  } catch (const std::exception& e) {
    // A command's error must never end the game: show it like cat does, then the help.
    // TRANSLATORS: %s is the system's own message, in English.
    Utils::PrintScreen({trf("exception %s\n", e.what())});
  }
  if (!handled) printhelp();
  linebuffer.clear();
}

// A player who cannot see the view hears where a scrolling key left it: the top row it shows
// and that it is scrolled back, or that it is back at the prompt.
void sayscrolled(bool up) {
  // The renderer's view stops at the first row; asking for the rows settles scrollback there.
  const std::vector<std::string> rows = Renderer::screenrows();
  if (scrollback == 0 && up) {
    Speech::tell({tr("nothing to scroll back to")});
  } else if (scrollback == 0) {
    Speech::tell({tr("back at the prompt")});
  } else {
    Speech::tell({rows.empty() ? std::string() : rows.front(), tr("scrolled back")});
  }
}

// PgUp, PgDn, End and the wheel move the view over every screen row the console shows; the
// live end is where printing and typing happen. The renderer stops the view at the first row.
void scrollkeys(const std::vector<int>& keys) {
  const int page = Renderer::visiblerows();
  bool paged = false;
  bool up = false;
  for (const int key : keys) {
    if (key == KEY_PAGE_UP) scrollback += page;
    if (key == KEY_PAGE_DOWN) scrollback -= page;
    if (key == KEY_END) scrollback = 0;
    paged = paged || key == KEY_PAGE_UP || key == KEY_PAGE_DOWN || key == KEY_END;
    up = key == KEY_PAGE_UP;
  }
  const float wheel = GetMouseWheelMove();
  if (wheel > 0) scrollback += 3;
  if (wheel < 0) scrollback -= 3;
  scrollback = std::max(scrollback, 0);
  if (paged) sayscrolled(up);
}

void enter() {
  scrollback = 0;
  if (linebuffer.empty()) {
    stringbuffer.emplace_back();
    currentline++;
  } else {
    submit();
  }
}

}  // namespace

void inputhandling() {
  if (infected) return;
  const Typing::Frame typing = Typing::take();
  scrollkeys(typing.keys);
  // Every character of this frame is taken now, in order, before an Enter or Backspace of the
  // same frame. Only 32..255 fit the line's single bytes; anything else would arrive cut to its
  // low byte (a NUL, a line break). A pasted line break runs the line like Enter, and the rest
  // of the paste goes on the next one.
  for (const int codepoint : typing.text) {
    if (codepoint == Typing::linebreak) {
      enter();
      // A pasted command may hand the keyboard to an app or end the system: the rest is not
      // the prompt's to type.
      if (infected || apprunning != ownershell) return;
    } else if (codepoint >= 32 && codepoint <= 255) {
      linebuffer.push_back(static_cast<char>(codepoint));
      Speech::typed(static_cast<char>(codepoint));
    }
    scrollback = 0;
  }
  const auto count = [&typing](int key) {
    return static_cast<int>(std::count(typing.keys.begin(), typing.keys.end(), key));
  };
  if (count(KEY_ENTER) > 0) {
    enter();
  } else {
    const int erases = count(KEY_BACKSPACE) + typing.repeats;
    // A character of several bytes (printed text of a player's file still open) goes whole.
    for (int n = 0; n < erases && !linebuffer.empty(); ++n) {
      const std::size_t bytes = Reflow::lastcharbytes(linebuffer.data(), linebuffer.size());
      const std::string gone(linebuffer.end() - static_cast<std::ptrdiff_t>(bytes),
                             linebuffer.end());
      Speech::erased(gone, linebuffer.size() == bytes);
      linebuffer.resize(linebuffer.size() - bytes);
    }
  }
}

}  // namespace Input
