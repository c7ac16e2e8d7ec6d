// Pictures in images: shared, compared by identity, shown at their own size; and what counts as
// a visible change.
#include <gtest/gtest.h>

#include "tests/host/Fixture.h"

namespace keystorm::testing {
namespace {

// vtype and xtype share a size of 855 by 885, so only identity tells them apart; shown starts with
// no picture at its designed 975 by 975, and hidden is invisible, so writes to it draw nothing.
const ControlSpec kPicturesControls[] = {
    ImageSpec{.name = "shown", .x = 600, .y = 300, .width = 975, .height = 975},
    LabelSpec{.name = "hidden", .text = "0", .width = 255, .height = 255, .visible = false},
    LabelSpec{.name = "shown_text", .text = "100", .width = 900, .height = 300},
    ImageSpec{
        .name = "vtype", .x = 0, .y = 4000, .width = 855, .height = 885, .picture = "keys/v.gif"},
    ImageSpec{
        .name = "xtype", .x = 900, .y = 4000, .width = 855, .height = 885, .picture = "keys/x.gif"},
    ImageSpec{.name = "wtype",
              .x = 1800,
              .y = 4000,
              .width = 1215,
              .height = 885,
              .picture = "keys/w.gif"},
    ImageSpec{.name = "itype",
              .x = 3000,
              .y = 4000,
              .width = 270,
              .height = 855,
              .picture = "keys/i.gif"},
    ImageSpec{
        .name = "marker", .x = 0, .y = 5000, .width = 345, .height = 315, .picture = "finish.bmp"},
};
const Layout kPictures{.window = {.caption = "pictures", .width = 3000, .height = 3000},
                       .controls = kPicturesControls};

class PictureTest : public ::testing::Test {
 protected:
  // The screen opens in the constructor, so every test starts with screen 1 loaded and its images
  // holding their layout pictures.
  PictureTest()
      : h({{fixture_id(1),
            [this](Host& host) { return std::make_unique<Probe>(host, kPictures, log); }}}) {
    h.open(fixture_id(1));
  }
  Probe& probe() { return static_cast<Probe&>(h.screen()); }
  Image& image(const char* name) { return h.image(name); }

  Log log;
  Harness h;
};

TEST_F(PictureTest, SamePictureIsIdentityNotLooks) {
  Probe& p = probe();
  // V and X have the same size and are still different pictures; an empty image matches none.
  EXPECT_FALSE(p.same_picture(image("shown"), image("vtype")));
  EXPECT_FALSE(p.same_picture(image("shown"), image("shown")));
  p.set_picture(image("shown"), image("vtype"));
  EXPECT_TRUE(p.same_picture(image("shown"), image("vtype")));
  EXPECT_FALSE(p.same_picture(image("shown"), image("xtype")));
  EXPECT_EQ(image("shown").picture(), image("vtype").picture()) << "shared, not copied";
}

TEST_F(PictureTest, AnImageTakesItsPicturesSizeAndKeepsItsCorner) {
  Probe& p = probe();
  EXPECT_EQ(image("shown").rect(), (Rect{600, 300, 975, 975}));  // designed size while empty
  // The corner stays at 600,300 while the size follows the picture: wtype's 1215 by 885, then
  // itype's 270 by 855.
  p.set_picture(image("shown"), image("wtype"));
  EXPECT_EQ(image("shown").rect(), (Rect{600, 300, 1215, 885}));
  p.set_picture(image("shown"), image("itype"));
  EXPECT_EQ(image("shown").rect(), (Rect{600, 300, 270, 855}));
}

TEST_F(PictureTest, EachScreenHasItsOwnCopyOfAPicture) {
  const Picture* first = image("vtype").picture();
  // Moving to the screen already open loads it again, giving new Picture objects that still point
  // at the same Asset.
  probe().move_to(fixture_id(1));
  EXPECT_NE(image("vtype").picture(), first);
  EXPECT_EQ(&image("vtype").picture()->asset(), &first->asset());
}

TEST_F(PictureTest, OnlyVisibleChangesAskForARedraw) {
  Probe& p = probe();
  p.set_picture(image("shown"), image("vtype"));
  // Clearing here keeps the damage of the first set_picture out of what follows.
  p.damage().clear();
  // What a polling tick does when nothing changed: nothing to redraw.
  p.set_picture(image("shown"), image("vtype"));
  p.set_text(h.label("hidden"), "7");
  p.set_text(h.label("shown_text"), "100");
  // 600 is already shown's x, so this is no move.
  p.set_x(image("shown"), 600);
  EXPECT_TRUE(p.damage().empty());
  // A visible change names the place that changed, old and new.
  p.set_x(image("shown"), 300);
  // Both rects carry vtype's 855 by 885, the size shown took from its picture, at the old x 600
  // and the new x 300.
  EXPECT_EQ(p.damage().rects(), (std::vector<Rect>{{600, 300, 855, 885}, {300, 300, 855, 885}}));
}

TEST_F(PictureTest, PositionsReadBackExactlyAsSetFractionsIncluded) {
  Probe& p = probe();
  // The reads compare with ==, so fractions such as 0.1 and negative values must come back exactly
  // as the doubles written.
  for (double x : {1234.5, -90.25, 0.1, 6720.0}) {
    p.set_x(image("shown"), x);
    p.set_x(h.label("shown_text"), x);
    EXPECT_EQ(image("shown").x(), x);
    EXPECT_EQ(h.label("shown_text").x(), x);
  }
}

TEST(PictureSize, ReadsTheHeadersOfTheStoredFormats) {
  const struct {
    const char* name;
    int width, height;
  } cases[] = {
      {"keys/w.gif", 81, 59}, {"keys/i.gif", 18, 57}, {"finish.bmp", 23, 21}, {"icon.ico", 32, 32}};
  for (const auto& c : cases) {
    const Asset* asset = find_asset(c.name);
    ASSERT_NE(asset, nullptr) << c.name;
    const PixelSize size = picture_size(asset->bytes);
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
  }
  // Bytes that match no known header give a width of 0 rather than an error.
  const unsigned char junk[] = {'n', 'o', 'p', 'e'};
  EXPECT_EQ(picture_size(junk).width, 0);
  EXPECT_EQ(find_asset("keys/none.gif"), nullptr);
}

}  // namespace
}  // namespace keystorm::testing
