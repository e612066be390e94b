// The shipped disk read as a new player reads it: from the boot greeting and the home directory,
// every site on the path and every proxy code must turn up before it is needed, and every text
// must fit the console. The rules hold for the English disk and for every language's
// (data/lang/<code>/apps/ over the English one, as a new player gets it): where a rule looks for
// words, a language's own words for them are listed in tests/lang/story/<code>.txt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace fs = std::filesystem;

namespace {

class StoryContent : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  void TearDown() override;
};

struct Site {
  const char* name;
  const char* code;  // empty when the site needs no proxy
  bool burns;        // opens once: after one reading it answers 404 or a blank screen
};

// The story's path, in the order progress opens it. The last site plays the ending instead of
// showing its page, so it never burns.
const Site path[] = {
    {"greywire.net", "", false},         {"mothlight.org", "", true},
    {"deadletter.net", "qaze", true},    {"nullharbor.org", "relay40617kbnvqze", true},
    {"quietroom.net", "tqelvrom", true}, {"kelvora.onion", "zopkefnartcubyleg", false},
};

// The disk under test: the shipped English one, or a language's laid over it.
std::string language = "en";
fs::path languagedisk;
// The English words the rules look for, and the language's own for each.
std::map<std::string, std::vector<std::string>> ownwords;

fs::path disk() { return language == "en" ? testgame::shippeddisk() : languagedisk; }
fs::path home() { return disk() / "homedir"; }
std::string page(const std::string& site) { return testgame::readfile(disk() / "websites" / site); }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string firstword(const std::string& line) { return lower(line.substr(0, line.find(' '))); }

// The forms a text may say an English word of the rules in: the word itself, and in a language
// other than English the language's own words for it (compared as written, ASCII letters
// lower-cased).
std::vector<std::string> forms(const std::string& english) {
  std::vector<std::string> all{lower(english)};
  const auto own = ownwords.find(english);
  if (own != ownwords.end()) {
    for (const std::string& w : own->second) all.push_back(lower(w));
  }
  return all;
}

// Whether a lower-cased text says the word of the rules, in any of its forms.
bool says(const std::string& lowered, const std::string& english) {
  for (const std::string& form : forms(english)) {
    if (lowered.find(form) != std::string::npos) return true;
  }
  return false;
}

std::vector<fs::path> regularfiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A code the player copies must stand as a word of its own, so it is clear where it ends.
bool standsalone(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
    const size_t end = at + word.size();
    const bool after = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
    if (before && after) return true;
  }
  return false;
}

// The lines within `reach` lines of line `at`, lower-cased, one per row.
std::string around(const std::vector<std::string>& text, size_t at, size_t reach) {
  std::string out;
  const size_t from = at < reach ? 0 : at - reach;
  for (size_t i = from; i < text.size() && i <= at + reach; ++i) out += lower(text[i]) + "\n";
  return out;
}

// Whether some line within three lines of line `at` says `what` (lower-cased text).
bool near(const std::vector<std::string>& text, size_t at, const std::string& what) {
  return says(around(text, at, 3), what);
}

// What ls and cat can show in the home directory.
std::string hometext() {
  std::string all;
  for (const fs::path& f : regularfiles(home())) all += testgame::readfile(f) + "\n";
  return all;
}

// Every text the player can read: the home files, then the pages in the order of the path.
struct Text {
  std::string name, text;
  bool burns;
};

std::vector<Text> storytexts() {
  std::vector<Text> texts;
  for (const fs::path& f : regularfiles(home()))
    texts.push_back({f.filename().string(), testgame::readfile(f), false});
  for (const Site& s : path) texts.push_back({s.name, page(s.name), s.burns});
  return texts;
}

// What the autorun script prints at boot: the files it cats.
std::string bootgreeting() {
  std::string shown;
  for (const std::string& l : lines(testgame::readfile(home() / "AUTORUN.shell"))) {
    if (firstword(l) == "cat") shown += testgame::readfile(home() / l.substr(4));
  }
  return shown;
}

// Whether text is whole UTF-8.
bool utf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// A line's width in the console's columns: a character each, two for the wide characters of
// Chinese and Japanese (three bytes from U+1100 on).
size_t columns(const std::string& line) {
  size_t width = 0;
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += n >= 3 ? 2 : 1;
    i += n;
  }
  return width;
}

// Problems of one text file: characters outside printable ASCII, tabs, CR line ends, a
// missing final newline, and (when a limit is given) lines too wide for the console.
std::vector<std::string> formfaults(const fs::path& file, size_t width) {
  std::vector<std::string> faults;
  const std::string text = testgame::readfile(file);
  if (text.empty() || text.back() != '\n') faults.push_back("does not end with a newline");
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Another language's letters are UTF-8 (checked whole below); control characters never.
    if (c != '\n' && (c < 32 || c == 127 || (c > 126 && language == "en"))) {
      faults.push_back("holds character " + std::to_string(c));
      break;
    }
  }
  if (!utf8(text)) faults.push_back("is not UTF-8 text");
  int n = 0;
  for (const std::string& l : lines(text)) {
    ++n;
    if (width && columns(l) > width)
      faults.push_back("line " + std::to_string(n) + " is " + std::to_string(columns(l)) + " wide");
    // The console font is proportional: a run of spaces inside a line is an attempt at columns
    // that will come out ragged. Indenting a line is fine.
    const size_t text_at = l.find_first_not_of(' ');
    if (text_at != std::string::npos && l.find("  ", text_at) != std::string::npos)
      faults.push_back("line " + std::to_string(n) + " lines things up with spaces: " + l);
  }
  return faults;
}

TEST_P(StoryContent, EverySiteAndCodeIsFoundBeforeItIsNeeded) {
  const std::string greeting = bootgreeting();
  ASSERT_FALSE(greeting.empty()) << "the autorun script shows nothing at boot";

  // The greeting itself names the first site, or names a home file that does.
  bool pointed = greeting.find(path[0].name) != std::string::npos;
  for (const fs::path& f : regularfiles(home())) {
    const std::string name = f.filename().string();
    if (greeting.find(name) != std::string::npos &&
        testgame::readfile(f).find(path[0].name) != std::string::npos) {
      pointed = true;
    }
  }
  EXPECT_TRUE(pointed) << "nothing shown at boot leads to " << path[0].name;

  std::string known = hometext();
  for (const Site& s : path) {
    SCOPED_TRACE(s.name);
    EXPECT_NE(known.find(s.name), std::string::npos) << "the name is not found before the site";
    if (*s.code) {
      EXPECT_TRUE(standsalone(known, s.code))
          << "code " << s.code << " is not found before the site";
    }
    known += page(s.name);
  }
  // Each page names the next one on the path.
  for (size_t i = 0; i + 1 < std::size(path); ++i) {
    EXPECT_NE(page(path[i].name).find(path[i + 1].name), std::string::npos)
        << path[i].name << " does not lead to " << path[i + 1].name;
  }
}

TEST_P(StoryContent, TheHomeDirectoryTeachesHowToUseAProxyCode) {
  const std::string text = lower(hometext());
  for (const char* must : {"ee proxies.host", "esc", "own line", "browser "}) {
    EXPECT_TRUE(says(text, must)) << "the home directory never says " << must;
  }
}

// A relay page opens once, so before the first one the player must know to copy every code
// before closing its page and how to store it, and a home file must say how to start over.
TEST_P(StoryContent, TheBurnWarningComesBeforeTheFirstRelayPage) {
  // Each text the player may read before the first page that burns warns on its own.
  std::vector<std::pair<std::string, std::string>> before = {{"the home directory", hometext()}};
  for (const Site& s : path) {
    if (s.burns) break;
    before.emplace_back(s.name, page(s.name));
  }
  for (const auto& [where, text] : before) {
    SCOPED_TRACE(where);
    for (const char* must : {"burn", "ee proxies.host", "own line", "esc", "lower case"}) {
      EXPECT_TRUE(says(lower(text), must)) << "never says " << must;
    }
  }
  EXPECT_TRUE(says(lower(hometext()), "WIPE SAVE FILE"))
      << "no home file says how to walk the path again";
}

// Wherever a code is shown it says the code is lower case (I and l look alike in the console's
// font), and on a page that burns it warns right there that the code must be copied first.
TEST_P(StoryContent, EveryCodeIsShownWithItsWarnings) {
  const std::vector<Text> texts = storytexts();
  for (const Site& code : path) {
    if (!*code.code) continue;
    bool shown = false;
    for (const Text& t : texts) {
      const std::vector<std::string> ls = lines(t.text);
      for (size_t i = 0; i < ls.size(); ++i) {
        if (!standsalone(ls[i], code.code)) continue;
        SCOPED_TRACE(t.name + " line " + std::to_string(i + 1) + ": " + ls[i]);
        shown = true;
        EXPECT_TRUE(near(ls, i, "lower case")) << "no word that the code is lower case";
        if (t.burns) {
          EXPECT_TRUE(near(ls, i, "burn")) << "no warning that the page burns";
        }
      }
    }
    EXPECT_TRUE(shown) << code.code << " is never shown";
  }
}

// The browser answers "404" alike to a missing or mistyped code, an unknown address and a page
// that burnt, so a typo can pass for a lost game. Wherever the story explains the 404 it tells
// them apart: only a page already read can burn, so on any other page the code wants checking
// and another try. And the way to wipe the game first sends the player to proxies.host.
TEST_P(StoryContent, A404OnAPageNotYetReadIsATypoNotABurn) {
  // Every line within reach of a line that says 404.
  const auto beside404 = [](const std::string& text) {
    const std::vector<std::string> ls = lines(text);
    std::string beside;
    for (size_t i = 0; i < ls.size(); ++i) {
      if (ls[i].find("404") != std::string::npos) beside += around(ls, i, 6);
    }
    return beside;
  };
  for (const Text& t : storytexts()) {
    const std::string beside = beside404(t.text);
    if (beside.empty()) continue;
    SCOPED_TRACE(t.name);
    for (const char* must :
         {"already read", "mistyped", "spelling", "own line", "lower case", "try again"}) {
      EXPECT_TRUE(says(beside, must)) << "says 404 but not " << must;
    }
  }
  // The home directory explains it, and so does every page before the first that burns.
  EXPECT_FALSE(beside404(hometext()).empty()) << "no home file explains the 404";
  for (const Site& s : path) {
    if (s.burns) break;
    EXPECT_FALSE(beside404(page(s.name)).empty()) << s.name << " never explains the 404";
  }

  bool wipe = false;
  for (const fs::path& f : regularfiles(home())) {
    const std::vector<std::string> ls = lines(testgame::readfile(f));
    for (size_t i = 0; i < ls.size(); ++i) {
      if (!says(lower(ls[i]), "WIPE SAVE FILE")) continue;
      wipe = true;
      bool checked = false;
      for (size_t j = 0; j < i; ++j) {
        checked =
            checked || (ls[j].find("proxies.host") != std::string::npos && near(ls, j, "check"));
      }
      EXPECT_TRUE(checked) << f.filename()
                           << " wipes the game before it says to check proxies.host";
    }
  }
  EXPECT_TRUE(wipe) << "no home file says how to wipe";
}

// The page before the ending closes on the previous owner's warning. A player who hesitates
// there must still read, in those closing lines, that the last site is the only way on.
TEST_P(StoryContent, TheLastWarningStillShowsTheOnlyWayOn) {
  const Site& room = path[std::size(path) - 2];
  const Site& end = path[std::size(path) - 1];
  const std::vector<std::string> ls = lines(page(room.name));
  size_t from = ls.size();
  while (from > 0 && !ls[from - 1].empty()) --from;
  std::string closing;
  for (size_t i = from; i < ls.size(); ++i) closing += lower(ls[i]) + "\n";
  SCOPED_TRACE(room.name + std::string(" closes on:\n") + closing);
  EXPECT_NE(closing.find(end.name), std::string::npos) << "the closing lines never name the way on";
  EXPECT_TRUE(says(closing, "only way")) << "the closing lines never say it is the only way on";
}

// In the console's font at 24 px "rn" passes for "m", and "l" for "I". Wherever a code is shown,
// the same text also spells it out once beside it, one character at a time between spaces.
TEST_P(StoryContent, EveryCodeIsSpelledOutWhereItIsShown) {
  for (const Site& code : path) {
    if (!*code.code) continue;
    std::string spelled;
    for (const char c : std::string(code.code)) {
      if (!spelled.empty()) spelled += ' ';
      spelled += c;
    }
    for (const Text& t : storytexts()) {
      const std::vector<std::string> ls = lines(t.text);
      bool shown = false, spelledout = false;
      for (size_t i = 0; i < ls.size(); ++i) {
        if (!standsalone(ls[i], code.code)) continue;
        shown = true;
        spelledout = spelledout || near(ls, i, spelled);
      }
      EXPECT_TRUE(!shown || spelledout)
          << t.name << " shows " << code.code << " but never spells it out as \"" << spelled << '"';
    }
  }
}

TEST_P(StoryContent, PagesFitTheConsole) {
  std::set<std::string> files;
  for (const fs::path& f : regularfiles(disk() / "websites")) files.insert(f.filename().string());
  for (const Site& s : path) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(files.count(s.name)) << "no page file";
    const size_t n = lines(page(s.name)).size();
    EXPECT_GE(n, 10u);
    EXPECT_LE(n, 40u);
    for (const std::string& f : formfaults(disk() / "websites" / s.name, 60)) ADD_FAILURE() << f;
  }
  EXPECT_EQ(files.size(), std::size(path)) << "a page file that belongs to no site";
}

TEST_P(StoryContent, ShippedTextFilesArePlainAscii) {
  std::vector<fs::path> all = regularfiles(home());
  for (const fs::path& f : regularfiles(disk())) all.push_back(f);
  for (const fs::path& f : all) {
    SCOPED_TRACE(f.string());
    // cat shows home files on the console too; the proxies template is the game's fixed text
    const bool wide = f.filename() == "proxies.host" || f.parent_path() != home();
    for (const std::string& fault : formfaults(f, wide ? 0 : 60)) ADD_FAILURE() << fault;
  }
}

TEST_P(StoryContent, ProxiesFileShipsAsTheTemplate) {
  // A language's template is its catalogue's translation of the English one.
  if (language != "en") GTEST_SKIP() << "the template in " << language << " is the catalogue's";
  EXPECT_EQ(
      testgame::readfile(home() / "proxies.host"),
      "--this is an proxies file some websites require an proxy to access\nput proxies here--\n");
}

// Every script line is a comment, empty, or a command the shell knows; the autorun script stays
// harmless, and one installed script starts another.
TEST_P(StoryContent, ScriptsUseOnlyKnownCommands) {
  std::set<std::string> apps;
  size_t lua = 0, fexe = 0;
  std::vector<fs::path> scripts;
  for (const fs::path& f : regularfiles(disk())) {
    const std::string ext = lower(f.extension().string());
    apps.insert(f.filename().string());
    if (ext == ".shell") scripts.push_back(f);
    lua += ext == ".lua";
    fexe += ext == ".fexe";
  }
  EXPECT_GE(scripts.size(), 2u);
  EXPECT_GE(lua, 1u);
  EXPECT_GE(fexe, 1u);

  const std::set<std::string> commands = {"exit",  "clear", "clist",   "alist",      "man",
                                          "debug", "color", "bcolor",  "ls",         "cat",
                                          "del",   "ee",    "browser", "mediaplayer"};
  bool chained = false;
  for (const fs::path& s : scripts) {
    for (const std::string& l : lines(testgame::readfile(s))) {
      if (l.empty() || l.rfind("--", 0) == 0) continue;
      const bool app = apps.count(l) > 0;
      chained = chained || (app && l != s.filename().string());
      EXPECT_TRUE(app || commands.count(firstword(l))) << s.filename() << ": " << l;
    }
  }
  EXPECT_TRUE(chained) << "no installed script starts another";

  for (const std::string& l : lines(testgame::readfile(home() / "AUTORUN.shell"))) {
    if (l.empty() || l.rfind("--", 0) == 0) continue;
    const std::string w = firstword(l);
    EXPECT_TRUE(w == "cat" || w == "man" || w == "clist" || w == "ls") << "autorun line: " << l;
    EXPECT_EQ(apps.count(l), 0u) << "autorun starts an app: " << l;
    if (w == "cat") {
      EXPECT_TRUE(fs::is_regular_file(home() / l.substr(4)))
          << "autorun cats a missing file: " << l;
    }
  }
}

// The languages whose disks are in data/lang/, English first.
std::vector<std::string> disks() {
  std::vector<std::string> codes{"en"};
  std::error_code ec;
  const fs::path langs = fs::path(KELVORA_DATA_DIR) / "lang";
  for (fs::directory_iterator it(langs, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->is_directory()) codes.push_back(it->path().filename().string());
  }
  std::sort(codes.begin() + 1, codes.end());
  return codes;
}

// A language's own words for the rules: "english word = own word | another" a line.
std::map<std::string, std::vector<std::string>> readwords(const fs::path& file) {
  std::map<std::string, std::vector<std::string>> words;
  for (const std::string& l : lines(testgame::readfile(file))) {
    const size_t eq = l.find(" = ");
    if (l.empty() || l[0] == '#' || eq == std::string::npos) continue;
    std::vector<std::string>& own = words[l.substr(0, eq)];
    std::string rest = l.substr(eq + 3);
    for (size_t bar; (bar = rest.find(" | ")) != std::string::npos; rest = rest.substr(bar + 3)) {
      own.push_back(rest.substr(0, bar));
    }
    own.push_back(rest);
  }
  return words;
}

void StoryContent::SetUp() {
  language = GetParam();
  ownwords.clear();
  if (language == "en") return;
  // The disk a new player gets: the language's files over the English ones.
  languagedisk =
      fs::temp_directory_path() / ("kelvora-story-" + language + "-" + std::to_string(::getpid()));
  fs::remove_all(languagedisk);
  fs::copy(testgame::shippeddisk(), languagedisk, fs::copy_options::recursive);
  fs::copy(fs::path(KELVORA_DATA_DIR) / "lang" / language / "apps", languagedisk,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path words =
      fs::path(KELVORA_SOURCE_DIR) / "tests" / "lang" / "story" / (language + ".txt");
  ASSERT_TRUE(fs::is_regular_file(words))
      << "the story's words in " << language << " are missing: write " << words.string();
  ownwords = readwords(words);
}

void StoryContent::TearDown() {
  if (language != "en") fs::remove_all(languagedisk);
  language = "en";
  ownwords.clear();
}

INSTANTIATE_TEST_SUITE_P(Disks, StoryContent, ::testing::ValuesIn(disks()),
                         [](const ::testing::TestParamInfo<std::string>& disk) {
                           return disk.param;
                         });

}  // namespace
