#include "save/SaveManager.h"

#include <tinyxml2.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "core/Consts.h"
#include "core/FileIO.h"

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
  tinyxml2::XMLElement* size = doc.NewElement("windowsize");
  size->SetAttribute("X", static_cast<int>(WindowSize.width));
  size->SetAttribute("Y", static_cast<int>(WindowSize.height));
  root->InsertEndChild(size);
  tinyxml2::XMLElement* progress = doc.NewElement("progress");
  progress->SetAttribute("p", static_cast<int>(webprogress));
  root->InsertEndChild(progress);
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

}  // namespace

bool Save() {
  tinyxml2::XMLDocument doc;
  build(doc);
  const bool saved = FileIO::writefile(savefilename, [&doc](std::FILE* out) {
    return doc.SaveFile(out, false) == tinyxml2::XML_SUCCESS;
  });
  if (!saved) std::cerr << "err saving" << std::endl;
  return saved;
}

void Load() {
  tinyxml2::XMLDocument doc;
  // Read through the game's opener: a pipe or a device named save.xml counts as no file.
  std::string text;
  const bool read = FileIO::readfile(savefilename, text);
  if (!read || doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    std::cerr << "Error loading" << std::endl;
    Save();
    return;
  }
  const tinyxml2::XMLElement* root = doc.FirstChildElement("SaveData");
  if (root == nullptr) return;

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
}

}  // namespace SaveSystem
