#pragma once
// Which language the game speaks: the player's choice (the language command, the title, the
// save file) or else the system's, and English where there is no catalogue for it.
#include <functional>
#include <string>
#include <vector>

namespace Language {

// The choice as save.xml keeps it: a code ("de", "pt_BR", "en"), or empty to follow the system.
extern std::string setting;

// "en" and every language whose catalogue ./lang/<code>/kelvora.mo the game folder holds, English
// first, the others by code.
std::vector<std::string> available();
// A code as a player may type it ("DE", "pt-br", "pt_BR.UTF-8") in the catalogues' spelling
// ("de", "pt_BR"); empty when it cannot be one.
std::string normal(const std::string& typed);
// The first of the system's languages (locale names such as "de_DE.UTF-8", "pt-BR", "C", in the
// system's order) that has a catalogue among codes: the whole name, then its language alone.
// "en" when none has.
std::string pick(const std::vector<std::string>& system, const std::vector<std::string>& codes);
// A language's name in itself ("Deutsch"), from its catalogue; the code where it has none.
std::string nameof(const std::string& code);

// After the save file is read: the setting's language, or the system's when there is none. A
// setting with no catalogue behind it is English (and "err" on stderr, as other bad values).
void start();
// Makes code the game's language and the setting; false when there is no catalogue for it. The
// caller saves.
bool set(const std::string& code);
// Whether the current language's files are still on their way (the web page fetches a language's
// files the first time it is wanted). The game shows nothing until they have come.
bool coming();
// Runs then once the current language's words are all here: at once where they are.
void whenhere(std::function<void()> then);
// The current language's files have come (or could not be had: ok false, and the game speaks what
// it has of it, English). Its catalogue is read again and shown, and what waited for it runs.
void arrived(bool ok);
// The language after (+1) or before (-1) the current one among those available, wrapping round.
std::string step(int direction);

// The game folder had no save when the game started: its home folder is the shipped one.
extern bool freshfolder;
// At the first boot of a fresh folder, the home folder gets the current language's files where
// it has them (the English ones stay for the rest, and boot.ini is always the shipped one). A
// folder once furnished is never touched again, whatever language comes later.
void furnishhome();
// Where a site's page is read: the current language's copy when it has one.
std::string sitepath(const std::string& site);

}  // namespace Language

namespace Commands {
// "language" lists the languages, "language CODE" changes to one.
bool language(const std::string& line);
}  // namespace Commands
