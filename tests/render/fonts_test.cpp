// Fonts: each Windows name maps to its Debian stand-ins, and every text of every screen comes out
// with no missing glyph.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "host/sdl/FontBook.h"
#include "host/sdl/Offscreen.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

class FontsTest : public ::testing::Test {
 protected:
  FontsTest() : offscreen(Offscreen::create(error)) {}
  FontBook& fonts() { return offscreen->fonts(); }

  std::string error;
  std::unique_ptr<Offscreen> offscreen;
};

TEST_F(FontsTest, SizesArePointsAt96Dpi) {
  EXPECT_EQ(FontBook::pixel_size({"Arial Black", 11.25}), 15);
  EXPECT_EQ(FontBook::pixel_size({"Arial Black", 20.25}), 27);
  EXPECT_EQ(FontBook::pixel_size({"Impact", 48}), 64);
  EXPECT_EQ(FontBook::pixel_size({"HG正楷書体-PRO", 18}), 24);
}

// fontconfig, asked for these names themselves, answers with unrelated faces; the explicit
// stand-ins must come back as exactly the families asked for. scripts/setup installs them.
TEST_F(FontsTest, EachNameResolvesToItsStandIns) {
  const struct {
    FontSpec font;
    std::set<std::string> families;
  } expected[] = {
      {{"Arial Black", 20.25}, {"Roboto", "Open Sans"}},
      {{"Impact", 48}, {"Open Sans Condensed", "Roboto Condensed"}},
      {{"HG正楷書体-PRO", 11.25, Charset::Japanese}, {"Klee One", "IPAexMincho"}},
      {{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese}, {"M PLUS 1", "Noto Sans CJK JP"}},
  };
  for (const auto& e : expected) {
    const auto files = fonts().substitutes(e.font);
    ASSERT_FALSE(files.empty()) << e.font.name;
    EXPECT_TRUE(e.families.count(files.front().family))
        << e.font.name << " -> " << files.front().family;
  }
}

TEST_F(FontsTest, EveryTextOfEveryScreenHasAllItsGlyphs) {
  for (int id = 1; id <= 7; ++id) {
    Harness h(app_screens());
    h.open(static_cast<ScreenId>(id));
    for (const auto& control : h.screen().controls()) {
      if (control->kind() != ControlKind::Label) continue;
      const auto& label = static_cast<const Label&>(*control);
      if (label.font().name.empty() || label.text().empty()) continue;
      TTF_Font* face = fonts().face_for(label.font(), label.text());
      ASSERT_NE(face, nullptr) << label.name();
      EXPECT_TRUE(covers(face, label.text())) << "Form" << id << " " << label.name();
    }
  }
}

// Texts that only appear in play, in the fonts of the labels that show them.
TEST_F(FontsTest, TextsWrittenDuringPlayHaveAllTheirGlyphs) {
  const struct {
    FontSpec font;
    const char* text;
  } cases[] = {
      {{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese}, "鉄人"},
      {{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese}, "MAX"},
      {{"Arial Black", 20.25}, "GO!!!!"},
      {{"Arial Black", 24}, "-1200"},
  };
  for (const auto& c : cases) {
    TTF_Font* face = fonts().face_for(c.font, c.text);
    ASSERT_NE(face, nullptr) << c.text;
    EXPECT_TRUE(covers(face, c.text)) << c.text;
    EXPECT_EQ(face, fonts().face_for(c.font, "1")) << c.text << ": drawn in the label's own face";
  }
}

TEST_F(FontsTest, ATextTheFirstStandInCannotDrawFallsBackToAFaceThatCan) {
  const FontSpec latin{"Arial Black", 20.25};
  TTF_Font* usual = fonts().face_for(latin, "SCORE");
  const std::string japanese = "スコア 100";
  ASSERT_FALSE(covers(usual, japanese));
  TTF_Font* face = fonts().face_for(latin, japanese);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(covers(face, japanese));
}

TEST_F(FontsTest, TheMessageFontDrawsJapanese) {
  const std::string text = "遅い!!一段目からやりなおしじゃー。さあ、ゲームをやってみましょう";
  TTF_Font* face = fonts().face_for(kMessageFont, text);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(covers(face, text));
}

TEST_F(FontsTest, AnUnknownNameWarnsOnceAndStillDraws) {
  ::testing::internal::CaptureStderr();
  TTF_Font* first = fonts().face_for({"Wingdings 9", 12}, "ABC");
  TTF_Font* again = fonts().face_for({"Wingdings 9", 12}, "DEF");
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);  // opened once, shared
  EXPECT_TRUE(covers(first, "ABC"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("Wingdings 9"), std::string::npos) << said;
}

}  // namespace
}  // namespace keystorm
