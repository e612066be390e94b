#include "lang/Language.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "console/Console.h"
#include "console/Glyphs.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
#include "platform/Platform.h"
#include "raylib.h"
#include "shell/BuiltinCommands.h"
#include "shell/Text.h"
#include "speech/Speech.h"

namespace fs = std::filesystem;

namespace Language {

std::string setting;
bool freshfolder = false;

namespace {

const char* const english = "en";
// Written once a home folder got a language's files; its language code.
const char* const homestamp = ".home-language";

std::string lower(std::string text) { return Utils::tolowercasestring(std::move(text)); }

bool isavailable(const std::string& code) {
  const std::vector<std::string> codes = available();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// What waits for the current language's files (whenhere).
bool awaited = false;
std::vector<std::function<void()>> waiting;

// Makes the language current everywhere it shows: the catalogue, the window's title, the voice.
// Until its files have come, what it has of them (its name) stands in.
void apply(const std::string& code) {
  awaited = !Platform::languagehere(code);
  Lang::use(code);
  Speech::language(Lang::current());
  if (IsWindowReady()) SetWindowTitle(tr("Kelvora"));
}

}  // namespace

std::vector<std::string> available() {
  std::vector<std::string> codes;
  std::error_code ec;
  for (fs::directory_iterator it(Lang::langfolder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string code = it->path().filename().string();
    if (normal(code) != code || code == english) continue;
    if (FileIO::isreadable((it->path() / "kelvora.mo").string())) codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end());
  codes.insert(codes.begin(), english);
  return codes;
}

std::string normal(const std::string& typed) {
  // The encoding and modifier ("de_DE.UTF-8@euro") say nothing about the language.
  std::string code = typed.substr(0, typed.find_first_of(".@"));
  std::replace(code.begin(), code.end(), '-', '_');
  const std::string::size_type bar = code.find('_');
  std::string language = lower(code.substr(0, bar));
  std::string region = bar == std::string::npos ? std::string() : code.substr(bar + 1);
  for (char& c : region) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const auto letters = [](const std::string& s, std::size_t least, std::size_t most) {
    return s.size() >= least && s.size() <= most &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ==
               std::string::npos;
  };
  if (!letters(language, 2, 3)) return {};
  if (bar == std::string::npos) return language;
  // Scripts ("zh_Hans") are left to the whole-name match to miss and the language to catch.
  if (!letters(region, 2, 4)) return {};
  return language + "_" + region;
}

std::string pick(const std::vector<std::string>& system, const std::vector<std::string>& codes) {
  const auto has = [&codes](const std::string& code) {
    return !code.empty() && std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  for (const std::string& locale : system) {
    if (locale == "C" || locale == "POSIX") return english;
    std::string code = normal(locale);
    if (code.empty()) continue;
    if (has(code)) return code;
    std::string language = code.substr(0, code.find('_'));
    if (language == "en") return english;
    if (has(language)) return language;
    // Brazilian Portuguese reads well enough to a Portuguese player; Chinese in another script
    // does not, so only Portuguese takes a sibling.
    if (language == "pt" && has("pt_BR")) return "pt_BR";
  }
  return english;
}

std::string nameof(const std::string& code) {
  if (code == english) return "English";
  // The current catalogue's own code, which stays where it is whatever language comes next.
  const std::string& before = Lang::current();
  if (!Lang::use(code)) {
    Lang::use(before);
    return code;
  }
  // TRANSLATORS: not the word English: the name of the language you translate into, written in
  // that language (Deutsch, Français, 日本語). The title and the language command show it.
  const std::string name = tr("English");
  Lang::use(before);
  return name == "English" ? code : name;
}

void start() {
  std::string code;
  if (setting.empty()) {
    code = pick(Platform::languages(), available());
  } else if (isavailable(setting)) {
    code = setting;
  } else {
    std::cerr << "err" << std::endl;
    setting = english;
    code = english;
  }
  apply(code);
}

bool set(const std::string& code) {
  if (!isavailable(code)) return false;
  setting = code;
  apply(code);
  return true;
}

bool coming() { return awaited; }

void whenhere(std::function<void()> then) {
  if (awaited) {
    waiting.push_back(std::move(then));
  } else {
    then();
  }
}

void arrived(bool ok) {
  if (!awaited) return;
  if (ok) {
    Lang::reread(Lang::current());
    // A language's files may bring its font (the web page's do): characters that were missing
    // are looked for again.
    Glyphs::fontsarrived();
  }
  apply(Lang::current());
  awaited = false;
  std::vector<std::function<void()>> now;
  now.swap(waiting);
  for (const auto& then : now) then();
}

std::string step(int direction) {
  const std::vector<std::string> codes = available();
  const auto at = std::find(codes.begin(), codes.end(), Lang::current());
  const auto count = static_cast<std::ptrdiff_t>(codes.size());
  std::ptrdiff_t index = at == codes.end() ? 0 : at - codes.begin();
  index = ((index + direction) % count + count) % count;
  return codes[static_cast<std::size_t>(index)];
}

void furnishhome() {
  const bool fresh = freshfolder;
  freshfolder = false;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(homestamp, ec))) return;
  const std::string& code = Lang::current();
  if (!fresh || code == english) return;
  const fs::path from = fs::path(Lang::langfolder) / code / "apps" / "homedir";
  const fs::path home = fs::path("apps") / "homedir";
  for (fs::directory_iterator it(from, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The system file is the one the boot's digest knows, in every language.
    if (name == "boot.ini") continue;
    std::string text;
    if (!FileIO::readfile(it->path().string(), text)) continue;
    if (!FileIO::writefile((home / name).string(), text)) {
      std::cerr << "could not write " << (home / name).string() << std::endl;
    }
  }
  FileIO::writefile(homestamp, code + "\n");
}

std::string sitepath(const std::string& site) {
  const std::string& code = Lang::current();
  if (code != english) {
    const fs::path translated = fs::path(Lang::langfolder) / code / "apps" / "websites" / site;
    std::error_code ec;
    if (fs::exists(translated, ec)) return translated.string();
  }
  return (fs::path("apps") / "websites" / site).string();
}

}  // namespace Language

namespace Commands {

using Language::available;
using Language::nameof;
using Language::normal;

bool language(const std::string& line) {
  const std::vector<std::string> words = Utils::split(line, " ");
  if (words.size() < 2 || words[1].empty()) {
    const std::string& now = Lang::current();
    // TRANSLATORS: the language command's list. %1$s is a language's name, %2$s its code.
    std::vector<std::string> rows{trf("language: %1$s (%2$s)\n", nameof(now), now),
                                  tr("languages here:\n")};
    for (const std::string& code : available()) {
      rows.push_back(trf("  %1$s  %2$s\n", code, nameof(code)));
    }
    // TRANSLATORS: "language de" is a command as the player types it; keep it as it is.
    rows.emplace_back(tr("type language and a code to change it, as in language de\n"));
    Utils::PrintScreen(rows);
    return true;
  }
  const std::string code = normal(words[1]);
  if (code.empty() || !Language::set(code)) {
    // TRANSLATORS: %s is what the player typed after "language".
    Utils::PrintScreen({trf("no language %s here: type language to list them\n", words[1])});
    return true;
  }
  // Said in the language just chosen, once its words are here.
  Language::whenhere([code] {
    Utils::PrintScreen({trf("language: %1$s (%2$s)\n", nameof(code), code)});
    saveortell();
  });
  return true;
}

}  // namespace Commands
