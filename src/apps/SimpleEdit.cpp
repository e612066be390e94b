#include "apps/SimpleEdit.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "console/Console.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "raylib.h"

namespace fs = std::filesystem;

namespace simpleedit {

namespace {

void typechars() {
  for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) {
    // Only plain printable text up to '}' goes into a file; '~', tabs and the rest are dropped.
    if (c >= 32 && c <= 125) linebuffer.push_back(static_cast<char>(c));
  }
}

void backspace() {
  if (!linebuffer.empty()) {
    linebuffer.pop_back();
  } else if (!editorbuff.empty()) {
    linebuffer.assign(editorbuff.back().begin(), editorbuff.back().end());
    editorbuff.pop_back();
    if (currentline > 0) currentline--;
  }
}

void enter() {
  editorbuff.emplace_back(linebuffer.begin(), linebuffer.end());
  linebuffer.clear();
  currentline++;
}

void saveandclose() {
  const bool saved = stf(filename);
  apprunning = ownershell;
  reset();
  Utils::PrintScreen({(saved ? "saved " : "couldnt save ") + filename + "\n"});
  currentline++;
}

void scroll() {
  if (IsKeyDown(KEY_UP) && currentline > 0) currentline--;
  if (IsKeyDown(KEY_DOWN) && currentline < static_cast<int>(editorbuff.size())) currentline++;
  Renderer::scrollto(currentline);
}

}  // namespace

void open(const fs::path& path) {
  reset();
  apprunning = ownereditor;
  editorbuff.clear();
  currentline = 0;

  // Only a regular file is read; anything else that exists (a folder, a pipe that would block)
  // opens an empty editor. The renderer draws editorbuff where it stands, so it is not copied
  // into the console.
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    while (std::getline(in, text)) editorbuff.push_back(text);
  }
  filename = path.string();
}

void handleinput() {
  typechars();
  for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) {
    if (key == KEY_BACKSPACE) {
      backspace();
    } else if (key == KEY_ENTER) {
      enter();
    } else if (key == KEY_ESCAPE) {
      saveandclose();
      return;
    }
  }
  scroll();
}

bool stf(const std::string& path) {
  // Writing into a pipe would wait for a reader for ever; only files (new or regular) are saved.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return false;
  for (const std::string& text : editorbuff) out << text << '\n';
  out.write(linebuffer.data(), static_cast<std::streamsize>(linebuffer.size()));
  out.close();
  return !out.fail();
}

}  // namespace simpleedit
