// The game in another language: the catalogue (placeholders, plurals, English where a text has no
// translation), the choice of language (the system's, the save file's, the language command, the
// title) and what a new player's folder gets in it. The tests' own language "xx" marks every
// text it translates with an x (tests/lang/xx.po.in, compiled as the game's catalogues are).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "platform/Platform.h"
#include "save/SaveManager.h"
#include "shell/Input.h"

namespace fs = std::filesystem;

namespace {

// The locale variables as a test sets them, put back as they were afterwards.
class Locale {
 public:
  explicit Locale(const std::map<std::string, std::string>& set) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
      const char* value = std::getenv(name);
      kept_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      const auto wanted = set.find(name);
      if (wanted != set.end()) {
        setenv(name, wanted->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~Locale() {
    for (const auto& [name, value] : kept_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // LANG alone.
  explicit Locale(const std::string& lang)
      : Locale(std::map<std::string, std::string>{{"LANG", lang}}) {}
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> kept_;
};

// A game folder holding the tests' language beside English.
class LangDirTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    fs::create_directories(dir / "lang" / "xx");
    fs::copy_file(KELVORA_TEST_MO, dir / "lang" / "xx" / "kelvora.mo");
  }
};

using Text = std::function<std::string()>;
struct Case {
  const char* name;
  Text text;
  const char* xx;  // in the tests' language
  const char* en;  // in English
};

TEST_F(LangDirTest, TheCatalogueTranslatesWhatItHasAndLeavesTheRestInEnglish) {
  const std::vector<Case> cases = {
      {"plain", [] { return std::string(tr("STORY")); }, "XSTORY", "STORY"},
      {"placeholder", [] { return trf("saved %s\n", "notes.txt"); }, "xgespeichert: notes.txt\n",
       "saved notes.txt\n"},
      {"placeholders reordered", [] { return trf("language: %1$s (%2$s)\n", "Xxisch", "xx"); },
       "(xx) xsprache Xxisch\n", "language: Xxisch (xx)\n"},
      {"no translation", [] { return trf("exception %s\n", "boom"); }, "exception boom\n",
       "exception boom\n"},
      {"fuzzy entry", [] { return std::string(tr("no music files\n")); }, "no music files\n",
       "no music files\n"},
      {"unknown text", [] { return std::string(tr("not in any catalogue")); },
       "not in any catalogue", "not in any catalogue"},
      {"plural one", [] { return trn("%1$s, %2$d line", "%1$s, %2$d lines", 1, "a", 1); },
       "1 xzeile-eins in a", "a, 1 line"},
      {"plural few", [] { return trn("%1$s, %2$d line", "%1$s, %2$d lines", 3, "a", 3); },
       "3 xzeile-wenige in a", "a, 3 lines"},
      {"plural many", [] { return trn("%1$s, %2$d line", "%1$s, %2$d lines", 11, "a", 11); },
       "11 xzeile-viele in a", "a, 11 lines"},
      {"plural one again", [] { return trn("%1$s, %2$d line", "%1$s, %2$d lines", 21, "a", 21); },
       "21 xzeile-eins in a", "a, 21 lines"},
      {"percent", [] { return trf("100%% of %d", 7); }, "100% of 7", "100% of 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Lang::use("xx"));
    EXPECT_EQ(c.text(), c.xx);
    ASSERT_TRUE(Lang::use("en"));
    EXPECT_EQ(c.text(), c.en);
  }
}

// A catalogue that held only the language's name (as the web page's files have it until the
// language is chosen) is read again whole once its file has come, while the texts the first one
// gave out stay as they were.
TEST_F(LangDirTest, ACatalogueReadAgainGivesItsNewWordsAndKeepsTheOldOnes) {
  Lang::Catalogue name;
  name.code = "xx";
  name.entries = {{"English", "Xxisch"}};
  Lang::install(name);
  const char* before = tr("English");
  EXPECT_STREQ(tr("STORY"), "STORY");
  Lang::reread("xx");
  EXPECT_EQ(Lang::current(), "xx");
  EXPECT_STREQ(tr("STORY"), "XSTORY");
  EXPECT_STREQ(before, "Xxisch");
  // A language never read, or English, has nothing to read again.
  Lang::reread("yy");
  Lang::use("en");
  Lang::reread("en");
  EXPECT_STREQ(tr("STORY"), "STORY");
}

// A translation that asks for a value the English does not give is not shown half-filled: the
// English is, whole.
TEST(Catalogue, ABrokenTranslationFallsBackToTheEnglish) {
  Lang::Catalogue broken;
  broken.code = "yy";
  broken.entries = {{"saved %s\n", "gespeichert %2$s\n"}, {"%d files", "%q Dateien"}};
  Lang::install(broken);
  EXPECT_EQ(trf("saved %s\n", "a.txt"), "saved a.txt\n");
  EXPECT_EQ(trf("%d files", 3), "3 files");
  Lang::use("en");
}

TEST(Catalogue, PluralRulesAreReadAsGettextWritesThem) {
  struct Rule {
    const char* rule;
    std::vector<std::pair<unsigned, int>> forms;  // n, form
  };
  const Rule rules[] = {
      {"(n != 1)", {{0, 1}, {1, 0}, {2, 1}}},
      {"(n > 1)", {{0, 0}, {1, 0}, {2, 1}}},
      {"0", {{1, 0}, {7, 0}}},
      {"(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
       {{1, 0}, {2, 1}, {5, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}, {111, 2}}},
      // Unreadable: English's rule.
      {"n ?? 1", {{1, 0}, {2, 1}}},
      {"n % 0", {{1, 0}, {3, 1}}},
  };
  for (const Rule& r : rules) {
    for (const auto& [n, form] : r.forms) {
      EXPECT_EQ(Lang::pluralform(r.rule, n), form) << r.rule << " n=" << n;
    }
  }
}

TEST(Catalogue, BytesThatAreNoCompiledCatalogueAreRefused) {
  const std::string real = testgame::readfile(KELVORA_TEST_MO);
  Lang::Catalogue c;
  ASSERT_TRUE(Lang::parsemo(real, c));
  EXPECT_EQ(c.plurals, 3);
  for (const std::string& bytes :
       {std::string(), std::string("not a catalogue at all, just some words"), real.substr(0, 40),
        real.substr(0, real.size() / 2)}) {
    Lang::Catalogue out;
    EXPECT_FALSE(Lang::parsemo(bytes, out)) << bytes.size() << " bytes";
    EXPECT_TRUE(out.entries.empty());
  }
}

TEST(Language, TheSystemsLanguageIsTheFirstOneWithACatalogue) {
  const std::vector<std::string> codes = {"en", "de", "pt_BR", "zh_CN"};
  struct Pick {
    std::vector<std::string> system;
    const char* code;
  };
  const Pick picks[] = {
      {{"de_DE.UTF-8"}, "de"},      {{"de-AT"}, "de"},       {{"fr_FR.UTF-8", "de"}, "de"},
      {{"pt_BR.UTF-8"}, "pt_BR"},   {{"pt_PT"}, "pt_BR"},    {{"zh-CN"}, "zh_CN"},
      {{"zh_TW.UTF-8"}, "en"},      {{"en_GB", "de"}, "en"}, {{"C"}, "en"},
      {{"C.UTF-8"}, "en"},          {{"POSIX", "de"}, "en"}, {{}, "en"},
      {{"!!", "de_CH@euro"}, "de"}, {{"fr", "ja"}, "en"},
  };
  for (const Pick& p : picks) {
    std::string shown;
    for (const std::string& s : p.system) shown += s + " ";
    EXPECT_EQ(Language::pick(p.system, codes), p.code) << shown;
  }
}

TEST(Language, TheLinuxSystemsLanguagesComeFromTheLocaleVariables) {
  struct Env {
    std::map<std::string, std::string> set;
    std::vector<std::string> wanted;
  };
  const Env envs[] = {
      {{}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR"}},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}, {"ja_JP"}},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "ru:pt_BR"}}, {"ru", "pt_BR", "de_DE"}},
      {{{"LANG", "C"}, {"LANGUAGE", "ru"}}, {"C"}},
      {{{"LANG", ""}, {"LC_MESSAGES", "es_ES"}}, {"es_ES"}},
  };
  for (const Env& e : envs) {
    const Locale locale(e.set);
    EXPECT_EQ(Platform::languages(), e.wanted);
  }
}

TEST(Language, CodesAreReadAsPlayersTypeThem) {
  const std::pair<const char*, const char*> codes[] = {
      {"de", "de"},       {"DE", "de"},    {"pt-br", "pt_BR"}, {"pt_BR.UTF-8", "pt_BR"},
      {"zh_CN", "zh_CN"}, {"", ""},        {"d", ""},          {"../de", ""},
      {"de/x", ""},       {"deutsch", ""}, {"de_", ""},        {"zh_Hans_CN", ""}};
  for (const auto& [typed, code] : codes) EXPECT_EQ(Language::normal(typed), code) << typed;
}

// The language element of save.xml: kept only once the player chose, a choice without a
// catalogue here is English (with an err line), and no element follows the system.
TEST_F(LangDirTest, TheSaveFileKeepsTheChosenLanguage) {
  struct Saved {
    const char* name;
    const char* element;  // nullptr: none
    const char* system;
    const char* language;
    bool err;
  };
  const Saved saves[] = {
      {"none, system xx", nullptr, "xx_XX.UTF-8", "xx", false},
      {"none, system English", nullptr, "en_US.UTF-8", "en", false},
      {"none, system without catalogue", nullptr, "ru_RU.UTF-8", "en", false},
      {"chosen xx", "<language value=\"xx\"/>", "en_US.UTF-8", "xx", false},
      {"chosen English on an xx system", "<language value=\"en\"/>", "xx_XX", "en", false},
      {"no catalogue here", "<language value=\"ru\"/>", "xx_XX", "en", true},
      {"not a code", "<language value=\"../../etc\"/>", "xx_XX", "en", true},
      {"no value", "<language/>", "xx_XX", "en", true},
  };
  for (const Saved& s : saves) {
    SCOPED_TRACE(s.name);
    const Locale locale(s.system);
    // A whole save of the defaults, with the element under test.
    Language::setting.clear();
    ASSERT_TRUE(SaveSystem::Save());
    std::string save = testgame::readfile("save.xml");
    save.insert(save.rfind("</SaveData>"), s.element ? s.element : "");
    testgame::writefile("save.xml", save);
    const std::string err = testkit::stderrof([] {
      SaveSystem::Load();
      Language::start();
    });
    EXPECT_EQ(Lang::current(), s.language);
    EXPECT_EQ(err.find("err\n") != std::string::npos, s.err) << err;
    ASSERT_TRUE(SaveSystem::Save());
    const std::string saved = testgame::readfile("save.xml");
    const bool kept = saved.find("<language") != std::string::npos;
    EXPECT_EQ(kept, s.element != nullptr) << saved;
    Lang::use("en");
  }
}

class LangShellTest : public ShellDirTest {
 protected:
  void SetUp() override {
    ShellDirTest::SetUp();
    fs::create_directories(dir / "lang" / "xx");
    fs::copy_file(KELVORA_TEST_MO, dir / "lang" / "xx" / "kelvora.mo");
  }
  std::vector<std::string> run(const std::string& line) {
    stringbuffer.push_back(line);
    testkit::stderrof([&line] { Input::execcmd(line); });
    return rowsafter(line);
  }
};

TEST_F(LangShellTest, TheLanguageCommandListsAndChanges) {
  struct Step {
    const char* line;
    std::vector<std::string> rows;
    const char* language;
    const char* saved;  // the save's language element after it, "" for none
  };
  const Step steps[] = {
      {"language",
       {"language: English (en)", "languages here:", "  en  English", "  xx  Xxisch",
        "type language and a code to change it, as in language de"},
       "en",
       ""},
      {"language xx", {"(xx) xsprache Xxisch"}, "xx", "xx"},
      {"language fr", {"no language fr here: type language to list them"}, "xx", "xx"},
      {"language ../xx", {"no language ../xx here: type language to list them"}, "xx", "xx"},
      {"language EN", {"language: English (en)"}, "en", "en"},
      {"LANGUAGE xX", {"(xx) xsprache Xxisch"}, "xx", "xx"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(run(s.line), s.rows);
    EXPECT_EQ(Lang::current(), s.language);
    const std::string saved = fs::exists("save.xml") ? testgame::readfile("save.xml") : "";
    if (*s.saved) {
      EXPECT_NE(saved.find(std::string("<language value=\"") + s.saved + "\"/>"), std::string::npos)
          << saved;
    } else {
      EXPECT_EQ(saved.find("<language"), std::string::npos) << saved;
    }
  }
  // The shell's own lines follow the language.
  Lang::use("xx");
  EXPECT_EQ(run("language"),
            (std::vector<std::string>{"(xx) xsprache Xxisch", "languages here:", "  en  English",
                                      "  xx  Xxisch",
                                      "type language and a code to change it, as in language de"}));
}

// A new player's folder gets the language's home files at its first boot (boot.ini stays the
// shipped one, and a file the language lacks stays English); a folder that was played before,
// or is started again in another language, keeps what it has.
TEST_F(LangDirTest, ANewFolderGetsTheLanguagesDiskAndKeepsIt) {
  installdisk();
  const std::string bootini = testgame::readfile(home() / "boot.ini");
  const std::string notes = testgame::readfile(home() / "notes.txt");
  const fs::path xxhome = dir / "lang" / "xx" / "apps" / "homedir";
  fs::create_directories(xxhome);
  testgame::writefile(xxhome / "welcome.txt", "xwillkommen\n");
  testgame::writefile(xxhome / "boot.ini", "a system file of its own\n");
  const fs::path xxsites = dir / "lang" / "xx" / "apps" / "websites";
  fs::create_directories(xxsites);
  testgame::writefile(xxsites / "greywire.net", "xgreywire\n");

  const Locale locale("xx_XX.UTF-8");
  testkit::stderrof([this] { bootgame(); });
  EXPECT_EQ(Lang::current(), "xx");
  EXPECT_EQ(testgame::readfile(home() / "welcome.txt"), "xwillkommen\n");
  EXPECT_EQ(testgame::readfile(home() / "boot.ini"), bootini);
  EXPECT_EQ(testgame::readfile(home() / "notes.txt"), notes);
  EXPECT_FALSE(infected);
  // The pages are the language's where it has them.
  EXPECT_EQ(Language::sitepath("greywire.net"), "./lang/xx/apps/websites/greywire.net");
  EXPECT_EQ(Language::sitepath("mothlight.org"), "apps/websites/mothlight.org");

  // The player writes in the file; later starts, in either language, leave it.
  testgame::writefile(home() / "welcome.txt", "mine\n");
  for (const char* system : {"xx_XX.UTF-8", "C"}) {
    const Locale again(system);
    testgame::resetgame();
    testkit::stderrof([this] { bootgame(); });
    EXPECT_EQ(testgame::readfile(home() / "welcome.txt"), "mine\n") << system;
  }
  fs::remove("save.xml");
  fs::remove(".home-language");
  testgame::resetgame();
  Language::freshfolder = false;
  {
    // A folder with a save was played in English before languages came: it is not a new one.
    const Locale xx("xx_XX.UTF-8");
    testgame::writefile("save.xml", "<SaveData><progress p=\"2\"/></SaveData>");
    testkit::stderrof([this] { bootgame(); });
    EXPECT_EQ(testgame::readfile(home() / "welcome.txt"), "mine\n");
  }
}

// The title in the system's language, its language line, and Left, Right or a click on that
// line change the language (kept in the save); the window's title follows.
TEST_F(LangDirTest, TheTitleOffersTheLanguages) {
  installdisk();
  const Locale locale("xx_XX.UTF-8");
  testkit::stderrof([] { Game::startup(); });
  testgame::frame();
  const auto drawn = [](const std::string& text) {
    for (const fake::DrawCall& d : fake::calls(fake::DrawCall::Text)) {
      if (d.text == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(drawn("XSTORY"));
  EXPECT_TRUE(drawn("< language: Xxisch >"));
  EXPECT_EQ(fake::state().title, "Xkelvora");
  EXPECT_EQ(Game::screenlines().back(), "< language: Xxisch >");

  testgame::press(KEY_RIGHT);
  testgame::frame();
  EXPECT_EQ(Lang::current(), "en");
  EXPECT_TRUE(drawn("STORY"));
  EXPECT_TRUE(drawn("< language: English >"));
  EXPECT_EQ(fake::state().title, "Kelvora");
  EXPECT_NE(testgame::readfile("save.xml").find("<language value=\"en\"/>"), std::string::npos);

  testgame::press(KEY_LEFT);
  EXPECT_EQ(Lang::current(), "xx");
  const Game::TitleLayout l = Game::titlelayout();
  ASSERT_TRUE(l.languageshown);
  fake::FrameInput click;
  click.mousex = static_cast<int>(l.languagebox.x) + 2;
  click.mousey = static_cast<int>(l.languagebox.y) + 2;
  click.click = true;
  testgame::frame(click);
  EXPECT_EQ(Lang::current(), "en");
  EXPECT_EQ(currentscene, scenetitle);
}

// An English game on an English system keeps the title it always had.
TEST_F(LangDirTest, AnEnglishTitleOnAnEnglishSystemHasNoLanguageLine) {
  const Locale locale("en_US.UTF-8");
  testkit::stderrof([] { Game::startup(); });
  testgame::frame();
  EXPECT_FALSE(Game::titlelayout().languageshown);
  for (const fake::DrawCall& d : fake::calls(fake::DrawCall::Text)) {
    EXPECT_EQ(d.text.find("language"), std::string::npos) << d.text;
  }
  // The keys still change it, and the line then stays.
  testgame::press(KEY_RIGHT);
  EXPECT_EQ(Lang::current(), "xx");
  EXPECT_TRUE(Game::titlelayout().languageshown);
}

}  // namespace
