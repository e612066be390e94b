/*
 * Holds the storage for the shared settings declared in Consts.h, each starting at its new-game
 * default until a save file is read.
 */
#include "core/Consts.h"

WindowDims WindowSize = defaultwindowsize;
bool fullscreen = false;
Color textcolor = defaulttextcolor;
Color bgcolor = defaultbgcolor;
bool debug = false;
int32_t webprogress = newgameprogress;
int32_t textscale = defaulttextscale;
bool speech = false;
bool speechkeys = true;
const int32_t fontsize = 24;
const std::string savefilename = "save.xml";
// Both tables start empty and are filled from disk at start-up.
std::vector<std::string> manual;
std::vector<std::string> apppaths;
