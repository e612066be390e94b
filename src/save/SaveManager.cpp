#include "save/SaveManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "core/Consts.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "platform/FileIO.h"
#include "platform/Platform.h"
#include "raylib.h"

namespace SaveSystem {

namespace {

void addcolor(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* root, const char* name, Color c) {
  tinyxml2::XMLElement* e = doc.NewElement(name);
  e->SetAttribute("r", static_cast<int>(c.r));
  e->SetAttribute("g", static_cast<int>(c.g));
  e->SetAttribute("b", static_cast<int>(c.b));
  e->SetAttribute("a", static_cast<int>(c.a));
  root->InsertEndChild(e);
}

void addswitch(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* root, const char* name, bool on) {
  tinyxml2::XMLElement* e = doc.NewElement(name);
  e->SetAttribute("value", on);
  root->InsertEndChild(e);
}

void build(tinyxml2::XMLDocument& doc) {
  tinyxml2::XMLElement* root = doc.NewElement("SaveData");
  doc.InsertFirstChild(root);
  addcolor(doc, root, "bgcolor", bgcolor);
  addcolor(doc, root, "color", textcolor);
  addswitch(doc, root, "debug", debug);
  addswitch(doc, root, "fullscreen", fullscreen);
  // A web page's picture may be smaller than any window (a phone's is 320 CSS pixels wide): the
  // size written is one a load takes.
  tinyxml2::XMLElement* size = doc.NewElement("windowsize");
  size->SetAttribute("X", std::clamp(WindowSize.width, minwindowsize.width, maxwindowside));
  size->SetAttribute("Y", std::clamp(WindowSize.height, minwindowsize.height, maxwindowside));
  root->InsertEndChild(size);
  tinyxml2::XMLElement* progress = doc.NewElement("progress");
  progress->SetAttribute("p", static_cast<int>(webprogress));
  root->InsertEndChild(progress);
  tinyxml2::XMLElement* scale = doc.NewElement("textscale");
  scale->SetAttribute("value", static_cast<int>(textscale));
  root->InsertEndChild(scale);
  tinyxml2::XMLElement* voice = doc.NewElement("speech");
  voice->SetAttribute("value", speech);
  voice->SetAttribute("keys", speechkeys);
  root->InsertEndChild(voice);
  // Only a language the player chose is kept; without one the system's is followed.
  if (!Language::setting.empty()) {
    tinyxml2::XMLElement* language = doc.NewElement("language");
    language->SetAttribute("value", Language::setting.c_str());
    root->InsertEndChild(language);
  }
}

int intattribute(const tinyxml2::XMLElement* e, const char* name) {
  int value = 0;
  e->QueryIntAttribute(name, &value);
  return value;
}

bool boolattribute(const tinyxml2::XMLElement* e, const char* name) {
  bool value = false;
  e->QueryBoolAttribute(name, &value);
  return value;
}

// A channel keeps the low 8 bits of whatever integer the file holds.
unsigned char channel(const tinyxml2::XMLElement* e, const char* name) {
  return static_cast<unsigned char>(static_cast<unsigned int>(intattribute(e, name)) & 0xFFu);
}

Color readcolor(const tinyxml2::XMLElement* e) {
  return Color{channel(e, "r"), channel(e, "g"), channel(e, "b"), channel(e, "a")};
}

const tinyxml2::XMLElement* child(const tinyxml2::XMLElement* root, const char* name) {
  const tinyxml2::XMLElement* e = root->FirstChildElement(name);
  if (e == nullptr) std::cerr << "err" << std::endl;
  return e;
}

// Saves from before the text size setting have no such element: they open at the normal size,
// as does a size the keys could never have chosen.
int32_t loadtextscale(const tinyxml2::XMLElement* root) {
  const tinyxml2::XMLElement* e = root->FirstChildElement("textscale");
  if (e == nullptr) return defaulttextscale;
  const int scale = intattribute(e, "value");
  if (textscaleallowed(scale)) return scale;
  std::cerr << "err" << std::endl;
  return defaulttextscale;
}

// Saves from before speech have no such element: speech stays off and keys are echoed once it
// is on. Anything unreadable is taken the same way, with an err line.
void loadspeech(const tinyxml2::XMLElement* root) {
  speech = false;
  speechkeys = true;
  const tinyxml2::XMLElement* e = root->FirstChildElement("speech");
  if (e == nullptr) return;
  bool on = false;
  bool echo = true;
  const bool good = e->QueryBoolAttribute("value", &on) == tinyxml2::XML_SUCCESS &&
                    (e->Attribute("keys") == nullptr ||
                     e->QueryBoolAttribute("keys", &echo) == tinyxml2::XML_SUCCESS);
  if (!good) {
    std::cerr << "err" << std::endl;
    return;
  }
  speech = on;
  speechkeys = echo;
}

// Saves from before languages have no such element, and a game that follows the system's
// language writes none: the system's language is then taken at every start. A value that cannot
// be a language's code is English, with an err line; one without a catalogue here is found out
// when the language starts.
void loadlanguage(const tinyxml2::XMLElement* root) {
  Language::setting.clear();
  const tinyxml2::XMLElement* e = root->FirstChildElement("language");
  if (e == nullptr) return;
  const char* value = e->Attribute("value");
  const std::string code = value == nullptr ? std::string() : Language::normal(value);
  if (code.empty() || code != value) {
    std::cerr << "err" << std::endl;
    Language::setting = "en";
    return;
  }
  Language::setting = code;
}

namespace fs = std::filesystem;

// Whether something stands at save.xml that loading could have read: a link that leads nowhere
// counts as no file (a save creates its target, as before), and a folder is never moved.
bool worthkeeping() {
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(savefilename, ec);
  if (ec || !fs::exists(own)) return false;
  const fs::file_status st = fs::status(savefilename, ec);
  if (fs::is_symlink(own) && !fs::exists(st)) return false;
  return !fs::is_directory(st);
}

// How many kept saves are looked past for a free name before the game gives up on keeping one.
constexpr int maxkeptsaves = 1000;

// The name of the n-th save kept aside: save.xml.broken, then save.xml.broken.1, .2 and on.
std::string keptname(int n) {
  const std::string first = savefilename + ".broken";
  return n == 0 ? first : first + "." + std::to_string(n);
}

// Moves an unreadable save (or the link in its place: what it leads to stays untouched) out of
// the way of the next save, so the player can still take it to someone who can mend it. Every
// save kept earlier stays as it is, whatever it is now (a file the player made read-only, a
// link): this one takes the first name nothing stands at.
void keepbroken() {
  for (int n = 0; n < maxkeptsaves; ++n) {
    const std::string backup = keptname(n);
    if (FileIO::renamenew(savefilename, backup)) {
      const std::string where = (fs::path(GetWorkingDirectory()) / backup).string();
      bootnotes.insert(bootnotes.end(),
                       {N_("the old save could not be read; it was kept as\n"), where + "\n"});
      return;
    }
    if (errno != EEXIST) break;
  }
  // Nothing may overwrite what could not be kept.
  savesblocked = true;
  bootnotes.insert(bootnotes.end(), {N_("the old save could not be read or kept aside:\n"),
                                     N_("nothing is saved this time\n")});
}

// A folder in save.xml's place, or a folder that takes no new file while save.xml cannot be
// rewritten where it is, fails every save of the run: the player is told once, at boot, rather
// than at the first command that saves. Nothing is written to find out.
void noteunsaveable() {
  if (othergame || savesblocked) return;
  std::error_code ec;
  const fs::file_status st = fs::status(savefilename, ec);
  if (fs::is_directory(st)) {
    bootnotes.insert(bootnotes.end(), {N_("save.xml is a folder, not a file:\n"),
                                       N_("nothing is saved this time\n")});
    return;
  }
  const fs::path folder = fs::path(savefilename).parent_path();
  const bool newfiles = Platform::canwritefolder(folder.empty() ? "." : folder.string());
  const bool inplace = fs::is_regular_file(st) && Platform::canwrite(savefilename);
  if (newfiles || inplace) return;
  bootnotes.insert(bootnotes.end(), {N_("the game's folder cannot be written:\n"),
                                     N_("nothing is saved this time\n")});
}

}  // namespace

bool Save() {
  if (othergame || savesblocked) {
    std::cerr << "err saving" << std::endl;
    return false;
  }
  tinyxml2::XMLDocument doc;
  build(doc);
  const bool saved = FileIO::writefile(savefilename, [&doc](std::FILE* out) {
    return doc.SaveFile(out, false) == tinyxml2::XML_SUCCESS;
  });
  if (!saved) std::cerr << "err saving" << std::endl;
  return saved;
}

void Load() {
  Language::setting.clear();
  tinyxml2::XMLDocument doc;
  // Read through the game's opener: a pipe or a device named save.xml counts as no file.
  std::string text;
  const bool read = FileIO::readfile(savefilename, text, maxsavebytes);
  const bool parsed = read && doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
  const tinyxml2::XMLElement* root = parsed ? doc.FirstChildElement("SaveData") : nullptr;
  if (root == nullptr) {
    std::cerr << "Error loading" << std::endl;
    // Another game owns the folder, or may: its save is none of this one's business.
    if (othergame || savesblocked) return;
    if (worthkeeping()) keepbroken();
    Save();
    noteunsaveable();
    return;
  }

  if (const tinyxml2::XMLElement* e = child(root, "bgcolor")) bgcolor = readcolor(e);
  if (const tinyxml2::XMLElement* e = child(root, "color")) textcolor = readcolor(e);
  if (const tinyxml2::XMLElement* e = child(root, "debug")) debug = boolattribute(e, "value");
  if (const tinyxml2::XMLElement* e = child(root, "fullscreen")) {
    fullscreen = boolattribute(e, "value");
  }
  if (const tinyxml2::XMLElement* e = child(root, "windowsize")) {
    const WindowDims size{intattribute(e, "X"), intattribute(e, "Y")};
    if (windowsizeallowed(size)) {
      WindowSize = size;
    } else {
      // A size the title screen cannot lay out, or no screen can hold, would leave the game
      // unplayable at every start; the default takes its place.
      std::cerr << "err" << std::endl;
      WindowSize = defaultwindowsize;
    }
  }
  if (const tinyxml2::XMLElement* e = child(root, "progress")) webprogress = intattribute(e, "p");
  textscale = loadtextscale(root);
  loadspeech(root);
  loadlanguage(root);
  noteunsaveable();
}

}  // namespace SaveSystem
