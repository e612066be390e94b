#pragma once
// The game's globals back to their starting values between tests (the definitions start there
// too). Each room's state is reset by a function of its own, so a new global is added beside the
// room it belongs to.

// Window, colours, progress, the speech settings and the tables loaded at start-up.
void resetsettings();
// The frame, the console, the shell's lists, each app, the ending and speech's memory of the
// run (speech then has no voice; install one after this where a test wants it).
void resetstate();
