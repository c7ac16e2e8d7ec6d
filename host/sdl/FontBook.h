// Fonts for the font names in the layouts.
//
// The layouts name Windows fonts: "Arial Black", "Impact", "HG正楷書体-PRO" and
// "ＤＦＰ特太ゴシック体", and the message box uses "MS UI Gothic". A name is drawn in the font
// installed under exactly that name where there is one (FontFinder.h: fontconfig on Linux, the
// installed-fonts lists on Windows); otherwise in its stand-in, which is built into the program
// like the pictures (assets/fonts, made by tools/fonts/subset.py): a subset of a free font that
// holds every character our fixed texts and numbers use, and draws exactly like the full font.
// So a text never lacks its font:
//
//   Arial Black            Roboto Black
//   Impact                 Open Sans Condensed Bold
//   HG正楷書体-PRO         Klee One SemiBold, emboldened below 20 px: thinner strokes, one
//                          pixel wide, make a white text read grey
//   ＤＦＰ特太ゴシック体   M PLUS 1 Black
//   MS UI Gothic           M PLUS 1 Regular, also for a label that names no font or one unknown
//
// Sizes are points at 96 dpi: 11.25 pt is 15 px. Faces are opened by pixel size with light
// hinting (normal hinting breaks the strokes of mincho glyphs) only when a text needs them, once
// per font and size, and shared by every window. A text is drawn in its name's font when that has
// a glyph for each of its characters; failing that, in the first built-in font that has them all.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "host/Types.h"
#include "host/sdl/FontFinder.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace keystorm {

// The message box's font: the Japanese interface font of the platform the layouts come from.
inline constexpr FontSpec kMessageFont{"MS UI Gothic", 11.25, Charset::Japanese};

class FontBook {
 public:
  // Looks for installed fonts through the finder; with none, always draws the built-in fonts (as
  // tests do, so that they see the same pixels on every machine).
  explicit FontBook(std::unique_ptr<FontFinder> finder = nullptr);
  ~FontBook();
  FontBook(const FontBook&) = delete;
  FontBook& operator=(const FontBook&) = delete;

  // Lets the finder look up every name the layouts use at once.
  void prepare();

  // The face to draw this text in, at the font's size; nullptr only if no font can be opened.
  TTF_Font* face_for(const FontSpec& spec, std::string_view text, int scale = 1);

  // The font's size in pixels (points at 96 dpi); a font with no size gets the platform's
  // default label font size of 8.25 pt.
  static int pixel_size(const FontSpec& spec, int scale = 1);

  // How every face is drawn, built-in or installed: light hinting, and letters at their own
  // advances with no pair kerning, as Windows draws a label's text.
  static void set_up(TTF_Font* face);

  // Where the first baseline of a text lies below the top of its box, in ems of the font's size.
  // It follows the named font's own ascent, not the stand-in's, so that text sits in its box as
  // the layouts were drawn for; an unknown name takes its face's ascent.
  double baseline_em(const FontSpec& spec, TTF_Font* face, int scale = 1) const;

  // Where a font comes from: an installed file, or a built-in one (its name under assets/).
  struct Source {
    std::string file;  // installed: its path; built in: e.g. "fonts/Roboto-Black.ttf"
    long index = 0;
    bool built_in = true;
    // Spelt out: a defaulted <=> needs std::string's own, which older libc++ lacks.
    friend bool operator<(const Source& a, const Source& b) {
      return std::tie(a.file, a.index, a.built_in) < std::tie(b.file, b.index, b.built_in);
    }
  };
  // What this name draws in when its font covers the text.
  const Source& source(const FontSpec& spec);

  struct Mapping;  // a name, its ascent and its built-in stand-in (FontBook.cpp)

 private:
  TTF_Font* open(const Source& source, int px);

  std::unique_ptr<FontFinder> m_finder;
  std::map<std::string, Source, std::less<>> m_sources;  // by name, resolved once
  std::map<std::pair<Source, int>, TTF_Font*> m_faces;   // nullptr: the font failed to open
};

// The built-in fonts' names under assets/, the stand-ins first.
std::span<const std::string_view> built_in_fonts();

// True when the face has a glyph for every character of the text (control characters aside).
bool covers(TTF_Font* face, std::string_view text);

}  // namespace keystorm
