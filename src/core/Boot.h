#pragma once

// Checks boot.ini against the built-in digest, prints the banner or the failure line, and on
// success scans the music and runs the autorun script. Runs once, on the first OS frame.
void bootsequence();
