/*
 * Drives the game through the speech voice double and checks what the voice is handed, in order:
 * the title menu and boot, the prompt's key echo and answers, cut-offs, repeats, F3 screen
 * reading, F4 spelling, browser pages, the editor, the ending, and the speech element of the save
 * file. Most tests read the double's log, starting from a mark taken just before an action. In
 * that log the tests expect "#" where pending speech is dropped and a leading "!" on key echoes
 * and other single immediate replies; queued rows carry no mark. SpeechShell and run() give each
 * prompt test a log that starts empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "SpeechDouble.h"
#include "TestKit.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "cutscene/EndingWords.h"
#include "save/SaveManager.h"
#include "speech/Speech.h"

namespace {

using Texts = std::vector<std::string>;

// These are the title menu's entries in on-screen order. The title is expected to be read as
// exactly these four texts.
const Texts titlewords = {"KELVORA DEMO", "STORY", "MULTIPLAYER [UNAVAILIBLE IN THE DEMO]",
                          "WIPE SAVE FILE"};
const std::string keyhelp =
    "F2 repeats, F3 reads the screen, F4 spells, Ctrl silences, speech keys off stops the echo of "
    "typed keys";

// a is taken by value, so the caller's vector is left unchanged and the joined copy is returned.
Texts plus(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Everything the voice was told from entry `from` of its log on.
Texts logfrom(std::size_t from) {
  const Texts& log = fake::voice().log;
  // The mark is clamped to the log's size, so a mark taken before log.clear() gives an empty
  // result and never an iterator past the end.
  return Texts(log.begin() + static_cast<long>(std::min(from, log.size())), log.end());
}

// Whether needle appears in hay as one run, in order.
bool inorder(const Texts& hay, const Texts& needle) {
  // needle must appear as one contiguous run; an empty needle always matches.
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

void key(int k) { testgame::press(k); }

// Each character goes into its own frame, so each one produces its own echo, as separate key
// presses would.
void typechars(const std::string& text) {
  for (const char c : text) {
    fake::FrameInput in;
    in.type = std::string(1, c);
    testgame::frame(in);
  }
}

// A game at the prompt with speech on and the voice ready; the log starts empty.
class SpeechShell : public ShellDirTest {
 protected:
  void SetUp() override {
    ShellDirTest::SetUp();
    // speech is set before startup so the voice is started; Speech::startup(false) is then called
    // with the setting already on.
    speech = true;
    Speech::startup(false);
    testgame::frame();
    // The startup frame has already spoken the title and key help; clearing the log here means
    // every test starts from empty.
    fake::voice().log.clear();
  }
  // Types a line and runs it; returns what the voice was told from the Enter on.
  Texts run(const std::string& line) {
    typechars(line);
    // The mark is taken after typing, so the per-key echoes are left out and only what follows
    // Enter is returned.
    const std::size_t mark = fake::voice().log.size();
    key(KEY_ENTER);
    testgame::frame();
    return logfrom(mark);
  }
};

// ---- speech off ----

TEST_F(GameDirTest, SpeechOffNeverStartsTheVoiceNorTellsItAnything) {
  installdisk();
  testkit::stderrof([this] { bootgame(); });
  typechars("ls");
  key(KEY_ENTER);
  // None of these keys may wake the voice while speech is off, not even F2 (repeat) or F3 (read
  // the screen).
  for (const int k : {KEY_F2, KEY_F3, KEY_LEFT_CONTROL, KEY_BACKSPACE}) key(k);
  EXPECT_FALSE(fake::voice().started);
  EXPECT_TRUE(fake::voice().log.empty());
  EXPECT_FALSE(Speech::on());
}

// ---- the title and the boot ----

TEST_F(GameDirTest, TitleIsReadThenTheHighlightThenTheBootInOrder) {
  installdisk();
  char name[] = "kelvora";
  char flag[] = "--speech";
  // The "--speech" argument turns speech on for this startup, which is why the voice has started
  // by the next check.
  char* argv[] = {name, flag};
  testkit::stderrof([&argv] { Game::startup(2, argv); });
  EXPECT_TRUE(fake::voice().started);
  testgame::frame();
  EXPECT_EQ(fake::voice().log, plus(titlewords, {"Up and Down move, Enter chooses", keyhelp}))
      << "the keys are told once, after the title's words";

  // Down from STORY lands on WIPE SAVE FILE, so the entry between them is passed over. At either
  // end, an arrow key gives a cut and "end of list" or "top of list", while Tab wraps round from
  // the last entry to STORY.
  const struct {
    int key;
    Texts said;
  } moves[] = {
      {KEY_DOWN, {"!WIPE SAVE FILE"}}, {KEY_DOWN, {"#", "end of list"}}, {KEY_UP, {"!STORY"}},
      {KEY_UP, {"#", "top of list"}},  {KEY_TAB, {"!WIPE SAVE FILE"}},   {KEY_TAB, {"!STORY"}}};
  for (const auto& m : moves) {
    const std::size_t mark = fake::voice().log.size();
    key(m.key);
    testgame::frame();
    EXPECT_EQ(logfrom(mark), m.said) << m.key;
  }

  // Enter chooses STORY: the title stops and the boot's rows follow in order.
  const std::size_t mark = fake::voice().log.size();
  key(KEY_ENTER);
  testgame::frame();  // boots
  testgame::frame();  // hands the boot's rows on
  const Texts boot = logfrom(mark);
  ASSERT_FALSE(boot.empty());
  EXPECT_EQ(boot.front(), "#");
  EXPECT_TRUE(inorder(boot, {"booting...", "Welcome to Vessix OS",
                             "The first open source operating system of the 21st century"}));
  // The boot log is one leading "#" plus one entry for each console row. So 20 rows would give 21
  // entries, each row said exactly once.
  EXPECT_EQ(boot.size() - 1, stringbuffer.size()) << "every printed row, once";
}

TEST_F(GameDirTest, SpeechThatCannotStartSaysSoOnceOnTheConsoleAndTheGameGoesOn) {
  installdisk();
  speech = true;
  // The voice double reports that it is unavailable once starting is attempted, which makes the
  // start fail.
  fake::voice().afterstart = SpeechBackend::State::unavailable;
  testkit::stderrof([this] { bootgame(); });
  testgame::frame();
  const auto lines =
      std::count(stringbuffer.begin(), stringbuffer.end(), "speech is not available");
  // The failure appears on the console once. The second count, after a command has run, shows that
  // later answers do not add it again.
  EXPECT_EQ(lines, 1);
  const std::size_t rows = stringbuffer.size();
  typechars("clist");
  key(KEY_ENTER);
  testgame::frame();
  EXPECT_GT(stringbuffer.size(), rows + 1) << "commands still answer";
  EXPECT_EQ(std::count(stringbuffer.begin(), stringbuffer.end(), "speech is not available"), 1);
  EXPECT_TRUE(fake::voice().log.empty());
}

TEST_F(GameDirTest, ScreenReaderTurnsSpeechOnForTheRunOnly) {
  // The double reports a running screen reader before startup. Speech is then on for this run,
  // while the saved speech flag stays false.
  fake::voice().readerrunning = true;
  testkit::stderrof([] { Game::startup(); });
  EXPECT_TRUE(Speech::on());
  EXPECT_FALSE(speech) << "the saved setting stays as it was";
}

TEST_F(GameDirTest, ScreenReaderAnsweringLateTurnsSpeechOnUnlessThePlayerChoseFirst) {
  const struct {
    const char* name;
    bool choseoff;  // the player said speech off before the answer came
    bool on;
  } cases[] = {{"answer a few frames in", false, true}, {"answer after speech off", true, false}};
  // Each case resets the game, then lets the reader's answer arrive two frames later. A player who
  // has already chosen speech off keeps it off, and the voice is never started.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testgame::resetgame();
    testkit::stderrof([] { Game::startup(); });
    testgame::frame();
    EXPECT_FALSE(Speech::on()) << "no answer yet";
    if (c.choseoff) Speech::set(false);
    fake::voice().readerrunning = true;
    testgame::frame();
    testgame::frame();
    EXPECT_EQ(Speech::on(), c.on);
    EXPECT_EQ(fake::voice().started, c.on);
    EXPECT_EQ(fake::voice().said(), c.on ? plus(titlewords, {keyhelp}) : Texts{})
        << "the screen, from its start, then the keys";
    EXPECT_FALSE(speech) << "the saved setting stays as it was";
  }
}

// ---- the prompt ----

TEST_F(SpeechShell, AnAnswerIsQueuedRowByRowAfterTheEcho) {
  testgame::writefile(home() / "notes.txt", "first\nsecond\n\nthird\n");
  // The empty line in notes.txt is not handed to the voice, so three rows give three entries.
  EXPECT_EQ(run("cat notes.txt"), (Texts{"first", "second", "third"}));
}

TEST_F(SpeechShell, TypingEchoesEachKeyAndBackspaceTheOneItRemoved) {
  typechars("a b");
  key(KEY_BACKSPACE);
  // Backspace echoes the character it removed, "b", which is why "!b" appears twice.
  EXPECT_EQ(fake::voice().log, (Texts{"!a", "!space", "!b", "!b"}));
}

TEST_F(SpeechShell, KeysOffStopsTheEchoButTypingStillCutsSpeechOff) {
  EXPECT_EQ(run("speech keys off"), (Texts{"speech keys off"}));
  EXPECT_FALSE(speechkeys);
  fake::voice().log.clear();
  typechars("ab");
  key(KEY_BACKSPACE);
  // With the echo off, each of the two typed keys and the Backspace still cuts speech, giving
  // three "#" entries and no key names.
  EXPECT_EQ(fake::voice().log, (Texts{"#", "#", "#"}));
}

TEST_F(SpeechShell, SpeechCommandAnswersAndSavesTheSetting) {
  // The cases run in order against one game, so each row's expected settings depend on the rows
  // before it. Upper case is accepted, and an unknown word prints the usage text and leaves both
  // settings as they were.
  const struct {
    const char* line;
    const char* answer;  // the console's row
    bool on, keys;
  } cases[] = {
      {"speech", "speech is on", true, true},
      {"SPEECH KEYS OFF", "speech keys off", true, false},
      {"speech keys on", "speech keys on", true, true},
      {"speech loud", "use speech on, speech off, speech keys on or speech keys off", true, true},
      {"speech off", "speech off", false, true},
      {"speech", "speech is off", false, true},
      {"speech on", "speech on", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    typechars(c.line);
    key(KEY_ENTER);
    EXPECT_EQ(stringbuffer.back(), c.answer);
    EXPECT_EQ(Speech::on(), c.on);
    EXPECT_EQ(speechkeys, c.keys);
  }
  const std::string save = testgame::readfile("save.xml");
  // The last case switched speech on with keys on, so the save file must hold both as true.
  EXPECT_NE(save.find("<speech value=\"true\" keys=\"true\"/>"), std::string::npos) << save;
  // Turned off, the voice says so before it goes quiet; turned on again, the answer is said.
  EXPECT_EQ(run("speech off"), (Texts{"#", "!speech off"}));
  EXPECT_EQ(run("speech on"), Texts{"speech on"}) << "the keys were told at the first speech on";
}

// The browser's back end is handed every text even while speech is off (its live region is
// always kept); `speech on` and `speech off` switch only whether its voice reads them aloud.
TEST_F(SpeechShell, SpeechOnAndOffSwitchTheVoiceOfABackEndThatIsAlwaysFed) {
  // In mirror mode the double keeps receiving texts while speech is off and records whether it
  // reads them aloud in the aloud field.
  fake::voice().mirror = true;
  const struct {
    const char* line;
    bool aloud;
  } cases[] = {{"speech off", false}, {"speech on", true}, {"speech off", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    run(c.line);
    EXPECT_EQ(fake::voice().aloud, c.aloud);
  }
  // Off, the answers still reach it, for the live region.
  const Texts said = run("clist");
  EXPECT_NE(std::find(said.begin(), said.end(), "exit -- exits"), said.end());
}

// ---- a voice that goes away ----

// The voice goes away in the middle of a run (the speech system ended).
void losevoice(SpeechBackend::State afterstart) {
  // The current state goes unavailable at once. afterstart is the state the double reports the
  // next time a start is attempted, so the caller decides whether a later retry finds the voice.
  fake::voice().current = SpeechBackend::State::unavailable;
  fake::voice().afterstart = afterstart;
  testgame::frame();
}

long notices() {
  return std::count(stringbuffer.begin(), stringbuffer.end(), "speech is not available");
}

TEST_F(SpeechShell, AVoiceThatGoesAwayIsToldOnceAndSpeechSaysSoTruthfully) {
  losevoice(SpeechBackend::State::unavailable);
  EXPECT_EQ(notices(), 1);
  // Looked for again (in vain) at later answers: the console is not told again.
  for (const double wait : {0.0, 5.0, 5.0}) {
    // Time moves on by 0, then 5, then 5 more seconds, so later answers reach the point where the
    // voice is looked for again. The retry fails each time, and the notice count must still stay
    // at 1.
    fake::state().time += wait;
    EXPECT_TRUE(run("clist").empty()) << "nothing is handed to a missing voice";
  }
  EXPECT_EQ(notices(), 1);
  run("speech");
  EXPECT_EQ(stringbuffer.back(), "speech is not available");
  EXPECT_TRUE(Speech::on()) << "the setting stays";
}

TEST_F(SpeechShell, AMissingVoiceIsLookedForOnSpeechOnOrAtAnAnswerAfterAWhile) {
  // speech on retries at once. An answer retries only after a wait: 1 s is too soon and 5 s is
  // enough, so the interval lies somewhere above 1 s and at most 5 s.
  const struct {
    const char* line;
    double wait;  // seconds since the voice went
    bool back;
  } cases[] = {
      {"speech on", 0, true},
      {"clist", 1, false},
      {"clist", 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " after " + std::to_string(c.wait) + " s");
    // The voice is made ready again and given a frame, so each case starts with a working voice
    // before losing it.
    fake::voice().current = SpeechBackend::State::ready;
    testgame::frame();
    losevoice(SpeechBackend::State::ready);  // the speech system is back, once asked
    fake::state().time += c.wait;
    const Texts said = run(c.line);
    EXPECT_EQ(fake::voice().current == SpeechBackend::State::ready, c.back);
    EXPECT_EQ(!said.empty(), c.back) << "the answer is said once the voice is back";
    run("speech");
    EXPECT_EQ(stringbuffer.back(), c.back ? "speech is on" : "speech is not available");
  }
}

TEST_F(SpeechShell, SpeechOnAfterAFailedStartTellsAgainWhenTheVoiceIsStillMissing) {
  losevoice(SpeechBackend::State::unavailable);
  run("speech on");
  testgame::frame();
  EXPECT_EQ(notices(), 2) << "the player asked, so the outcome is told";
  EXPECT_EQ(stringbuffer.back(), "speech is not available");
}

// ---- cutting off, repeating, reading the screen ----

TEST_F(SpeechShell, CtrlAloneAndTypingDropWhatIsStillToBeSaid) {
  testgame::writefile(home() / "long.txt", "one\ntwo\nthree\nfour\nfive\n");
  speechkeys = false;  // typing then only cuts off
  fake::voice().instant = false;
  // The casts give all three values one type, which the braced list needs to deduce its element
  // type, since key constants and 'x' have different types.
  for (const int cut : {static_cast<int>(KEY_LEFT_CONTROL), static_cast<int>(KEY_RIGHT_CONTROL),
                        static_cast<int>('x')}) {
    SCOPED_TRACE(cut);
    reset();
    fake::voice().unfinished = 0;
    const Texts said = run("cat long.txt");
    EXPECT_EQ(said, (Texts{"one", "two"})) << "two ahead of the voice, no more";
    const std::size_t mark = fake::voice().log.size();
    // The typed x is removed again, so the next case's command line is not prefixed by it.
    if (cut == 'x') {
      typechars("x");
      key(KEY_BACKSPACE);
    } else {
      key(cut);
    }
    // Setting unfinished to 0 lets the double finish what it holds. Any later non-cut entry would
    // then mean the cut texts were still handed on.
    fake::voice().unfinished = 0;
    testgame::frame();
    testgame::frame();
    for (const std::string& entry : logfrom(mark)) {
      // After the cut, only "#" entries or "!"-marked echoes are allowed; a plain row such as
      // "three" would mean queued output survived.
      EXPECT_TRUE(entry == "#" || entry[0] == '!') << entry << " was still said";
    }
  }
}

TEST_F(SpeechShell, F2RepeatsTheLastAnswerAndTwiceQuicklyTheOneBefore) {
  testgame::writefile(home() / "a.txt", "alpha\n");
  testgame::writefile(home() / "b.txt", "beta\ngamma\n");
  run("cat a.txt");
  run("cat b.txt");
  std::size_t mark = fake::voice().log.size();
  key(KEY_F2);
  EXPECT_EQ(logfrom(mark), (Texts{"#", "beta", "gamma"}));
  mark = fake::voice().log.size();
  key(KEY_F2);
  EXPECT_EQ(logfrom(mark), (Texts{"#", "alpha"}));
  // Later, a single F2 is the last answer again.
  for (int i = 0; i < 120; ++i) testgame::frame();
  mark = fake::voice().log.size();
  key(KEY_F2);
  EXPECT_EQ(logfrom(mark), (Texts{"#", "beta", "gamma"}));
}

TEST_F(SpeechShell, F3ReadsTheWholeVisibleScreen) {
  for (int i = 0; i < 40; ++i) Utils::PrintScreen({"row " + std::to_string(i) + "\n"});
  typechars("ab");
  const std::size_t mark = fake::voice().log.size();
  key(KEY_F3);
  const Texts said = logfrom(mark);
  // The view keeps the line being typed 16 rows down an 800 x 600 window (600 / 1.5 / 24), so
  // the 16 rows above it are the last 16 printed, and nothing is below it.
  Texts expected{"#"};
  // The last 16 of the 40 rows printed are rows 24 to 39, followed by the typed line "ab".
  for (int i = 24; i <= 39; ++i) expected.push_back("row " + std::to_string(i));
  expected.push_back("ab");
  EXPECT_EQ(said, expected);
}

TEST_F(SpeechShell, LongOutputIsReadABoundedWayAheadAndInOrder) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + "\n";
  testgame::writefile(home() / "big.txt", text);
  speechkeys = false;
  fake::voice().instant = false;
  Texts heard = run("cat big.txt");
  // With a slow voice, only two lines are handed over ahead of what it has finished.
  EXPECT_EQ(heard, (Texts{"line 0", "line 1"}));
  for (int f = 0; f < 5; ++f) {
    fake::voice().unfinished = 0;
    const std::size_t mark = fake::voice().log.size();
    testgame::frame();
    const Texts more = logfrom(mark);
    EXPECT_EQ(more.size(), 2u);
    heard.insert(heard.end(), more.begin(), more.end());
  }
  // The index check shows no line is skipped or repeated across frames.
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i], "line " + std::to_string(i));
  }
  // A key drops the rest.
  typechars("q");
  fake::voice().unfinished = 0;
  const std::size_t mark = fake::voice().log.size();
  testgame::frame();
  EXPECT_TRUE(logfrom(mark).empty());
}

TEST_F(SpeechShell, TypingWithTheEchoOnCutsOffALongListing) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
  testgame::writefile(home() / "big.txt", text);
  typechars("cat big.txt");
  fake::voice().instant = false;
  std::size_t mark = fake::voice().log.size();
  key(KEY_ENTER);
  testgame::frame();
  EXPECT_EQ(logfrom(mark), (Texts{"line 0", "line 1"}));
  mark = fake::voice().log.size();
  typechars("q");
  for (int f = 0; f < 5; ++f) {
    fake::voice().unfinished = 0;
    testgame::frame();
  }
  EXPECT_EQ(logfrom(mark), Texts{"!q"}) << "the key is said and the listing is not taken up again";
}

// ---- naming keys, spelling ----

TEST(SpeechNames, KeysAreNamedAndRowsOfOneSymbolDescribed) {
  // Letters, digits and symbols are named one way for echo and spelling; an upper-case letter is
  // named as "capital" plus its lower-case form.
  const struct {
    char c;
    const char* name;
  } keys[] = {{'a', "a"},    {'K', "capital k"},  {'7', "7"},          {' ', "space"},
              {'.', "dot"},  {'-', "dash"},       {'/', "slash"},      {',', "comma"},
              {'#', "hash"}, {'_', "underscore"}, {'\xe9', "\xc3\xa9"}};
  for (const auto& k : keys) EXPECT_EQ(Speech::keyname(k.c), k.name) << k.c;

  // A trailing newline and surrounding spaces are ignored when a row is tested for being a single
  // repeated symbol. "--" is too short to count, and rows of a repeated letter or of mixed symbols
  // are said as they are.
  const struct {
    const char* row;
    const char* said;
  } rows[] = {{"##########", "line of hashes"},
              {"-----\n", "line of dashes"},
              {"  ====  ", "line of equals signs"},
              {"--", "--"},
              {"-- note", "-- note"},
              {"aaaa", "aaaa"},
              {"#-#-#", "#-#-#"},
              {"ls", "ls"}};
  for (const auto& r : rows) EXPECT_EQ(Speech::spoken(r.row), r.said) << r.row;
}

TEST_F(SpeechShell, ARowOfOneSymbolIsSaidOnceAsADescription) {
  // The empty row and the row of spaces are not said, so five lines become three entries.
  testgame::writefile(home() / "box.txt", "##########\n\n   \ninside\n----------\n");
  EXPECT_EQ(run("cat box.txt"), (Texts{"line of hashes", "inside", "line of dashes"}));
}

TEST_F(SpeechShell, KeyEchoNamesEveryKeyAlikeAndSaysBlankWhenBackspaceEmptiesTheLine) {
  typechars("a. /K-");
  EXPECT_EQ(fake::voice().log, (Texts{"!a", "!dot", "!space", "!slash", "!capital k", "!dash"}));
  fake::voice().log.clear();
  // Six Backspaces remove all six characters. Each echoes the character it removed, and once the
  // line is empty, "blank" is said after the last one.
  for (int i = 0; i < 6; ++i) key(KEY_BACKSPACE);
  testgame::frame();
  EXPECT_EQ(fake::voice().log,
            (Texts{"!dash", "!capital k", "!slash", "!space", "!dot", "!a", "blank"}));
}

TEST_F(SpeechShell, F4SpellsTheLastLineSaidOrTheLineInTheEditor) {
  testgame::writefile(home() / "proxies.host", "--template--\nrelay40617kbnvqze\n");
  run("cat proxies.host");
  typechars("x");  // a key's echo is not a line: F4 still spells the code
  std::size_t mark = fake::voice().log.size();
  key(KEY_F4);
  testgame::frame();
  EXPECT_EQ(logfrom(mark), (Texts{"#", "r", "e", "l", "a", "y", "4", "0", "6", "1", "7", "k", "b",
                                  "n", "v", "q", "z", "e"}));
  key(KEY_BACKSPACE);

  // Letters of other alphabets are spelled whole, never byte by byte.
  testgame::writefile(home() / "other.txt", "\xd0\xb4\xd0\xb0 \xe4\xbd\xa0\n");
  run("cat other.txt");
  mark = fake::voice().log.size();
  key(KEY_F4);
  testgame::frame();
  // Each multi-byte character in the file comes out as one entry, and the space between words is
  // spoken as "space".
  EXPECT_EQ(logfrom(mark), (Texts{"#", "\xd0\xb4", "\xd0\xb0", "space", "\xe4\xbd\xa0"}));

  run("ee note.txt");
  // This is "Go a.b/c-d" spelled: the capital is named, symbols get their names, and "#" leads
  // because F4 cuts first.
  const Texts typed = {"#", "capital g", "o", "space", "a", "dot", "b", "slash", "c", "dash", "d"};
  const struct {
    const char* name;
    int key;  // pressed after typing, before F4 (0: none)
    Texts said;
  } cases[] = {
      {"the line being typed", 0, typed},
      {"the line above when the new one is empty", KEY_ENTER, typed},
  };
  // The line is typed once. The first case spells it in place; the second presses Enter first, so
  // the new line is empty and F4 falls back to the line above.
  typechars("Go a.b/c-d");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key != 0) key(c.key);
    mark = fake::voice().log.size();
    key(KEY_F4);
    testgame::frame();
    EXPECT_EQ(logfrom(mark), c.said);
  }
}

TEST_F(SpeechShell, F4OnALongLineHandsTheLettersOnAsTheVoiceGetsToThem) {
  testgame::writefile(home() / "long.txt", std::string(10000, 'x') + "\n");
  speechkeys = false;
  fake::voice().instant = false;
  run("cat long.txt");
  fake::voice().unfinished = 0;
  std::size_t mark = fake::voice().log.size();
  key(KEY_F4);
  // F4 hands over only the first two letters of the 10,000; the rest follow as the voice finishes,
  // two per frame.
  EXPECT_EQ(logfrom(mark), (Texts{"#", "x", "x"})) << "two ahead of the voice, no more";
  fake::voice().unfinished = 0;
  mark = fake::voice().log.size();
  testgame::frame();
  EXPECT_EQ(logfrom(mark), (Texts{"x", "x"}));
  key(KEY_LEFT_CONTROL);
  fake::voice().unfinished = 0;
  mark = fake::voice().log.size();
  testgame::frame();
  EXPECT_TRUE(logfrom(mark).empty()) << "Ctrl drops the rest of the spelling";
}

TEST_F(SpeechShell, SpeechOnTellsTheKeysOnceAndSpeechOffIsSaidBeforeTheSilence) {
  EXPECT_EQ(run("speech off"), (Texts{"#", "!speech off"}));
  EXPECT_TRUE(run("clist").empty());
  EXPECT_EQ(run("speech on"), (Texts{"speech on", keyhelp}));
  run("speech off");
  // The key help follows only the first "speech on" of a run; the second one says just "speech
  // on".
  EXPECT_EQ(run("speech on"), Texts{"speech on"}) << "told once a run";
}

TEST_F(SpeechShell, ScrollingSaysTheTopRowAndF3ReadsWhatTheScrolledScreenShows) {
  // With everything already in view there is nothing to scroll back to, and the voice says so.
  key(KEY_PAGE_UP);
  testgame::frame();
  EXPECT_EQ(fake::voice().log, (Texts{"#", "nothing to scroll back to"})) << "all in view";
  for (int i = 0; i < 40; ++i) Utils::PrintScreen({"row " + std::to_string(i) + "\n"});
  testgame::frame();
  // From a top row of 24, each PgUp moves 16 rows: 24 less 16 is row 8, and 8 less 16 is held at
  // row 0, which a further PgUp keeps. PgDn gives row 16. F3 then reads rows 16 to 39; the row
  // after them is the empty input line, which is not read.
  const struct {
    int key;
    Texts said;
  } cases[] = {
      {KEY_PAGE_UP, {"#", "row 8", "scrolled back"}},
      {KEY_PAGE_UP, {"#", "row 0", "scrolled back"}},
      {KEY_PAGE_UP, {"#", "row 0", "scrolled back"}},
      {KEY_PAGE_DOWN, {"#", "row 16", "scrolled back"}},
      {KEY_F3,
       {"#",      "row 16", "row 17", "row 18", "row 19", "row 20", "row 21", "row 22", "row 23",
        "row 24", "row 25", "row 26", "row 27", "row 28", "row 29", "row 30", "row 31", "row 32",
        "row 33", "row 34", "row 35", "row 36", "row 37", "row 38", "row 39"}},
      {KEY_END, {"#", "back at the prompt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::size_t mark = fake::voice().log.size();
    key(c.key);
    testgame::frame();
    EXPECT_EQ(logfrom(mark), c.said);
  }
}

// ---- pages ----

class SpeechPages : public SpeechShell {
 protected:
  void SetUp() override {
    SpeechShell::SetUp();
    std::string page;
    for (int i = 0; i < 60; ++i) page += "page line " + std::to_string(i) + "\n";
    testgame::writefile(dir / "apps" / "websites" / "greywire.net", page);
  }
};

TEST_F(SpeechPages, APageIsReadFromItsFirstLineThenArrowsAndPageDown) {
  const Texts opened = run("browser greywire.net");
  // The page's 60 lines must all be read, in order, after the leading "#", so the log holds at
  // least 61 entries.
  ASSERT_GE(opened.size(), 61u);
  EXPECT_EQ(opened.front(), "#");
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(opened[static_cast<std::size_t>(i) + 1], "page line " + std::to_string(i));

  // A tap is one line, however long the key stays down in that frame's time; held, it repeats
  // after a short delay, as a text field does.
  std::size_t mark = fake::voice().log.size();
  fake::FrameInput down;
  down.press = {KEY_DOWN};
  testgame::frame(down);
  down.press.clear();
  down.hold = {KEY_DOWN};
  // Ten frames of holding stay inside the repeat delay, so only the tap's one line is said.
  for (int f = 0; f < 10; ++f) testgame::frame(down);
  EXPECT_EQ(logfrom(mark), (Texts{"!page line 1"}));
  // Thirty more held frames pass the delay, so the line repeats.
  for (int f = 0; f < 30; ++f) testgame::frame(down);
  const Texts held = logfrom(mark);
  EXPECT_GE(held.size(), 3u) << "held past the delay, it goes on";
  for (std::size_t k = 0; k < held.size(); ++k) {
    EXPECT_EQ(held[k], "!page line " + std::to_string(k + 1)) << "no line skipped";
  }
  mark = fake::voice().log.size();
  key(KEY_UP);
  // After the tap and the repeats, the cursor is on line held.size(), so Up reads the line just
  // before it.
  EXPECT_EQ(logfrom(mark), (Texts{"!page line " + std::to_string(held.size() - 1)}));

  mark = fake::voice().log.size();
  key(KEY_PAGE_DOWN);
  testgame::frame();
  const Texts screen = logfrom(mark);
  // From line 1 a screen down is line 32 (the view's top row, 0, goes down 16 rows), which the
  // view keeps 16 rows down; the screen is read from its top row, line 16, to the last of the 25
  // rows a 600-pixel window holds.
  Texts expected{"#"};
  for (int i = 16; i <= 40; ++i) expected.push_back("page line " + std::to_string(i));
  EXPECT_EQ(screen, expected);
}

TEST_F(SpeechPages, ClosingAPageAndTheTextSizeAreSaidInAWord) {
  run("browser greywire.net");
  fake::FrameInput ctrl;
  ctrl.hold = {KEY_LEFT_CONTROL};
  // Ctrl stays in the hold set while the key is pressed for one frame. The press is then cleared,
  // so the frame after the action sees only Ctrl held.
  const auto withctrl = [&ctrl](int k) {
    ctrl.press = {k};
    testgame::frame(ctrl);
    ctrl.press.clear();
  };
  const struct {
    const char* name;
    std::function<void()> act;
    Texts said;
  } cases[] = {
      {"a page closed", [] { key(KEY_ESCAPE); }, {"#", "page closed, back at the prompt"}},
      {"F3 on the empty screen", [] { key(KEY_F3); }, {"#", "empty screen, at the prompt"}},
      {"Ctrl+=", [&] { withctrl(KEY_EQUAL); }, {"#", "text size 125 percent"}},
      {"Ctrl+= again", [&] { withctrl(KEY_EQUAL); }, {"#", "text size 150 percent"}},
      {"Ctrl+-", [&] { withctrl(KEY_MINUS); }, {"#", "text size 125 percent"}},
      {"Ctrl+0", [&] { withctrl(KEY_ZERO); }, {"#", "text size 100 percent"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t mark = fake::voice().log.size();
    c.act();
    // This frame keeps Ctrl held for every case, so the key announcements are taken from a frame
    // with the same input as the Ctrl chords.
    testgame::frame(ctrl);
    EXPECT_EQ(logfrom(mark), c.said);
  }
}

TEST_F(SpeechPages, DownPastTheLastLineSaysThePageEnds) {
  std::string page = "only line\n";
  testgame::writefile(dir / "apps" / "websites" / "greywire.net", page);
  run("browser greywire.net");
  std::size_t mark = fake::voice().log.size();
  key(KEY_DOWN);
  testgame::frame();
  // A one-line page has nowhere to go down, so each Down says "end of page", including a second
  // press at the end.
  EXPECT_EQ(logfrom(mark), (Texts{"#", "end of page"}));
  mark = fake::voice().log.size();
  key(KEY_DOWN);
  testgame::frame();
  EXPECT_EQ(logfrom(mark), (Texts{"#", "end of page"})) << "pressed again at the end";
  mark = fake::voice().log.size();
  key(KEY_UP);
  EXPECT_EQ(logfrom(mark), (Texts{"!only line"}));
}

// ---- the editor ----

TEST_F(SpeechShell, EditorSaysTheFileThenEachClosedLineThenTheSave) {
  testgame::writefile(home() / "proxies.host", "--template--\nput proxies here--\n");
  // Opening a file says its name and line count, its last line, and how typing and Backspace
  // behave there.
  EXPECT_EQ(
      run("ee proxies.host"),
      (Texts{"#", "proxies.host, 2 lines", "put proxies here--", "typing adds a line after line 2",
             "Backspace on an empty line goes back into the line above"}));
  fake::voice().log.clear();
  typechars("qaze");
  key(KEY_ENTER);
  EXPECT_EQ(fake::voice().log, (Texts{"!q", "!a", "!z", "!e", "!qaze"}));
  fake::voice().log.clear();
  key(KEY_BACKSPACE);
  EXPECT_EQ(fake::voice().log, (Texts{"!qaze"})) << "Backspace back into a line reads it";
  fake::voice().log.clear();
  key(KEY_ESCAPE);
  testgame::frame();
  // After Escape saves, the console shows the full path, while the voice says the path relative to
  // the game's folder.
  EXPECT_EQ(stringbuffer.front(), "saved " + (home() / "proxies.host").string())
      << "the screen keeps the whole path";
  EXPECT_EQ(fake::voice().log, (Texts{"saved apps/homedir/proxies.host"}))
      << "the voice names the file inside the game's folder";
}

TEST_F(SpeechShell, EditorOnANewFileSaysItIsEmpty) {
  EXPECT_EQ(run("ee fresh.txt"), (Texts{"#", "fresh.txt, 0 lines", "typing starts line 1"}));
}

// ---- the ending ----

TEST_F(GameDirTest, EndingSaysTheMonitorsWordsAsTheyAppearThenTheCredits) {
  speech = true;
  testkit::stderrof([] { Game::startup(); });
  Speech::silence();  // the title's words
  // Forty frames are queued and the player is reset, so the ending scene has images to step
  // through.
  for (int f = 0; f < 40; ++f) CutscenePlayer::frames.push_back(Texture{1, 200, 150, 1, 7});
  CutscenePlayer::currentvar = CutscenePlayer::frames[0];
  CutscenePlayer::ended = false;
  currentscene = sceneending;
  fake::voice().log.clear();
  for (int f = 0; f < 60; ++f) {
    testgame::frame();
    // No word before the frame that shows it was drawn (the next image is current now).
    const int next = CutscenePlayer::i;
    for (const endingwords::Line& line : endingwords::lines) {
      const bool said = std::find(fake::voice().log.begin(), fake::voice().log.end(), line.text) !=
                        fake::voice().log.end();
      // A word whose first frame is at or after the image now current must not yet be in the log.
      EXPECT_FALSE(said && line.from >= next) << line.text << " before its frame";
    }
  }
  Texts expected;
  for (const endingwords::Line& line : endingwords::lines) expected.push_back(line.text);
  // After all the monitor's words, the credits' rows follow in the order they appear.
  for (const char* row :
       {"DEVELOPED By QUARLEN", "ART By QUARLEN", "STORY By QUARLEN", "DESIGN BY QUARLEN",
        "THANKS FOR PLAYING", "THE DEMO :D (press esc to exit)"}) {
    expected.push_back(row);
  }
  EXPECT_EQ(fake::voice().log, expected);
}

TEST_F(GameDirTest, EndingDescribesItsPicturesAfterTheWordsAndBeforeTheCredits) {
  speech = true;
  testkit::stderrof([] { Game::startup(); });
  Speech::silence();
  for (int f = 0; f < 120; ++f) CutscenePlayer::frames.push_back(Texture{1, 200, 150, 1, 7});
  CutscenePlayer::currentvar = CutscenePlayer::frames[0];
  CutscenePlayer::ended = false;
  currentscene = sceneending;
  fake::voice().log.clear();
  // Running 130 frames plays all 120 images, so the descriptions of the pictures and then the
  // credits are reached.
  for (int f = 0; f < 130; ++f) testgame::frame();
  const Texts expected = {"link accepted",
                          "unit vx-2 found",
                          "address sent",
                          "stay where",
                          "you are.",
                          "the screen goes dark",
                          "a door opens behind the chair",
                          "someone stands in the doorway",
                          "darkness, then a flash",
                          "DEVELOPED By QUARLEN",
                          "ART By QUARLEN",
                          "STORY By QUARLEN",
                          "DESIGN BY QUARLEN",
                          "THANKS FOR PLAYING",
                          "THE DEMO :D (press esc to exit)"};
  EXPECT_EQ(fake::voice().log, expected) << "queued: nothing cuts off the words or the credits";
}

// ---- the save element ----

TEST_F(GameDirTest, SpeechSettingLoadsFromItsElementAndOlderSavesStayOff) {
  // Every element the save file needs is present except speech, so each case changes only the
  // speech element.
  const std::string before =
      "<SaveData><bgcolor r=\"0\" g=\"0\" b=\"0\" a=\"255\"/><color r=\"1\" g=\"1\" b=\"1\" "
      "a=\"255\"/><debug value=\"false\"/><fullscreen value=\"false\"/><windowsize X=\"640\" "
      "Y=\"480\"/><progress p=\"2\"/>";
  // A missing element leaves speech off with key echo on. value="1" is accepted as true, and keys
  // defaults to true when absent. An element that is missing its value, or has an unreadable value
  // or keys, writes one error line and gives off with keys on.
  const struct {
    const char* element;
    const char* messages;
    bool on, keys;
  } cases[] = {
      {"", "", false, true},
      {"<speech value=\"true\" keys=\"true\"/>", "", true, true},
      {"<speech value=\"true\" keys=\"false\"/>", "", true, false},
      {"<speech value=\"false\" keys=\"false\"/>", "", false, false},
      {"<speech value=\"1\"/>", "", true, true},
      {"<speech/>", "err\n", false, true},
      {"<speech value=\"loud\" keys=\"false\"/>", "err\n", false, true},
      {"<speech value=\"true\" keys=\"maybe\"/>", "err\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.element ? c.element : "no element");
    const std::string content = before + c.element + "</SaveData>";
    testgame::writefile("save.xml", content);
    // Each setting starts at the opposite of its expected value, so a load that does not set it
    // fails the test.
    speech = !c.on;
    speechkeys = !c.keys;
    EXPECT_EQ(testkit::stderrof(SaveSystem::Load), c.messages);
    EXPECT_EQ(speech, c.on);
    EXPECT_EQ(speechkeys, c.keys);
    EXPECT_EQ(webprogress, 2) << "the rest of the save still loads";
    // The file's content is compared byte for byte after loading, so any rewrite shows.
    EXPECT_EQ(testgame::readfile("save.xml"), content) << "loading never rewrites";
  }
}

}  // namespace
