#include "apps/SimpleEdit.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "console/Console.h"
#include "console/Reflow.h"
#include "console/Renderer.h"
#include "console/Typing.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
#include "raylib.h"
#include "speech/Speech.h"

namespace fs = std::filesystem;

namespace simpleedit {

namespace {

// How many rescue files of one name a folder may hold before the next rescue looks elsewhere.
constexpr int maxrescues = 100;

// The last Escape could not save; the next one in a row leaves without saving.
bool leaveunsaved = false;

// Any change to the text after a failed save means the next Escape tries to save again.
void editing() {
  leaveunsaved = false;
  notice.clear();
}

void enter();

// A pasted line break starts a new line as Enter does.
void typechars(const std::vector<int>& text) {
  for (const int c : text) {
    if (c == Typing::linebreak) {
      enter();
    } else if (c >= 32 && c <= 125) {
      // Only plain printable text up to '}' goes into a file; '~', tabs and the rest are dropped.
      linebuffer.push_back(static_cast<char>(c));
      Speech::typed(static_cast<char>(c));
    }
    editing();
  }
}

void backspace() {
  if (!linebuffer.empty()) {
    // A letter of several bytes in the file's own text goes whole, never leaving half of it.
    const std::size_t bytes = Reflow::lastcharbytes(linebuffer.data(), linebuffer.size());
    const std::string gone(linebuffer.end() - static_cast<std::ptrdiff_t>(bytes), linebuffer.end());
    Speech::erased(gone, linebuffer.size() == bytes);
    linebuffer.resize(linebuffer.size() - bytes);
  } else if (!editorbuff.empty()) {
    linebuffer.assign(editorbuff.back().begin(), editorbuff.back().end());
    // The line Backspace went back into is read, so the player knows where they are.
    Speech::interrupt(editorbuff.back());
    editorbuff.pop_back();
    if (currentline > 0) currentline--;
  }
}

void enter() {
  editorbuff.emplace_back(linebuffer.begin(), linebuffer.end());
  Speech::interrupt(editorbuff.back());
  linebuffer.clear();
  currentline++;
}

// The file as a player knows it: its place inside the game's folder ("apps/homedir/notes.txt"),
// not the whole path the screen shows.
std::string shortname(const std::string& path) {
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  if (ec) return path;
  const fs::path inside = fs::path(path).lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") return path;
  return inside.generic_string();
}

// Leaves for the shell with the message on its screen; the voice says `said`, a shorter
// form of it, when there is one.
void backtoshell(const std::string& message, const std::string& said = {}) {
  apprunning = ownershell;
  leaveunsaved = false;
  notice.clear();
  reset();
  Speech::answer();
  if (said.empty()) {
    Utils::PrintScreen({message});
  } else {
    {
      const Speech::Unsaid quiet;
      Utils::PrintScreen({message});
    }
    Speech::say(said);
  }
  currentline++;
}

void scroll() {
  const int last = static_cast<int>(editorbuff.size());
  if (IsKeyDown(KEY_UP) && currentline > 0) currentline--;
  if (IsKeyDown(KEY_DOWN) && currentline < last) currentline++;
  currentline = Renderer::wheelmove(currentline, last);
  Renderer::scrollto(currentline);
}

// What the player hears on opening: the file as they named it, how long it is and where typing
// goes on (the end of the last line).
void sayopened(const std::string& name) {
  Speech::silence();
  Speech::answer();
  const std::size_t count = editorbuff.size();
  // TRANSLATORS: spoken when the editor opens a file: %1$s is its name, %2$d how many lines
  // it has.
  Speech::say(trn("%1$s, %2$d line", "%1$s, %2$d lines", count, name, count));
  if (!editorbuff.empty()) Speech::say(editorbuff.back());
  Speech::say(count == 0 ? std::string(tr("typing starts line 1"))
                         : trf("typing adds a line after line %d", count));
  // TRANSLATORS: Backspace is the key.
  if (count > 0) Speech::say(tr("Backspace on an empty line goes back into the line above"));
}

}  // namespace

bool open(const fs::path& path) {
  // Something that exists but cannot be read as a file (a folder, a pipe, a file without read
  // permission) is refused before the editor takes over: saving on Escape would overwrite it
  // with an empty text.
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(path, ec));
  ConsoleRows lines;
  if (exists) {
    const FileIO::File in = FileIO::openread(path.string());
    if (!in) return false;
    if (FileIO::toolarge(in.get())) {
      Utils::PrintScreen({tr(FileIO::toolargeline)});
      return true;
    }
    // Line by line into the rows the editor shows: the file is held once, never whole as well.
    FileIO::LineReader reader(in.get());
    std::string line;
    while (reader.next(line)) lines.push_back(line);
    if (std::ferror(in.get()) != 0) return false;
  }

  // The renderer draws editorbuff where it stands, so it is not copied into the console.
  reset();
  apprunning = ownereditor;
  leaveunsaved = false;
  notice.clear();
  editorbuff = std::move(lines);
  currentline = 0;
  filename = path.string();
  sayopened(path.filename().string());
  return true;
}

void handleinput() {
  const Typing::Frame typing = Typing::take();
  typechars(typing.text);
  for (const int key : typing.keys) {
    if (key == KEY_BACKSPACE) {
      editing();
      backspace();
    } else if (key == KEY_ENTER) {
      editing();
      enter();
    } else if (key == KEY_ESCAPE) {
      if (close()) return;
    } else {
      currentline = Renderer::pagemove(currentline, key, static_cast<int>(editorbuff.size()));
    }
  }
  for (int n = 0; n < typing.repeats; ++n) {
    editing();
    backspace();
  }
  scroll();
}

bool close() {
  if (stf(filename)) {
    // TRANSLATORS: %s is the file's path.
    backtoshell(trf("saved %s\n", filename), trf("saved %s", shortname(filename)));
    return true;
  }
  if (leaveunsaved) {
    backtoshell(trf("couldnt save %s\n", filename));
    return true;
  }
  // The text stays where it is, so nothing the player typed is lost to a full or locked disk.
  leaveunsaved = true;
  notice = {trf("couldnt save %s", filename), tr("press escape again to leave without saving")};
  Speech::answer();
  for (const std::string& line : notice) Speech::say(line);
  return false;
}

std::string keep() {
  if (stf(filename)) return filename;
  const fs::path from(filename);
  std::error_code ec;
  const fs::path gamefolder = fs::current_path(ec);
  for (const fs::path& folder : {from.parent_path(), gamefolder}) {
    if (folder.empty()) continue;
    for (int n = 1; n <= maxrescues; ++n) {
      const std::string suffix = n == 1 ? ".rescued" : ".rescued." + std::to_string(n);
      const fs::path to = folder / (from.filename().string() + suffix);
      // Anything standing there, a dangling link included, is an earlier rescue or not ours.
      if (fs::exists(fs::symlink_status(to, ec))) continue;
      if (stf(to.string())) return to.string();
      // This folder takes no new file; the next one may.
      break;
    }
  }
  return {};
}

bool stf(const std::string& path) {
  return FileIO::writefile(path, [](std::FILE* out) {
    for (const std::string& text : editorbuff) {
      if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return false;
      if (std::fputc('\n', out) == EOF) return false;
    }
    if (linebuffer.empty()) return true;
    return std::fwrite(linebuffer.data(), 1, linebuffer.size(), out) == linebuffer.size();
  });
}

}  // namespace simpleedit
