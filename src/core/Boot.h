#pragma once
#include <string>
#include <vector>

// Checks boot.ini against the built-in digest, prints the banner or the failure line, and on
// success scans the music and runs the autorun script. Runs once, on the first OS frame.
void bootsequence();

// Rows for the next boot to print, kept in the game folder until then (where the editor put a
// text it could not save as the run ended). Added to any kept already.
void keepbootnotes(const std::vector<std::string>& rows);
// Adds the rows kept for this boot to bootnotes; the boot that prints them lets them go.
void loadbootnotes();
