#pragma once
// The words the dying monitor shows in the ending, each with the cutscene frame (from 0) on which
// it appears. The frame generator draws them; the game says them as they appear, in the
// player's language.
#include "lang/Catalogue.h"

namespace endingwords {

struct Line {
  const char* text;
  int from;
};

constexpr Line lines[] = {
    // TRANSLATORS: the ending's words: what a dying monitor shows, said aloud for a player
    // who cannot see it.
    {N_("link accepted"), 1},
    {N_("unit vx-2 found"), 7},
    {N_("address sent"), 13},
    {N_("stay where"), 20},
    {N_("you are."), 23}};

// What the pictures show after the words, said as the frame that begins it is drawn, for a
// player who cannot see them. Short, and far enough apart that each is said whole before the
// next, and the last before the credits.
constexpr Line pictures[] = {
    // TRANSLATORS: what the ending's pictures show, said aloud for a player who cannot see them.
    {N_("the screen goes dark"), 62},
    {N_("a door opens behind the chair"), 76},
    {N_("someone stands in the doorway"), 88},
    {N_("darkness, then a flash"), 108}};

}  // namespace endingwords
