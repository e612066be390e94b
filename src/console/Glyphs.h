#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "raylib.h"

// The characters the game's fonts hold. A font starts with the printable ASCII characters, as the
// game always drew; any other character is added the first time a text to be drawn holds it:
// from the font file the text is drawn in when that has it, else from the Chinese and Japanese
// font the build cuts to the characters of the game's own texts, else from a font of the system
// (a player's own file can bring anything). A font is made again only when a text brings a
// character none of the fonts has been asked for yet.
namespace Glyphs {

// The Chinese and Japanese font, beside the console font; read only once a text needs it. The
// game in Japanese takes the font's Japanese face where the build made one, so the characters
// Japanese shares with Chinese take their Japanese forms.
constexpr const char* cjkfontpath = "./assets/NotoSansCJK-Subset.otf";
constexpr const char* japanesefontpath = "./assets/NotoSansCJKjp-Subset.otf";
// Where the assets lack them, each is looked for in its language's folder: the web page brings
// the font there with the language's files, so a Chinese or Japanese title has its characters
// before the rest of the assets arrive.
constexpr const char* chinesefolderfontpath = "./lang/zh_CN/NotoSansCJK-Subset.otf";
constexpr const char* japanesefolderfontpath = "./lang/ja/NotoSansCJKjp-Subset.otf";

// Notes the characters of text that are wanted and not wanted before; true when there are new
// ones. Plain ASCII costs one pass over the bytes.
bool want(const char* text, std::size_t size);
inline bool want(const std::string& text) { return want(text.data(), text.size()); }
// Counts the times new characters were wanted: a font made at an older count lacks some.
std::uint64_t generation();
// Whether a font lacks characters wanted since it was made (fonts made elsewhere never do).
bool stale(const Font& f);
// More fonts arrived (the web page brings the Chinese and Japanese ones with their languages and
// with the assets after the title): the fonts are made again, so characters that were missing
// are looked for once more.
void fontsarrived();
// Lets go of the fonts made anew during the last frame, once it has been drawn.
void letgo();
// Forgets every wanted character (tests start afresh).
void forget();

// A font from the bytes of a TrueType or OpenType file at size pixels: the printable ASCII
// characters, then every wanted one that this file or a fallback font has. Without wanted
// characters it is exactly the font raylib loads with its default set.
Font make(const std::string& data, const char* type, int size);

// The title's and the credits' texts: plain ASCII as raylib's own font draws it, any other text
// in the console's font file at the size it is drawn, so it stays sharp.
void drawtext(const char* text, int x, int y, int size, Color color);
int measuretext(const char* text, int size);
// The box text takes when drawn so, as raylib measures its own font at spacing size / 10.
Vector2 measurebox(const char* text, int size);

}  // namespace Glyphs
