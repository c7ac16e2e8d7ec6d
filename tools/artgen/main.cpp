// artgen: draws the game's pictures anew and writes them into the assets folder.
//
//   artgen [--font FILE] [--report] [OUTPUT_FOLDER]
//
// Writes keys/a.gif ... keys/z.gif, finish.bmp and icon.ico, and the desktop icons
// icons/hicolor/NxN/apps/keystorm.png at 16 to 256 pixels, and the web app's icons in web/. The
// output depends only on the font file, so running it again gives the same bytes.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "glyph_outline.h"
#include "key_picture.h"
#include "picture_files.h"
#include "small_pictures.h"

#ifndef KEYSTORM_ASSETS_DIR
#define KEYSTORM_ASSETS_DIR "assets"
#endif

namespace {

using namespace keystorm::artgen;

// League Spartan Black, from Debian's fonts-league-spartan package (SIL Open Font License 1.1).
// The build passes the same path, or the one the developer configured.
#ifndef KEYSTORM_ARTGEN_FONT
#define KEYSTORM_ARTGEN_FONT "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf"
#endif
constexpr const char* kDefaultFont = KEYSTORM_ARTGEN_FONT;

void Report(char letter, const IndexedPicture& pic, const std::array<Rgb, 256>& palette) {
  std::map<int, int> counts;
  double sum[3] = {0, 0, 0};
  int opaque = 0;
  for (std::uint8_t index : pic.pixels) {
    if (index == kTransparentIndex) continue;
    const Rgb c = palette[index];
    ++counts[c.r << 16 | c.g << 8 | c.b];
    sum[0] += c.r;
    sum[1] += c.g;
    sum[2] += c.b;
    ++opaque;
  }
  std::vector<std::pair<int, int>> ranked;
  for (const auto& [colour, count] : counts) ranked.emplace_back(count, colour);
  std::sort(ranked.rbegin(), ranked.rend());
  std::printf("%c %2dx%2d colours %3zu mean #%02X%02X%02X commonest", letter, pic.width, pic.height,
              counts.size(), static_cast<int>(sum[0] / opaque + 0.5),
              static_cast<int>(sum[1] / opaque + 0.5), static_cast<int>(sum[2] / opaque + 0.5));
  for (std::size_t i = 0; i < std::min<std::size_t>(6, ranked.size()); ++i) {
    std::printf(" #%06X:%d", ranked[i].second, ranked[i].first);
  }
  std::printf("\n");
}

// How far a flat tip moves towards the point where its two edges would meet.
// V's and W's feet come to points on the bottom line; A's apex rises most of the way to where
// its sides meet, so its legs stay nearly as heavy as the font's.
constexpr double kTipReach = 0;
constexpr double kApexReach = 0.7;
// A tip keeps a tenth of the font's flat end: one or two pixels, a point to the eye.
constexpr double kTipKeep = 0.1;
// Pointed feet make the strokes of V and W meet in a heavy wedge; they part lower instead.
constexpr double kNotchShare = 0.8;

// The letter's outline as the picture draws it. The font is heavy and geometric but blunts the
// tips of A, V and W, and its C is an O opened on the right, squeezed when it fills its narrower
// picture; ours are pointed and circular, as the O, G and Q are.
Outline KeyGlyph(const FontFile& font, const KeySize& size) {
  switch (size.letter) {
    case 'A':
      return PointedTips(font.Glyph(U'A'), true, kApexReach, kTipKeep);
    case 'V':
      return DeeperNotches(PointedTips(font.Glyph(U'V'), false, kTipReach, kTipKeep), kNotchShare);
    case 'W':
      // The middle peak keeps to the top line; the two feet come to points below.
      return DeeperNotches(
          PointedTips(PointedTips(font.Glyph(U'W'), true, 0, kTipKeep), false, kTipReach, kTipKeep),
          kNotchShare);
    case 'C':
      // The picture less its one-pixel margins on each side.
      return GeometricC(font.Glyph(U'O'), (size.width - 2.0) / (size.height - 2.0));
    case 'Q':
      // The font's own Q hangs its tail far below the line; ours keeps to the O's height.
      return GeometricQ(font.Glyph(U'O'));
    default:
      return font.Glyph(static_cast<char32_t>(size.letter));
  }
}

int Run(int argc, char** argv) {
  std::string font_path = kDefaultFont;
  std::filesystem::path out_dir = KEYSTORM_ASSETS_DIR;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--font" && i + 1 < argc) {
      font_path = argv[++i];
    } else if (arg == "--report") {
      report = true;
    } else if (arg == "--help" || arg == "-h") {
      std::printf("usage: artgen [--font FILE] [--report] [OUTPUT_FOLDER]\n");
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "artgen: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      out_dir = arg;
    }
  }

  if (!std::filesystem::exists(font_path)) {
    std::fprintf(stderr,
                 "artgen: font not found: %s\n"
                 "Install it with 'apt-get install fonts-league-spartan', or pass --font FILE.\n",
                 font_path.c_str());
    return 1;
  }
  const FontFile font(font_path);

  std::filesystem::create_directories(out_dir / "keys");
  const std::array<Rgb, 256> palette = KeyPalette();
  for (const KeySize& size : kKeySizes) {
    const Outline glyph = KeyGlyph(font, size);
    const IndexedPicture pic = DrawKey(glyph, size);
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(size.letter)));
    WriteKeyGif((out_dir / "keys" / (std::string(1, lower) + ".gif")).string(), pic, palette);
    if (report) Report(size.letter, pic, palette);
  }
  WriteBmp((out_dir / "finish.bmp").string(), FinishMarker());
  const Icon icon = WindowIcon();
  WriteIco((out_dir / "icon.ico").string(), icon.colour, icon.opaque);
  for (const int size : kDesktopIconSizes) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = out_dir / "icons" / "hicolor" / square / "apps";
    std::filesystem::create_directories(folder);
    const Icon drawn = WindowIcon(size);
    WritePng((folder / "keystorm.png").string(), drawn.colour, drawn.opaque);
  }
  std::filesystem::create_directories(out_dir / "web");
  for (const WebIconFile& file : kWebIcons) {
    const Icon drawn = file.t_size ? TileIcon(file.size, file.t_size) : WindowIcon(file.size);
    WritePng((out_dir / "web" / file.name).string(), drawn.colour, drawn.opaque);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
}
