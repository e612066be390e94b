/*
 * Routes one command line to its command and returns that command's result. Checks run in a fixed
 * order: comment lines, then exit, then whole-line commands matched case-insensitively, then the
 * lower-cased first word. A line matching none of these is tried as an installed app's file name.
 */
#include "shell/Input.h"

#include "apps/Browser.h"
#include "apps/MediaPlayer.h"
#include "core/StaticVars.h"
#include "lang/Language.h"
#include "shell/Apps.h"
#include "shell/BuiltinCommands.h"
#include "shell/FileCommands.h"
#include "shell/Manual.h"
#include "shell/Text.h"

namespace Input {

namespace {

bool wholeline(const std::string& folded, const char* word) { return folded == word; }

// Step 8 hands "alist <anything but refresh>" on to the app lookup.
bool alisttakes(const std::string& line) {
  const auto word = Utils::secondword(line);
  return !word || Utils::tolowercasestring(*word) == "refresh";
}

}  // namespace

bool execcmd(const std::string& line) {
  // A line starting with "--" runs nothing, yet counts as handled.
  if (line.rfind("--", 0) == 0) return true;

  const std::string folded = Utils::tolowercasestring(line);
  if (wholeline(folded, "exit")) return Commands::exitgame();
  // Any other command between two exits makes the second one try to save again.
  exitunsaved = false;
  if (wholeline(folded, "ls")) return Commands::list();
  if (wholeline(folded, "clear")) return Commands::clear();
  if (wholeline(folded, "clist")) return Commands::clist();
  if (wholeline(folded, "debug")) return Commands::toggledebug();

  // The line is split on single spaces, so a leading space gives an empty first word and the line
  // falls through to the app lookup.
  const std::string first = Utils::tolowercasestring(Utils::split(line, " ")[0]);
  if (first == "man") return Commands::man(line);
  if (first == "alist" && alisttakes(line)) return Commands::alist(line);
  if (first == "ee") return Commands::ee(line);
  if (first == "browser") return browser::command(line);
  if (first == "color") return Commands::color(line);
  if (first == "bcolor") return Commands::bcolor(line);
  if (first == "del") return Commands::del(line);
  if (first == "cat") return Commands::cat(line);
  if (first == "mediaplayer") return MediaPlayer::command(line);
  if (first == "speech") return Commands::speech(line);
  if (first == "language") return Commands::language(line);

  // This gets the whole unfolded line, so it starts an app only when the line equals the app's
  // file name exactly, case included.
  return Commands::runapp(line);
}

}  // namespace Input
