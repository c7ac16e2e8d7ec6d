// Fonts: each name the layouts use draws in its built-in stand-in unless the font itself is
// installed; every text of every screen and message has all its glyphs in its own font; and the
// built-in subsets draw exactly like the full fonts they were cut from.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "host/Picture.h"
#include "host/headless/Harness.h"
#include "host/sdl/FontBook.h"
#include "host/sdl/Offscreen.h"
#include "host/sdl/Text.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

// Each name, its built-in stand-in, and the full font in Debian's packages it was cut from
// (installed by scripts/setup test).
const struct StandIn {
  FontSpec font;
  std::string_view built_in;
  std::string_view family, style;  // the built-in face's, as SDL2_ttf reads them
  const char* full;
} kStandIns[] = {
    {{"Arial Black", 20.25},
     "fonts/Roboto-Black.ttf",
     "Roboto",
     "Black",
     "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf"},
    {{"Impact", 48},
     "fonts/OpenSans-CondBold.ttf",
     "Open Sans Condensed",
     "Bold",
     "/usr/share/fonts/truetype/open-sans/OpenSans-CondBold.ttf"},
    {{"HG正楷書体-PRO", 11.25, Charset::Japanese},
     "fonts/KleeOne-SemiBold.ttf",
     "Klee One",
     "SemiBold",
     "/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf"},
    {{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese},
     "fonts/Mplus1-Black.otf",
     "M PLUS 1",
     "Black",
     "/usr/share/fonts/opentype/mplus/Mplus1-Black.otf"},
    {kMessageFont, "fonts/Mplus1-Regular.otf", "M PLUS 1", "Regular",
     "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf"},
};

// The messages the drills show (DrillScreen.cpp), and texts only written during play.
const std::string kMessages[] = {"さあ、練習はそこまでにして、ゲームをやってみましょう",
                                 "遅い!!一段目からやりなおしじゃー", "OK"};
const struct {
  FontSpec font;
  const char* text;
} kPlayTexts[] = {
    {{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese}, "鉄人"},
    {{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese}, "MAX"},
    {{"Arial Black", 20.25}, "GO!!!!"},
    {{"Arial Black", 24}, "-1234567890"},
    {{"Arial Black", 18}, "-1234567890"},
};

// Every label with a text on every screen as it opens: its font, its text and its box.
struct ScreenLabel {
  FontSpec font;
  std::string text;
  Rect box;  // twips
};
std::vector<ScreenLabel> screen_labels() {
  std::vector<ScreenLabel> labels;
  for (int id = 1; id <= 7; ++id) {
    Harness h(app_screens());
    h.open(static_cast<ScreenId>(id));
    for (const auto& control : h.screen().controls()) {
      if (control->kind() != ControlKind::Label) continue;
      const auto& label = static_cast<const Label&>(*control);
      if (!label.text().empty()) labels.push_back({label.font(), label.text(), label.rect()});
    }
  }
  return labels;
}

std::vector<std::pair<FontSpec, std::string>> screen_texts() {
  std::vector<std::pair<FontSpec, std::string>> texts;
  for (const ScreenLabel& label : screen_labels()) texts.emplace_back(label.font, label.text);
  return texts;
}

class FontsTest : public ::testing::Test {
 protected:
  FontsTest() : offscreen(Offscreen::create(error)) {}
  void SetUp() override { ASSERT_TRUE(offscreen) << error; }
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

TEST_F(FontsTest, EachNameDrawsInItsBuiltInStandIn) {
  for (const StandIn& s : kStandIns) {
    const FontBook::Source& source = fonts().source(s.font);
    EXPECT_TRUE(source.built_in) << s.font.name;
    EXPECT_EQ(source.file, s.built_in) << s.font.name;
    TTF_Font* face = fonts().face_for(s.font, "1");
    ASSERT_NE(face, nullptr) << s.font.name;
    EXPECT_EQ(std::string(TTF_FontFaceFamilyName(face)), s.family) << s.font.name;
    EXPECT_EQ(std::string(TTF_FontFaceStyleName(face)), s.style) << s.font.name;
  }
  for (const std::string_view name : built_in_fonts())
    EXPECT_NE(find_asset(name), nullptr) << name << " is not built in";
}

// Each text in its label's own font, never a fallback: a character missing from a subset shows
// here (run tools/fonts/subset.py again after adding a text).
TEST_F(FontsTest, EveryTextOfEveryScreenAndMessageHasAllItsGlyphsInItsOwnFont) {
  std::vector<std::pair<FontSpec, std::string>> texts = screen_texts();
  ASSERT_GT(texts.size(), 20u);
  for (const std::string& m : kMessages) texts.emplace_back(kMessageFont, m);
  for (const auto& c : kPlayTexts) texts.emplace_back(c.font, c.text);
  for (const auto& [font, text] : texts) {
    TTF_Font* face = fonts().face_for(font, text);
    ASSERT_NE(face, nullptr) << text;
    EXPECT_TRUE(covers(face, text)) << font.name << ": " << text;
    EXPECT_EQ(face, fonts().face_for(font, "1"))
        << font.name << ": " << text << " is not drawn in its own font";
  }
}

// Draws a text with a full font and with its built-in subset at a pixel size, both set up as
// FontBook sets up its faces, and expects the same metrics and the same pixels.
void expect_drawn_alike(const StandIn& s, int px, const std::string& text) {
  const Asset* asset = find_asset(s.built_in);
  ASSERT_NE(asset, nullptr);
  TTF_Font* full = TTF_OpenFont(s.full, px);
  TTF_Font* subset =
      TTF_OpenFontRW(SDL_RWFromConstMem(asset->bytes.data(), int(asset->bytes.size())), 1, px);
  ASSERT_TRUE(full && subset);
  FontBook::set_up(full);
  FontBook::set_up(subset);
  EXPECT_EQ(TTF_FontAscent(full), TTF_FontAscent(subset));
  EXPECT_EQ(TTF_FontHeight(full), TTF_FontHeight(subset));
  const SDL_Color white{255, 255, 255, 255};
  SdlPtr<SDL_Surface> a(TTF_RenderUTF8_Blended(full, text.c_str(), white));
  SdlPtr<SDL_Surface> b(TTF_RenderUTF8_Blended(subset, text.c_str(), white));
  TTF_CloseFont(full);
  TTF_CloseFont(subset);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  int differ = 0;
  for (int y = 0; y < a->h; ++y) {
    differ += std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                          static_cast<const Uint8*>(b->pixels) + y * b->pitch, a->w * 4) != 0;
  }
  EXPECT_EQ(differ, 0) << "rows that differ";
}

// Each built-in file's texts: every text of every screen and message, by pixel size.
std::map<std::string_view, std::set<std::pair<int, std::string>>> texts_by_built_in(
    FontBook& fonts) {
  std::map<std::string_view, std::set<std::pair<int, std::string>>> uses;
  const auto use = [&](const FontSpec& font, const std::string& text) {
    uses[fonts.source(font).file].emplace(FontBook::pixel_size(font), text);
  };
  for (const auto& [font, text] : screen_texts()) use(font, text);
  for (const std::string& m : kMessages) use(kMessageFont, m);
  for (const auto& c : kPlayTexts) use(c.font, c.text);
  return uses;
}

// A subset hints like its full font only if it keeps what FreeType's auto-hinter measures: each
// text, at each size the layouts use it, comes out the same pixel for pixel.
TEST_F(FontsTest, BuiltInSubsetsDrawExactlyLikeTheFullFonts) {
  const auto uses = texts_by_built_in(fonts());
  int compared = 0;
  for (const StandIn& s : kStandIns) {
    ASSERT_TRUE(std::filesystem::exists(s.full))
        << s.full << " is missing: scripts/setup test installs it";
    for (const auto& [px, text] : uses.at(s.built_in)) {
      SCOPED_TRACE(std::string(s.built_in) + " " + std::to_string(px) + " px: " + text);
      expect_drawn_alike(s, px, text);
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

// Letters come from outside the fixed texts too: the player types any, a game shows any as a
// key, and a number too wide for its box shrinks to any size that fits; a scaled desktop draws
// every text larger. So all of printable ASCII and every other character a font draws, at every
// pixel size up to twice the largest the layouts use, must come out as the full font draws them.
TEST_F(FontsTest, BuiltInSubsetsDrawAllOfAsciiAndTheirOtherCharactersLikeTheFullFontsAtAnySize) {
  const auto uses = texts_by_built_in(fonts());
  int largest = 0;
  for (const auto& [file, texts] : uses) largest = std::max(largest, texts.rbegin()->first);
  for (const StandIn& s : kStandIns) {
    ASSERT_TRUE(std::filesystem::exists(s.full))
        << s.full << " is missing: scripts/setup test installs it";
    std::set<std::string> others;  // each character once, as its UTF-8 sequence
    for (const auto& [px, used] : uses.at(s.built_in)) {
      for (std::size_t i = 0, end; i < used.size(); i = end) {
        for (end = i + 1; end < used.size() && (used[end] & 0xC0) == 0x80;) ++end;
        if (static_cast<unsigned char>(used[i]) > 0x7F) others.insert(used.substr(i, end - i));
      }
    }
    std::string text;
    for (char c = 0x20; c < 0x7F; ++c) text += c;
    for (const std::string& c : others) text += c;
    for (int px = 1; px <= 2 * largest; ++px) {
      SCOPED_TRACE(std::string(s.built_in) + " at " + std::to_string(px) + " px");
      expect_drawn_alike(s, px, text);
      if (HasFailure()) return;
    }
  }
}

// A label cuts what does not fit its height, so every text a screen shows as it opens must wrap
// into its label's width in lines that fit the label's height: the menu's two-line explanation
// loses its end if its letters stand a pixel wider each.
TEST_F(FontsTest, EveryTextAScreenOpensWithFitsItsLabel) {
  for (const ScreenLabel& label : screen_labels()) {
    const int width = int(label.box.width / kTwipsPerPixel);
    const int height = int(label.box.height / kTwipsPerPixel);
    const TextExtent text = measure_text(fonts(), label.font, label.text, width);
    EXPECT_LE(text.width, width) << label.text;
    EXPECT_LE(text.height, height) << label.text;
  }
}

TEST_F(FontsTest, ATextItsOwnFontCannotDrawFallsBackToABuiltInFontThatCan) {
  const FontSpec latin{"Arial Black", 20.25};
  const std::string japanese = "練習 100";
  ASSERT_FALSE(covers(fonts().face_for(latin, "1"), japanese));
  TTF_Font* face = fonts().face_for(latin, japanese);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(covers(face, japanese));
}

TEST_F(FontsTest, ALabelWithNoFontOrAnUnknownOneDrawsInThePlainBuiltInFont) {
  ::testing::internal::CaptureStderr();
  for (const FontSpec& font : {FontSpec{"", 0}, FontSpec{"Wingdings 9", 12}}) {
    EXPECT_EQ(fonts().source(font).file, "fonts/Mplus1-Regular.otf") << font.name;
    TTF_Font* face = fonts().face_for(font, "ABC 練習");
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(covers(face, "ABC 練習"));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A finder that knows one font.
struct OneFont final : FontFinder {
  std::string family, file;
  int asked = 0;
  std::optional<InstalledFont> find(std::string_view f, std::string_view style) override {
    ++asked;
    if (f == family && style == "Regular") return InstalledFont{file, 0};
    return std::nullopt;
  }
};

// Where the named font is installed, it is used; the other names keep their stand-ins.
TEST(FontBookWithAFinder, UsesANamedFontWhereItIsInstalled) {
  std::string error;
  auto offscreen = Offscreen::create(error);  // starts SDL2_ttf
  ASSERT_TRUE(offscreen) << error;
  auto finder = std::make_unique<OneFont>();
  finder->family = "Impact";
  finder->file = "/usr/share/fonts/truetype/open-sans/OpenSans-ExtraBold.ttf";
  OneFont& seen = *finder;
  FontBook fonts(std::move(finder));
  const FontBook::Source& impact = fonts.source({"Impact", 48});
  EXPECT_FALSE(impact.built_in);
  EXPECT_EQ(impact.file, seen.file);
  TTF_Font* face = fonts.face_for({"Impact", 48}, "TYPE");
  ASSERT_NE(face, nullptr);
  EXPECT_STREQ(TTF_FontFaceFamilyName(face), "Open Sans");
  EXPECT_EQ(fonts.source({"Arial Black", 20}).file, "fonts/Roboto-Black.ttf");
  fonts.face_for({"Impact", 30}, "1");
  EXPECT_EQ(seen.asked, 2) << "each name is looked up once";
}

// The platform's finder knows a face by its exact family and style, and nothing else.
TEST(PlatformFontFinder, FindsExactlyTheFamilyAndStyleAsked) {
  auto finder = make_font_finder();
  const FontFinder::FontName ahead[] = {{"Klee One", "SemiBold"}, {"Klee One", "Bold"}};
  finder->prepare(ahead);
  const auto klee = finder->find("Klee One", "SemiBold");
  ASSERT_TRUE(klee);
  EXPECT_EQ(std::filesystem::path(klee->file).filename(), "KleeOne-SemiBold.ttf");
  EXPECT_FALSE(finder->find("Klee One", "Bold"));
  EXPECT_FALSE(finder->find("Klee", "SemiBold"));
  EXPECT_FALSE(finder->find("Wingdings 9", "Regular"));
}

#ifndef _WIN32
// A font the player put in their own font folder counts as installed. The fixture is the built-in
// Klee One under another family name, "Klee Two", which no system has.
TEST(PlatformFontFinder, FindsAFontInThePlayersOwnFontFolder) {
  const Asset* klee = find_asset("fonts/KleeOne-SemiBold.ttf");
  ASSERT_NE(klee, nullptr);
  std::string bytes(reinterpret_cast<const char*>(klee->bytes.data()), klee->bytes.size());
  int renamed = 0;
  const auto rename = [&](const std::string& from, const std::string& to) {
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
      bytes.replace(at, to.size(), to);
      ++renamed;
    }
  };
  rename("Klee One", "Klee Two");  // the name table's Macintosh records
  rename(std::string("\0K\0l\0e\0e\0 \0O\0n\0e", 16),
         std::string("\0K\0l\0e\0e\0 \0T\0w\0o", 16));  // and its UTF-16 ones
  ASSERT_GT(renamed, 0);

  std::string made = (std::filesystem::temp_directory_path() / "keystorm-fonts-XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const std::filesystem::path home = made;
  std::filesystem::create_directories(home / "fonts");
  const auto file = home / "fonts" / "KleeTwo-SemiBold.ttf";
  std::ofstream(file, std::ios::binary) << bytes;
  // fontconfig finds the player's fonts in $XDG_DATA_HOME/fonts and keeps its caches in
  // $XDG_CACHE_HOME/fontconfig.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  const auto found = make_font_finder()->find("Klee Two", "SemiBold");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
  std::filesystem::remove_all(home);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, file.string());
}
#endif

}  // namespace
}  // namespace keystorm
