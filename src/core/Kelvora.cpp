#include "core/Kelvora.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "apps/Browser.h"
#include "apps/MediaPlayer.h"
#include "apps/SimpleEdit.h"
#include "console/Glyphs.h"
#include "console/LineInput.h"
#include "console/Renderer.h"
#include "core/Boot.h"
#include "core/Consts.h"
#include "core/Picture.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "cutscene/CutscenePlayer.h"
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "platform/FileIO.h"
#include "platform/Platform.h"
#include "save/SaveManager.h"
#include "shell/Apps.h"
#include "shell/Manual.h"
#include "speech/Speech.h"

namespace Game {

bool booted = false;
bool windowsizefollows = true;
bool soundlater = false;

namespace {

Rectangle mouserect{};
// Whether this start has opened the audio device (startsound).
bool soundstarted = false;

// The title's words, in English; what is drawn and said is their translation.
// TRANSLATORS: the title screen's heading, on two rows. KELVORA is the game's name.
const char* const titletext = N_("KELVORA\nDEMO");
// TRANSLATORS: the title screen's entry that starts the game.
const char* const storytext = N_("STORY");
// TRANSLATORS: a greyed-out title entry, on two rows.
const char* const multitext = N_("MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]");
// TRANSLATORS: the title screen's entry that deletes the saved progress.
const char* const wipetext = N_("WIPE SAVE FILE");
const char* const othergameline = N_("Kelvora is already running from this folder");
const char* const lockfilename = "kelvora.lock";
const char* const proxiesfile = "./apps/homedir/proxies.host";

const char* const wipeprompt = N_("press Enter again to wipe the save, Escape to keep it");
// Said once after the title's words: how a player who cannot see it chooses.
// TRANSLATORS: spoken on the title screen; Up, Down and Enter are the keys.
const char* const titlekeyhelp = N_("Up and Down move, Enter chooses");

// The title has one highlight, the entry Enter chooses, drawn white. The keys move it (from
// STORY at first); the mouse takes it when it moves onto an entry; whichever moved last owns it,
// so a pointer resting on one entry never leaves a second one lit beside the keys' choice.
enum class TitleEntry { none, story, wipe };
enum class TitleOwner { nobody, keys, mouse };
TitleEntry titlefocus = TitleEntry::story;  // where the keys are, and go on from
TitleOwner titleowner = TitleOwner::nobody;
// Where the mouse was last frame, in the title's coordinates (none before the first frame, so a
// pointer already resting on an entry lights it).
bool mouseseen = false;
Vector2 lastmouse{};
// WIPE SAVE FILE was chosen from the keyboard: the title asks before anything is deleted.
bool wipeasked = false;

Vector2 titlecentre() {
  return Vector2{static_cast<float>(WindowSize.width) / 2,
                 static_cast<float>(WindowSize.height) / 2};
}

void setmouserect(float zoom) {
  // The title is laid out in logical coordinates; the mouse is mapped back into them.
  const Vector2 at = View::mouse(zoom, titlecentre());
  mouserect = Rectangle{at.x, at.y, 4, 4};
}

bool anypressed(std::initializer_list<int> keys) {
  for (const int key : keys) {
    if (IsKeyPressed(key)) return true;
  }
  return false;
}

// Settings changed by a key are kept at once, as a command's are; a second game on the folder
// keeps nothing.
void savesetting() {
  if (!othergame) SaveSystem::Save();
}

// The next text size up (+1) or down (-1) from the current one, staying at either end.
int32_t textscalestep(int direction) {
  const int32_t* const begin = std::begin(textscalesteps);
  const int32_t* const end = std::end(textscalesteps);
  const int32_t* at = std::find(begin, end, textscale);
  if (at == end) return defaulttextscale;
  if (direction > 0 && at + 1 != end) ++at;
  if (direction < 0 && at != begin) --at;
  return *at;
}

// Ctrl with =/+ (either row), - or 0: larger, smaller, normal text.
void textscalekeys() {
  if (!IsKeyDown(KEY_LEFT_CONTROL) && !IsKeyDown(KEY_RIGHT_CONTROL)) return;
  int32_t wanted = textscale;
  if (anypressed({KEY_EQUAL, KEY_KP_ADD})) {
    wanted = textscalestep(+1);
  } else if (anypressed({KEY_MINUS, KEY_KP_SUBTRACT})) {
    wanted = textscalestep(-1);
  } else if (anypressed({KEY_ZERO, KEY_KP_0})) {
    wanted = defaulttextscale;
  }
  if (wanted == textscale) return;
  textscale = wanted;
  // TRANSLATORS: spoken when Ctrl+= or Ctrl+- changes the size of the text.
  Speech::tell({trf("text size %d percent", textscale)});
  savesetting();
}

// A window the player resized is reopened at that size next time. Fullscreen's size is the
// monitor's, never the window's, so it is not kept.
void followwindowsize() {
  if (!windowsizefollows || !IsWindowResized() || IsWindowFullscreen()) return;
  const WindowDims size{std::clamp(GetScreenWidth(), minwindowsize.width, maxwindowside),
                        std::clamp(GetScreenHeight(), minwindowsize.height, maxwindowside)};
  if (size.width == WindowSize.width && size.height == WindowSize.height) return;
  WindowSize = size;
  savesetting();
}

// The size the window is created at. A window larger than the monitor asks the driver for a
// framebuffer as large (a saved 16384 x 16384 showed nothing at all) and raylib centres it past
// the monitor's top-left corner, its title bar out of reach; the monitor is only known once a
// window exists, so a large size opens at most at the default and is fitted once it is known.
// The web page sizes its canvas itself.
WindowDims openingsize() {
  if (!windowsizefollows) return WindowSize;
  return WindowDims{std::min(WindowSize.width, defaultwindowsize.width),
                    std::min(WindowSize.height, defaultwindowsize.height)};
}

// A size saved on a larger monitor is cut to the one the window opened on, and the window is
// centred on that monitor, whole. A window that opened at its size was centred by raylib already.
void placewindow(WindowDims opened) {
  const int monitor = GetCurrentMonitor();
  const int monitorwidth = GetMonitorWidth(monitor);
  const int monitorheight = GetMonitorHeight(monitor);
  WindowDims fitted = WindowSize;
  if (monitorwidth > 0) {
    fitted.width = std::max(minwindowsize.width, std::min(fitted.width, monitorwidth));
  }
  if (monitorheight > 0) {
    fitted.height = std::max(minwindowsize.height, std::min(fitted.height, monitorheight));
  }
  WindowSize = fitted;
  if (fitted.width == opened.width && fitted.height == opened.height) return;
  SetWindowSize(fitted.width, fitted.height);
  if (!windowsizefollows) return;
  const Vector2 corner = GetMonitorPosition(monitor);
  SetWindowPosition(static_cast<int>(corner.x) + std::max(0, (monitorwidth - fitted.width) / 2),
                    static_cast<int>(corner.y) + std::max(0, (monitorheight - fitted.height) / 2));
}

// A text of several rows as one row of words, as a voice reads it.
std::string oneline(const char* text) {
  std::string words = text;
  std::replace(words.begin(), words.end(), '\n', ' ');
  return words;
}

// The language line is offered once the game speaks another language than English or the system
// asks for one; an English game on an English system keeps the title it always had (the keys
// change the language there too, and the line then stays).
bool languagewanted = false;
// Asked once at start-up, as neither changes while the game runs (the title asks every frame):
// whether the system asks for another language than English, and whether the game has any.
bool systemasks = false;
bool manylanguages = false;

void asklanguages() {
  const std::vector<std::string> system = Platform::languages();
  const std::string first = system.empty() ? std::string() : Language::normal(system[0]);
  systemasks = !first.empty() && first.substr(0, first.find('_')) != "en";
  manylanguages = Language::available().size() > 1;
}

bool showlanguage() {
  if (!languagewanted) languagewanted = Lang::current() != "en" || systemasks;
  return languagewanted && manylanguages;
}

std::string languageline() {
  // TRANSLATORS: the title's language line; %s is the language's name. Left and Right (or a
  // click) change the language.
  return trf("< language: %s >", Language::nameof(Lang::current()));
}

// The title as a voice reads it: its words row by row, as the screen shows them.
std::vector<std::string> titlewords() {
  std::vector<std::string> words{oneline(tr(titletext)), tr(storytext), oneline(tr(multitext)),
                                 tr(wipetext)};
  if (showlanguage()) words.push_back(languageline());
  return words;
}

// Left and Right, or a click on the language line, change the language; the title is then
// drawn and said in it, and the choice is kept.
void changelanguage(int direction) {
  if (!Language::set(Language::step(direction))) return;
  languagewanted = true;
  savesetting();
  Language::whenhere([] { Speech::interrupt(languageline()); });
}

void titlelanguage(const TitleLayout& l) {
  if (IsKeyPressed(KEY_RIGHT)) changelanguage(+1);
  if (IsKeyPressed(KEY_LEFT)) changelanguage(-1);
  if (l.languageshown && IsMouseButtonPressed(MOUSE_BUTTON_LEFT) &&
      CheckCollisionRecs(mouserect, l.languagebox)) {
    changelanguage(+1);
  }
}

void saytitle() {
  Speech::answer();
  for (const std::string& words : titlewords()) Speech::say(words);
  Speech::say(tr(titlekeyhelp));
  Speech::greet();
}

const char* entrytext(TitleEntry entry) {
  return tr(entry == TitleEntry::story ? storytext : wipetext);
}

TitleEntry undermouse(const TitleLayout& l) {
  if (CheckCollisionRecs(mouserect, l.storybox)) return TitleEntry::story;
  if (CheckCollisionRecs(mouserect, l.wipebox)) return TitleEntry::wipe;
  return TitleEntry::none;
}

TitleEntry titlehighlight(const TitleLayout& l) {
  switch (titleowner) {
    case TitleOwner::keys:
      return titlefocus;
    case TitleOwner::mouse:
      return undermouse(l);
    default:
      return TitleEntry::none;
  }
}

// The mouse takes the highlight only by moving onto an entry: one resting where it was leaves it
// to the keys.
void titlemouse(const TitleLayout& l) {
  const Vector2 at{mouserect.x, mouserect.y};
  const bool moved = !mouseseen || at.x != lastmouse.x || at.y != lastmouse.y;
  mouseseen = true;
  lastmouse = at;
  const TitleEntry under = undermouse(l);
  if (!moved || under == TitleEntry::none) return;
  titleowner = TitleOwner::mouse;
  titlefocus = under;
}

// Up, Down and Tab move the highlight from where it is; Tab goes to the other entry, or shows
// where the keys are when nothing is lit. The entry moved to is said, cutting off what was being
// said.
void titlekeys(const TitleLayout& l) {
  const TitleEntry before = titlehighlight(l);
  if (IsKeyPressed(KEY_UP)) titlefocus = TitleEntry::story;
  if (IsKeyPressed(KEY_DOWN)) titlefocus = TitleEntry::wipe;
  if (IsKeyPressed(KEY_TAB) && before != TitleEntry::none) {
    titlefocus = before == TitleEntry::story ? TitleEntry::wipe : TitleEntry::story;
  }
  if (!anypressed({KEY_UP, KEY_DOWN, KEY_TAB})) return;
  titleowner = TitleOwner::keys;
  if (titlefocus != before) {
    Speech::interrupt(entrytext(titlefocus));
  } else if (IsKeyPressed(KEY_DOWN)) {
    Speech::tell({tr("end of list")});
  } else if (IsKeyPressed(KEY_UP)) {
    Speech::tell({tr("top of list")});
  }
}

// The entry Enter chooses this frame, if any: the highlighted one, or where the keys are when
// nothing is lit (a bare Enter chooses STORY).
TitleEntry titleentered(const TitleLayout& l) {
  if (!anypressed({KEY_ENTER, KEY_KP_ENTER})) return TitleEntry::none;
  if (titlehighlight(l) == TitleEntry::none) titleowner = TitleOwner::keys;
  return titlehighlight(l);
}

// The question stands only while WIPE SAVE FILE stays lit; Escape takes it back.
void keepwipeasked(const TitleLayout& l) {
  if (IsKeyPressed(KEY_ESCAPE) || titlehighlight(l) != TitleEntry::wipe) wipeasked = false;
}

void askwipe() {
  wipeasked = true;
  Speech::interrupt(tr(wipeprompt));
}

// Whether the command line asks for speech.
bool speechasked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--speech") return true;
  }
  return false;
}

// The end of a run keeps the player's words once, whichever way it ends (the main loop ending,
// or the display failing under the game), and remembers whether they all went where they belong.
bool wordskept = false;
bool wordswhole = true;

// What the editor holds is saved as Escape would save it, or rescued when its file cannot take
// it, and how far the player came is kept (exit saved that already). No drawing, no window: the
// display may be gone.
bool keepwords() {
  if (wordskept) return wordswhole;
  wordskept = true;
  if (currentscene == sceneos && apprunning == ownereditor) {
    const std::string at = simpleedit::keep();
    if (at != simpleedit::filename) {
      wordswhole = false;
      std::fprintf(stderr, "could not save %s\n", simpleedit::filename.c_str());
      if (!at.empty()) {
        std::fprintf(stderr, "the text was kept in %s\n", at.c_str());
        keepbootnotes({trf("the editor could not save %s\n", simpleedit::filename),
                       tr("the text was kept as\n"), at + "\n"});
      }
    }
  }
  if (!quitting && !othergame) SaveSystem::Save();
  return wordswhole;
}

void keepwordsbeforeend() { keepwords(); }

}  // namespace

// The title is laid out on at least the default window's area: below that its fixed-size words
// would overlap and leave the picture, so a smaller window shows that area drawn smaller,
// centred on the window as a larger one is.
WindowDims titlearea() {
  return WindowDims{std::max(WindowSize.width, defaultwindowsize.width),
                    std::max(WindowSize.height, defaultwindowsize.height)};
}

TitleLayout titlelayout() {
  const WindowDims area = titlearea();
  const int w = area.width;
  const int h = area.height;
  const int ox = (WindowSize.width - w) / 2;
  const int oy = (WindowSize.height - h) / 2;
  const int storyw = Glyphs::measuretext(tr(storytext), 72);
  const int wipew = Glyphs::measuretext(tr(wipetext), 72);
  TitleLayout l{};
  l.titlex = ox + w / 2 - Glyphs::measuretext("KELVORA", 72) / 2;
  l.titley = oy + h / 8;
  l.storyx = ox + w / 2 - storyw / 2;
  l.storyy = oy + static_cast<int>(h / 2.5);
  l.multix = ox + w / 2 - Glyphs::measuretext(tr(multitext), 48) / 2;
  l.multiy = oy + h / 2;
  l.wipex = ox + w / 2 - wipew / 2;
  l.wipey = oy + static_cast<int>(h / 1.5);
  l.storybox = Rectangle{static_cast<float>(ox + w / 2.0 - storyw / 2.0),
                         static_cast<float>(oy + h / 2.5), static_cast<float>(storyw), 72};
  l.wipebox = Rectangle{static_cast<float>(ox + w / 2.0 - wipew / 2.0),
                        static_cast<float>(oy + h / 1.5), static_cast<float>(wipew), 72};
  // The question under WIPE SAVE FILE, as large as the area's width allows: it has room for it
  // below the entry.
  l.promptsize = 20;
  while (l.promptsize > 10 && Glyphs::measuretext(tr(wipeprompt), l.promptsize) > w - 16) {
    l.promptsize -= 2;
  }
  l.promptx = ox + w / 2 - Glyphs::measuretext(tr(wipeprompt), l.promptsize) / 2;
  l.prompty = l.wipey + 80;
  l.languageshown = showlanguage();
  if (l.languageshown) {
    const std::string line = languageline();
    l.languagesize = 20;
    const int width = Glyphs::measuretext(line.c_str(), l.languagesize);
    l.languagex = ox + w / 2 - width / 2;
    l.languagey = oy + h - 60;
    l.languagebox = Rectangle{static_cast<float>(l.languagex), static_cast<float>(l.languagey),
                              static_cast<float>(width), static_cast<float>(l.languagesize)};
  }
  return l;
}

float titlezoom(const TitleLayout& l) {
  // Where the title's texts reach, as raylib draws them (lines and all).
  struct Text {
    const char* text;
    int x, y, size;
  };
  float left = static_cast<float>(WindowSize.width), right = 0;
  float top = static_cast<float>(WindowSize.height), bottom = 0;
  std::vector<Text> texts{
      Text{tr(titletext), l.titlex, l.titley, 72}, Text{tr(storytext), l.storyx, l.storyy, 72},
      Text{tr(multitext), l.multix, l.multiy, 48}, Text{tr(wipetext), l.wipex, l.wipey, 72},
      Text{tr(wipeprompt), l.promptx, l.prompty, l.promptsize}};
  const std::string language = l.languageshown ? languageline() : std::string();
  if (l.languageshown) {
    texts.push_back(Text{language.c_str(), l.languagex, l.languagey, l.languagesize});
  }
  for (const Text& t : texts) {
    const Vector2 box = Glyphs::measurebox(t.text, t.size);
    left = std::min(left, static_cast<float>(t.x));
    right = std::max(right, static_cast<float>(t.x) + box.x);
    top = std::min(top, static_cast<float>(t.y));
    bottom = std::max(bottom, static_cast<float>(t.y) + box.y);
  }
  // Enlarged about the centre as far as the text size asks, but never past the picture's edges.
  const Vector2 c = titlecentre();
  float zoom = View::textzoom();
  auto fit = [&zoom](float room, float reach) {
    if (reach > 0 && room > 0) zoom = std::min(zoom, room / reach);
  };
  fit(c.x, c.x - left);
  fit(static_cast<float>(WindowSize.width) - c.x, right - c.x);
  fit(c.y, c.y - top);
  fit(static_cast<float>(WindowSize.height) - c.y, bottom - c.y);
  // Never smaller than the area the title is laid out on shrunk into the window: all of it shows.
  const WindowDims area = titlearea();
  const float shrink =
      std::min(static_cast<float>(WindowSize.width) / static_cast<float>(area.width),
               static_cast<float>(WindowSize.height) / static_cast<float>(area.height));
  return std::max(shrink, zoom);
}

void startup(int argc, char** argv) {
  // Warnings and errors still reach stderr; raylib's hundreds of INFO lines at every start do not.
  SetTraceLogLevel(LOG_WARNING);
  Platform::catchquitsignals();
  // One game per folder: a second one would roll the first one's progress back at its next save.
  // Where the folder cannot be locked a second game cannot be told apart, so this one may be
  // played but keeps nothing.
  const Platform::Lock lock = Platform::lockfolder(".", lockfilename);
  othergame = lock == Platform::Lock::busy;
  if (lock == Platform::Lock::unavailable) {
    savesblocked = true;
    bootnotes.insert(bootnotes.end(), {N_("the game's folder could not be locked:\n"),
                                       N_("nothing is saved this time\n")});
  }
  // A folder without a save is a new player's: the first boot gives it the language's disk.
  std::error_code ec;
  Language::freshfolder =
      !othergame && !std::filesystem::exists(std::filesystem::symlink_status(savefilename, ec));
  SaveSystem::Load();
  Language::start();
  if (!othergame) loadbootnotes();
  wordskept = false;
  wordswhole = true;
  Speech::startup(speechasked(argc, argv));
  SetConfigFlags(FLAG_WINDOW_RESIZABLE);
  const WindowDims opened = openingsize();
  // TRANSLATORS: the window's title: the game's name, kept as it is unless your script
  // writes it otherwise.
  InitWindow(opened.width, opened.height, tr("Kelvora"));
  if (!IsWindowReady()) {
    // raylib crashes in CloseWindow after a failed InitWindow, so leave before touching anything.
    std::fputs("Kelvora: could not open a window (is a display available?)\n", stderr);
    std::exit(1);
  }
  Platform::ondisplaylost(keepwordsbeforeend);
  // Below this the title's entries would overlap, as they would for a saved size that small.
  SetWindowMinSize(minwindowsize.width, minwindowsize.height);
  placewindow(opened);
  soundstarted = false;
  if (!soundlater) startsound();
  SetConfigFlags(FLAG_MSAA_4X_HINT);
  if (fullscreen && !IsWindowFullscreen()) ToggleFullscreen();
  SetExitKey(0);
  Picture::framerate(60);
  Picture::forget();
  loadmanual();
  loadapppaths();
  // Anything that is not a whole, sensible font file gets the default font, as a missing file
  // would.
  font = Renderer::loadconsolefont(Renderer::consolefontpath);
  cam = Camera2D{};
  cam.zoom = 1;
  booted = false;
  titlefocus = TitleEntry::story;
  titleowner = TitleOwner::nobody;
  mouseseen = false;
  languagewanted = false;
  asklanguages();
  wipeasked = false;
  setmouserect(titlezoom(titlelayout()));
  if (!othergame) saytitle();
}

void startsound() {
  if (soundstarted) return;
  soundstarted = true;
  InitAudioDevice();
  try {
    CutscenePlayer::init();
  } catch (const std::exception&) {
    // The ending copes without its shot; start-up goes on.
  }
}

void mediaarrived() {
  CutscenePlayer::framesfollow = false;
  Glyphs::fontsarrived();
  // The boot filled the music list from what was there then: an empty list is filled again, one
  // that has songs is left as it is.
  if (booted && !infected && musiclist.empty()) MediaPlayer::RefreshList();
}

void wipesave() {
  std::error_code ignored;
  std::filesystem::create_directories("./apps/homedir", ignored);
  // A link in its place is removed rather than written through: it may lead anywhere.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(proxiesfile, ignored))) {
    FileIO::removefile(proxiesfile);
  }
  // The template replaces the old file in one step, so no moment is left without a proxies
  // file; only then does the save go.
  const bool written = FileIO::writefile(
      proxiesfile,
      // TRANSLATORS: the file proxies.host as a wiped save leaves it. A line starting "--" is
      // a note, never a code; keep the two dashes at its start and end.
      tr("--this is an proxies file some websites require an proxy to access\nput proxies "
         "here--\n"));
  if (!written) {
    std::fputs("could not write ./apps/homedir/proxies.host: the wipe is incomplete\n", stderr);
    std::fflush(nullptr);
    std::exit(1);
  }
  FileIO::removefile(savefilename);
  std::fflush(nullptr);
  std::exit(0);
}

namespace {

// What the title's picture shows besides its fixed words: the highlighted entry and whether the
// question stands. A second game on the folder shows its own line instead.
struct TitleShot {
  TitleEntry lit = TitleEntry::none;
  bool asked = false;
  bool languagelit = false;  // the pointer over the language line
};
TitleShot titleshot;

// The operating system's frame begins its picture before the keyboard's owner runs: it is
// cleared to the background colour and seen through the console's camera as they stood then.
Color osclear{};
Camera2D osview{};

CutscenePlayer::Shot endingshot{CutscenePlayer::Shot::nothing, Texture{}};

// The title of a game that found another one running from its folder: it says so and offers
// nothing to click.
void othergametitle(const TitleLayout& l) {
  Glyphs::drawtext(tr(titletext), l.titlex, l.titley, 72, WHITE);
  const int width = Glyphs::measuretext(tr(othergameline), 20);
  Glyphs::drawtext(tr(othergameline), WindowSize.width / 2 - width / 2, l.storyy, 20, WHITE);
}

void titleupdate() {
  // A second game on the folder changes nothing, the text size included.
  if (!othergame) textscalekeys();
  const TitleLayout l = titlelayout();
  setmouserect(titlezoom(l));
  titleshot = TitleShot{};
  if (othergame) return;
  titlemouse(l);
  titlekeys(l);
  titlelanguage(l);
  const TitleEntry entered = titleentered(l);
  keepwipeasked(l);
  titleshot.lit = titlehighlight(l);
  const bool clicked = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
  const TitleEntry under = undermouse(l);
  if ((under == TitleEntry::story && clicked) || entered == TitleEntry::story) {
    currentscene = sceneos;
    // The title's words stop; the boot's rows are the next answer.
    Speech::silence();
    Speech::answer();
  }
  // A click is aimed and wipes at once; Enter, which a stray key can give, asks first.
  if (under == TitleEntry::wipe && clicked) wipesave();
  if (entered == TitleEntry::wipe) {
    if (wipeasked) wipesave();
    askwipe();
  }
  titleshot.asked = wipeasked;
  titleshot.languagelit = l.languageshown && CheckCollisionRecs(mouserect, l.languagebox);
}

void titledraw() {
  const TitleLayout l = titlelayout();
  View::beginscreen(titlezoom(l), titlecentre());
  if (othergame) {
    othergametitle(l);
  } else {
    const TitleEntry lit = titleshot.lit;
    Glyphs::drawtext(tr(titletext), l.titlex, l.titley, 72, WHITE);
    Glyphs::drawtext(tr(storytext), l.storyx, l.storyy, 72,
                     lit == TitleEntry::story ? WHITE : GRAY);
    Glyphs::drawtext(tr(multitext), l.multix, l.multiy, 48, DARKGRAY);
    Glyphs::drawtext(tr(wipetext), l.wipex, l.wipey, 72, lit == TitleEntry::wipe ? WHITE : GRAY);
    if (titleshot.asked) {
      Glyphs::drawtext(tr(wipeprompt), l.promptx, l.prompty, l.promptsize, WHITE);
    }
    if (l.languageshown) {
      Glyphs::drawtext(languageline().c_str(), l.languagex, l.languagey, l.languagesize,
                       titleshot.languagelit ? WHITE : GRAY);
    }
  }
  // Cleared last on purpose: the texts sit in raylib's batch until it is drawn.
  ClearBackground(BLACK);
  View::endscreen();
}

Picture::Scene titlepart() {
  // The language line is shown, and lit, as the game's language and the pointer have it.
  const std::int64_t lines =
      (othergame ? 1 : 0) | (showlanguage() ? 2 : 0) | (titleshot.languagelit ? 4 : 0);
  return Picture::Scene{lines, static_cast<std::int64_t>(titleshot.lit), titleshot.asked ? 1 : 0};
}

void osupdate() {
  if (!booted) {
    HideCursor();
    bootsequence();
    booted = true;
  }
  if (ismusicplaying) MediaPlayer::UpdateMusic();
  if (IsKeyPressed(KEY_F11)) {
    ToggleFullscreen();
    if (fullscreen != IsWindowFullscreen()) {
      fullscreen = IsWindowFullscreen();
      savesetting();
    }
  }
  textscalekeys();

  Renderer::fitfont();

  osclear = bgcolor;
  osview = View::console(cam);
  switch (apprunning) {
    case ownershell:
      Input::inputhandling();
      break;
    case ownereditor:
      simpleedit::handleinput();
      break;
    case ownerbrowser:
      browser::handleinput();
      break;
    default:
      break;
  }
}

void osdraw() {
  ClearBackground(osclear);
  BeginMode2D(osview);
  Renderer::renderer();
  EndMode2D();
  View::beginscreen();
  Renderer::overlay();
  View::endscreen();
  Renderer::notices();
}

std::int64_t bits(float f) {
  std::int32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

Picture::Scene ospart() {
  const std::int64_t clear = (static_cast<std::int64_t>(osclear.r) << 24) |
                             (static_cast<std::int64_t>(osclear.g) << 16) |
                             (static_cast<std::int64_t>(osclear.b) << 8) | osclear.a;
  // The console's camera only zooms and moves up and down, and the renderer places the rows by
  // their screen row whatever its vertical offset: that offset never reaches the pixels.
  return Picture::Scene{clear, bits(osview.offset.x), bits(osview.zoom)};
}

void endingupdate() { endingshot = CutscenePlayer::tick(); }

void endingdraw() {
  View::beginscreen();
  CutscenePlayer::draw(endingshot);
  View::endscreen();
}

Picture::Scene endingpart() {
  return Picture::Scene{static_cast<std::int64_t>(endingshot.kind), endingshot.texture.id,
                        (static_cast<std::int64_t>(endingshot.texture.width) << 32) |
                            static_cast<std::uint32_t>(endingshot.texture.height)};
}

}  // namespace

void titleframe() {
  titleupdate();
  Picture::draw(scenetitle, titlepart(), titledraw);
}

void osframe() {
  osupdate();
  Picture::draw(sceneos, ospart(), osdraw);
}

void endingframe() {
  endingupdate();
  Picture::draw(sceneending, endingpart(), endingdraw);
}

void frame() {
  followwindowsize();
  Speech::frame();
  // The frame shows the scene it began in, even when its update moved on to the next.
  switch (currentscene) {
    case scenetitle:
      titleupdate();
      Picture::show(scenetitle, titlepart(), titledraw);
      break;
    case sceneos:
      osupdate();
      Picture::show(sceneos, ospart(), osdraw);
      break;
    case sceneending:
      endingupdate();
      Picture::show(sceneending, endingpart(), endingdraw);
      break;
    default:
      break;
  }
}

std::vector<std::string> screenlines() {
  switch (currentscene) {
    case scenetitle:
      if (othergame) return {oneline(tr(titletext)), tr(othergameline)};
      if (wipeasked) {
        std::vector<std::string> words = titlewords();
        words.emplace_back(tr(wipeprompt));
        return words;
      }
      return titlewords();
    case sceneos:
      return Renderer::screenrows();
    default:
      return CutscenePlayer::screenwords();
  }
}

bool running() { return !WindowShouldClose() && !quitting && !Platform::quitasked(); }

bool shutdown() {
  const bool whole = keepwords();
  if (soundstarted) CloseAudioDevice();
  soundstarted = false;
  CloseWindow();
  return whole;
}

}  // namespace Game
