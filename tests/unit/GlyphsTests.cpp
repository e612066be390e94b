#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "console/Console.h"
#include "console/Glyphs.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "platform/Platform.h"

namespace {

using fake::DrawCall;

// An OpenType file with CFF outlines, as the Chinese and Japanese font is: its table directory
// and one table. The double reads such a file as holding the characters from U+2E80 on.
std::string cjkfontfile() {
  std::string f("OTTO\0\x01\0\0\0\0\0\0", 12);
  f += std::string("CFF \0\0\0\0\0\0\0\x1c\0\0\0\x04", 16);
  return f + "\x01\x02\x03\x04";
}

// The same with the measures of the shipped Chinese font: 1000 units an em, ascent 1160 and
// descent -288, where the console font (Liberation Sans) has 2048, 1854 and -434.
std::string measuredcjkfontfile() {
  std::string f("OTTO\0\x03\0\0\0\0\0\0", 12);
  f += std::string("CFF \0\0\0\0\0\0\0\x3c\0\0\0\x04", 16);
  f += std::string("head\0\0\0\0\0\0\0\x40\0\0\0\x36", 16);
  f += std::string("hhea\0\0\0\0\0\0\0\x76\0\0\0\x24", 16);
  f += "\x01\x02\x03\x04";
  std::string head(54, '\0');
  head[18] = '\x03';  // 1000
  head[19] = '\xe8';
  std::string hhea(36, '\0');
  hhea[4] = '\x04';  // 1160
  hhea[5] = '\x88';
  hhea[6] = '\xfe';  // -288
  hhea[7] = '\xe0';
  return f + head + hhea;
}

// 40 Chinese characters, 120 bytes.
std::string chinese(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xe4\xbd\xa0";
  return s;
}

class Glyphed : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    testgame::writefile(dir / "assets" / "NotoSansCJK-Subset.otf", cjkfontfile());
    testgame::writefile(dir / "assets" / "Arial.ttf", testgame::readfile(KELVORA_FONT_FILE));
    font = Renderer::loadconsolefont(Renderer::consolefontpath);
  }
  static std::vector<DrawCall> consoletexts() {
    std::vector<DrawCall> texts;
    for (const DrawCall& d : fake::calls(DrawCall::TextPro)) {
      if (d.inmode2d) texts.push_back(d);
    }
    return texts;
  }
  static bool fontholds(int codepoint) {
    for (int i = 0; i < font.glyphCount; ++i) {
      if (font.glyphs[i].value == codepoint) return true;
    }
    return false;
  }
};

// English rows never make the font again: it stays the one start-up loaded, ASCII only.
TEST_F(Glyphed, EnglishKeepsTheFontStartUpLoaded) {
  const unsigned int loaded = font.texture.id;
  Utils::PrintScreen({"plain words, as always\n"});
  testgame::frame();
  testgame::frame();
  EXPECT_EQ(font.texture.id, loaded);
  EXPECT_EQ(font.glyphCount, 95);
  EXPECT_EQ(fake::state().fontdata, 0) << "no glyph was rasterised beyond raylib's own set";
}

// A row of Chinese is drawn with a font holding its characters, at their full width: 40 of
// them take two screen rows of an 800-pixel window (25 pixels each at size 24), where as '?'
// they would have fitted on one. The text is drawn whole, never split inside a character.
TEST_F(Glyphed, ChineseRowsAreDrawnWithTheirGlyphsAtTheirWidth) {
  Utils::PrintScreen({chinese(40) + "\n"});
  testgame::frame();
  EXPECT_TRUE(fontholds(0x4f60));
  EXPECT_TRUE(fontholds('?')) << "the ASCII set stays";
  EXPECT_EQ(font.baseSize, 32);
  std::vector<std::string> drawn;
  for (const DrawCall& d : consoletexts()) {
    if (d.text.find("\xe4\xbd\xa0") != std::string::npos) drawn.push_back(d.text);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{chinese(32), chinese(8)}));
  for (const DrawCall& d : consoletexts()) EXPECT_EQ(d.fontid, font.texture.id);
}

// Each alphabet comes whole with its first letter and the font is made once for a page of it;
// a character none of the fonts has is drawn as raylib draws it, as '?', and costs nothing more.
TEST_F(Glyphed, TheFontIsMadeOnlyForNewCharacters) {
  Utils::PrintScreen({"\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 caf\xc3\xa9\n"});
  testgame::frame();
  EXPECT_TRUE(fontholds(0x44f)) << "all of Cyrillic with its first letter";
  EXPECT_TRUE(fontholds(0x17e)) << "all of Latin-1 and Latin Extended-A";
  const unsigned int made = font.texture.id;
  Utils::PrintScreen({"\xd1\x8f \xc5\xbe\n"});
  testgame::frame();
  testgame::frame();
  EXPECT_EQ(font.texture.id, made) << "letters of alphabets it has";
  Utils::PrintScreen({"\xe4\xbd\xa0\n"});
  testgame::frame();
  EXPECT_NE(font.texture.id, made);
  EXPECT_TRUE(fontholds(0x4f60));
  EXPECT_TRUE(fontholds(0x43f)) << "what it had stays";
}

// A game folder without the Chinese and Japanese font still draws everything else, and takes
// Chinese from the system's font when there is one.
TEST_F(Glyphed, WithoutTheChineseFontTheRestIsDrawn) {
  std::filesystem::remove(dir / "assets" / "NotoSansCJK-Subset.otf");
  Utils::PrintScreen({"\xd0\xb4\xd0\xb0 \xe4\xbd\xa0\n"});
  testgame::frame();
  EXPECT_TRUE(fontholds(0x434));
  const std::vector<std::string> system = Platform::systemfonts();
  EXPECT_EQ(fontholds(0x4f60), std::any_of(system.begin(), system.end(), [](const std::string& f) {
              return std::filesystem::is_regular_file(f);
            }));
  EXPECT_EQ(stringbuffer.back(), "\xd0\xb4\xd0\xb0 \xe4\xbd\xa0") << "the text is kept as it is";
}

// Larger text gets the characters rasterised at its own size, never a blown-up atlas.
TEST_F(Glyphed, ChineseIsSharpAtEveryTextSize) {
  Utils::PrintScreen({chinese(3) + "\n"});
  testgame::frame();
  textscale = 200;
  testgame::frame();
  EXPECT_GT(font.baseSize, 32);
  EXPECT_TRUE(fontholds(0x4f60));
  textscale = 100;
  testgame::frame();
  EXPECT_EQ(font.baseSize, 32);
  EXPECT_TRUE(fontholds(0x4f60));
}

// A font whose ascent and descent are large for its em would draw its characters smaller than
// the console's letters at the same size: they are made with the console font's em and baseline
// instead. At 32 pixels the console font's em is 32 x 2048 / 2288 = 28.6 pixels and its
// baseline 25 pixels down; the Chinese font reaches that em made at 32 x 1448 / 1000 x 2048 /
// 2288 = 41 pixels, where its own baseline would be 32 pixels down.
TEST_F(Glyphed, ChineseCharactersAreAsLargeAsTheLettersBesideThem) {
  testgame::writefile(dir / "assets" / "NotoSansCJK-Subset.otf", measuredcjkfontfile());
  Utils::PrintScreen({chinese(3) + "x\n"});
  testgame::frame();
  ASSERT_EQ(font.baseSize, 32);
  auto glyph = [](int c) {
    for (int i = 0; i < font.glyphCount; ++i) {
      if (font.glyphs[i].value == c) return font.glyphs[i];
    }
    return GlyphInfo{};
  };
  const GlyphInfo ni = glyph(0x4f60), x = glyph('x');
  ASSERT_EQ(ni.value, 0x4f60);
  EXPECT_EQ(ni.advanceX, 41) << "the double's Chinese advance is the size it was made at";
  EXPECT_EQ(ni.offsetY - x.offsetY, -7) << "baselines agree";
  EXPECT_LE(ni.image.height, 32) << "no glyph reaches past its row of the atlas";
}

// The game in Japanese draws with the font's Japanese face, and goes back to the Chinese one with
// another language; a build without the Japanese face draws Japanese with the Chinese one. (The
// double's glyphs of the measured file are wider, which tells the two files apart.)
TEST_F(Glyphed, JapaneseTakesTheJapaneseFace) {
  testgame::writefile(dir / "assets" / "NotoSansCJKjp-Subset.otf", measuredcjkfontfile());
  auto advance = [] {
    for (int i = 0; i < font.glyphCount; ++i) {
      if (font.glyphs[i].value == 0x4f60) return font.glyphs[i].advanceX;
    }
    return -1;
  };
  Utils::PrintScreen({chinese(3) + "\n"});
  testgame::frame();
  EXPECT_EQ(advance(), 32) << "the Chinese face";
  Lang::Catalogue japanese;
  japanese.code = "ja";
  Lang::install(japanese);
  testgame::frame();
  EXPECT_EQ(advance(), 41) << "the Japanese face";
  Lang::use("en");
  testgame::frame();
  EXPECT_EQ(advance(), 32) << "the Chinese face again";
  std::filesystem::remove(dir / "assets" / "NotoSansCJKjp-Subset.otf");
  Lang::install(japanese);
  testgame::frame();
  EXPECT_EQ(advance(), 32) << "no Japanese face: the Chinese one";
  Lang::use("en");
}

// A game folder whose assets lack a font takes it from its language's folder, where the web page
// brings it with the language's files: the Chinese font for any language but Japanese, the
// Japanese face for Japanese. The assets' own copy comes first. (The measured file's glyphs are
// the wider ones.)
TEST_F(Glyphed, TheFontsAreFoundInTheirLanguagesFolders) {
  auto advance = [] {
    for (int i = 0; i < font.glyphCount; ++i) {
      if (font.glyphs[i].value == 0x4f60) return font.glyphs[i].advanceX;
    }
    return -1;
  };
  std::filesystem::remove(dir / "assets" / "NotoSansCJK-Subset.otf");
  testgame::writefile(dir / "lang" / "zh_CN" / "NotoSansCJK-Subset.otf", measuredcjkfontfile());
  Utils::PrintScreen({chinese(3) + "\n"});
  testgame::frame();
  EXPECT_EQ(advance(), 41) << "the Chinese font from the Chinese folder";
  testgame::writefile(dir / "assets" / "NotoSansCJK-Subset.otf", cjkfontfile());
  testgame::writefile(dir / "lang" / "ja" / "NotoSansCJKjp-Subset.otf", measuredcjkfontfile());
  Lang::Catalogue japanese;
  japanese.code = "ja";
  Lang::install(japanese);
  testgame::frame();
  EXPECT_EQ(advance(), 41) << "the Japanese face from the Japanese folder";
  Lang::use("en");
  testgame::frame();
  EXPECT_EQ(advance(), 32) << "the assets' Chinese font before the Chinese folder's";
}

// A title word's font made again mid-frame (more fonts arrived) never draws the words before it
// at once: the title clears the screen after its words, which would wipe them. The old font is
// let go once the frame is over.
TEST_F(Glyphed, AFontMadeAgainMidFrameLeavesTheWordsBeforeItWaiting) {
  const std::string more = "MEHRSPIELER \xc3\x9c";
  Glyphs::drawtext(more.c_str(), 10, 20, 48, WHITE);
  Glyphs::fontsarrived();
  const int flushes = fake::state().batchflushes;
  Glyphs::drawtext("GESCHICHTE", 10, 20, 72, WHITE);
  Glyphs::drawtext(more.c_str(), 10, 80, 48, WHITE);
  EXPECT_EQ(fake::state().batchflushes, flushes) << "the words before it were drawn at once";
  const std::vector<DrawCall> texts = fake::calls(DrawCall::Text);
  EXPECT_NE(texts.back().fontid, texts.front().fontid) << "made again";
  Glyphs::letgo();
}

// The title's and the credits' words: ASCII in raylib's own font as always; other letters in
// a font made at the size they are drawn.
TEST_F(Glyphed, TitleTextOfOtherLettersIsDrawnInAFontOfItsSize) {
  fake::state().draws.clear();
  Glyphs::drawtext("STORY", 10, 20, 72, WHITE);
  const std::string story = "\xe6\x95\x85\xe4\xba\x8b";
  Glyphs::drawtext(story.c_str(), 10, 20, 72, WHITE);
  const std::vector<DrawCall> texts = fake::calls(DrawCall::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].fontid, 0u) << "raylib's own font";
  EXPECT_NE(texts[1].fontid, 0u);
  EXPECT_EQ(texts[1].size, 72);
  EXPECT_EQ(texts[1].spacing, 7);
  EXPECT_EQ(Glyphs::measuretext("STORY", 72), MeasureText("STORY", 72));
  EXPECT_EQ(Glyphs::measuretext(story.c_str(), 72), 72 * 2 + 7) << "two full-width characters";
  // Enlarged with the text size, the words are rasterised at the size they reach the screen.
  const unsigned int at72 = texts[1].fontid;
  Camera2D zoomed{};
  zoomed.zoom = 1.5f;
  BeginMode2D(zoomed);
  Glyphs::drawtext(story.c_str(), 10, 20, 72, WHITE);
  EndMode2D();
  const DrawCall large = fake::calls(DrawCall::Text).back();
  EXPECT_NE(large.fontid, at72);
  EXPECT_EQ(large.size, 72) << "drawn at its own size, from an atlas of 108 pixels";
}

}  // namespace
