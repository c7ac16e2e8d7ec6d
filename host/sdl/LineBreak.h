// Line breaking for labels.
//
// A label wraps its text inside its width. SDL2_ttf's own wrapping will not do: it splits numbers
// mid-word, keeps trailing spaces (which pushes right-aligned text off the edge) and lets "。"
// start a line. So labels break their text here, as the original platform does: at spaces where
// the text has any, otherwise between characters (Japanese has no spaces), and never before
// closing punctuation such as "。" or "、". A "\n" starts a new line.
//
// The breaker knows nothing of fonts: it asks a measure function how wide a piece of text is,
// so it can be tested with a made-up measure.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace keystorm {

// Bytes [begin, end) of the text; the spaces at which a line was broken are left out.
struct TextLine {
  std::size_t begin = 0, end = 0;
  friend constexpr bool operator==(const TextLine&, const TextLine&) = default;
};

// How wide a piece of text is drawn, in pixels.
using MeasureText = std::function<int(std::string_view)>;

// The lines of the text wrapped inside width. A line holds at least one character, even one
// wider than width. An empty text has no lines.
std::vector<TextLine> break_lines(std::string_view text, int width, const MeasureText& measure);

// Punctuation that must not start a line.
bool is_closing_punctuation(char32_t c);

// The code point that starts at byte at of UTF-8 text, and the byte after it. Malformed bytes
// read as U+FFFD, one byte each, so a bad text still makes progress.
char32_t decode_utf8(std::string_view text, std::size_t at, std::size_t* next);

}  // namespace keystorm
