#pragma once
// The shell's commands, one function per dispatcher branch. Each takes the whole command line
// where it has arguments and returns the dispatcher's result.
#include <filesystem>
#include <string>

namespace Commands {
// Built-in commands.
bool clear();
bool exitgame();
bool clist();
bool toggledebug();
bool color(const std::string& line);
bool bcolor(const std::string& line);

// Manual.
bool man(const std::string& line);

// File commands on the home directory.
bool list();
bool cat(const std::string& line);
bool del(const std::string& line);
bool ee(const std::string& line);

// Installed apps: "alist" / "alist refresh", and starting an app by its exact file name.
bool alist(const std::string& line);
bool runapp(const std::string& line);
}  // namespace Commands

// Fills the manual's pages (once, at start-up).
void loadmanual();
// Rebuilds apppaths from ./apps/.
void loadapppaths();
// The player's home directory: the working directory, then "apps", then "homedir".
std::filesystem::path homedir();
// Refills the home-directory listing ls.
void getls();
// Runs a script file line by line through the dispatcher; results and errors of single lines are
// ignored. A file that cannot be opened runs nothing.
void runscript(const std::string& path);
