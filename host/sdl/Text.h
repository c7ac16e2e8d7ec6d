// Text as labels draw it.
//
// The text is broken into lines by break_lines (LineBreak.h) and drawn one line every 1.1 em, a
// pitch near the font size as on the original platform, where a Japanese font's line is one em
// tall: so the practice menu's explanation shows exactly two lines in its 33 px box. The first
// baseline lies at the named font's ascent below the box's top (FontBook::baseline_em). Lines
// are left aligned, or right aligned flush with the box's right edge; what falls below the box
// is cut off.
//
// A number is never split: a text that spells one number (spells_number, Numbers.h) and is wider
// than its box is drawn whole on one line, in the largest size of its font that fits the box's
// width, on the baseline of the font's own size, keeping its alignment. Other texts wrap.
#pragma once

#include <string_view>

#include "host/Types.h"
#include "host/sdl/SdlPtr.h"

namespace keystorm {

class FontBook;

inline constexpr double kLinePitchEm = 1.1;

struct TextStyle {
  FontSpec font;
  Color color;
  Align align = Align::Left;
  int scale = 1;  // the desktop's scale (DesktopScale.h): the font at this many times its size
};

// The text wrapped inside width pixels and cut at height, in its colour on a transparent
// surface (ARGB) width pixels wide and no taller than its lines or height; nullptr when nothing
// would show.
SdlPtr<SDL_Surface> render_text(FontBook& fonts, const TextStyle& style, std::string_view text,
                                int width, int height);

// The widest line and the height of the lines, wrapped inside width: for a box that fits its
// text.
struct TextExtent {
  int width = 0, height = 0;
};
TextExtent measure_text(FontBook& fonts, const FontSpec& font, std::string_view text, int width,
                        int scale = 1);

}  // namespace keystorm
