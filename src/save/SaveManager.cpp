#include "save/SaveManager.h"

#include <fcntl.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/Consts.h"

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

// Writes the document to a new file and forces it to disk; false on any failure.
bool writefully(tinyxml2::XMLDocument& doc, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::FILE* out = ::fdopen(fd, "w");
  if (out == nullptr) {
    ::close(fd);
    return false;
  }
  const bool printed = doc.SaveFile(out, false) == tinyxml2::XML_SUCCESS;
  const bool flushed = std::fflush(out) == 0 && std::ferror(out) == 0;
  const bool synced = flushed && ::fsync(fd) == 0;
  const bool closed = std::fclose(out) == 0;
  return printed && flushed && synced && closed;
}

// The folder is synced so that the rename itself survives a power cut; a folder that cannot be
// opened for that does not make the save fail, the file is already complete.
void syncfolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

void Save() {
  tinyxml2::XMLDocument doc;
  build(doc);

  // The document goes to a file of its own first and only replaces save.xml once it is complete
  // on disk, so a failed or interrupted save never leaves a damaged save file behind.
  const std::filesystem::path target(savefilename);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string temp = savefilename + ".tmp";
  ::unlink(temp.c_str());  // left over from a save that was cut short

  const bool ok = writefully(doc, temp) && std::rename(temp.c_str(), savefilename.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    std::cerr << "err saving" << std::endl;
    return;
  }
  syncfolder(folder);
}

void Load() {
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(savefilename.c_str()) != tinyxml2::XML_SUCCESS) {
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
    WindowSize.width = intattribute(e, "X");
    WindowSize.height = intattribute(e, "Y");
  }
  if (const tinyxml2::XMLElement* e = child(root, "progress")) webprogress = intattribute(e, "p");
}

}  // namespace SaveSystem
