/*
 * Splits text into lines in three layers. break_lines cuts it at each '\n' into paragraphs.
 * break_paragraph asks fitting_end, again and again, for the longest run that fits the width, then
 * moves the cut back to a space or, where there is none, keeps closing punctuation off the start
 * of the next line. decode_utf8 steps through code points, so every cut falls between whole
 * characters and measure only ever sees whole characters.
 */
#include "host/sdl/LineBreak.h"

#include <algorithm>

namespace keystorm {
namespace {

std::size_t next_boundary(std::string_view text, std::size_t at) {
  std::size_t next = at;
  decode_utf8(text, at, &next);
  return next;
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte of the character before at, so at
// must be above 0. In "aあ" with at 4, before goes 3, 2, then stops at 1, where あ starts.
std::size_t previous_boundary(std::string_view text, std::size_t at) {
  std::size_t before = at - 1;
  while (before > 0 && (static_cast<unsigned char>(text[before]) & 0xC0) == 0x80) --before;
  return before;
}

TextLine trimmed(std::string_view text, std::size_t begin, std::size_t end) {
  while (end > begin && text[end - 1] == ' ') --end;
  return {begin, end};
}

// The end of the longest run from begin that fits width: at least one character. Widths grow
// with the run, so a binary search over the character boundaries finds it.
std::size_t fitting_end(std::string_view text, std::size_t begin, std::size_t end, int width,
                        const MeasureText& measure) {
  // Most labels hold one line: one measure settles it.
  if (measure(text.substr(begin, end - begin)) <= width) return end;
  // Each character boundary after begin, in order. ends[0] closes the first character, so a line
  // keeps that character even when it alone is wider than width.
  std::vector<std::size_t> ends;
  for (std::size_t at = begin; at < end;) {
    at = next_boundary(text, at);
    ends.push_back(at);
  }
  std::size_t lo = 0, hi = ends.size() - 1;  // ends[lo] is taken whether it fits or not
  while (lo < hi) {
    // mid rounds up so that lo = mid always moves. At 3 px a character and width 10, runs of 1, 2
    // and 3 characters fit and 4 does not (12), so lo settles on 2 and ends[2] is returned.
    const std::size_t mid = (lo + hi + 1) / 2;
    if (measure(text.substr(begin, ends[mid] - begin)) <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return ends[lo];
}

void break_paragraph(std::string_view text, std::size_t begin, std::size_t end, int width,
                     const MeasureText& measure, std::vector<TextLine>& lines) {
  // An empty paragraph, such as the one between two '\n's, still gives one empty line, so the
  // blank line keeps its height.
  if (begin == end) {
    lines.push_back({begin, end});
    return;
  }
  std::size_t at = begin;
  while (true) {
    const std::size_t fit = fitting_end(text, at, end, width, measure);
    if (fit == end) {
      lines.push_back(trimmed(text, at, end));
      return;
    }
    std::size_t cut = fit;
    const std::size_t space = text.substr(at, fit - at).rfind(' ');
    if (text[fit] == ' ') {
      cut = fit;
    } else if (space != std::string_view::npos && trimmed(text, at, at + space).end > at) {
      cut = at + space;
    } else {
      // Between characters; closing marks take the character before them along, unless that
      // would leave the line empty.
      std::size_t after = 0;
      // The loop runs again while the new cut also starts with a closing mark, so "。」" moves
      // together. If the cut reaches the line's start, it goes back to fit and the mark starts the
      // next line.
      while (is_closing_punctuation(decode_utf8(text, cut, &after))) {
        const std::size_t before = previous_boundary(text, cut);
        if (before <= at) {
          cut = fit;
          break;
        }
        cut = before;
      }
    }
    lines.push_back(trimmed(text, at, cut));
    at = cut;
    while (at < end && text[at] == ' ') ++at;
    if (at == end) return;
  }
}

}  // namespace

char32_t decode_utf8(std::string_view text, std::size_t at, std::size_t* next) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    *next = at + 1;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  }
  if (length == 0 || at + length > text.size()) {
    *next = at + 1;
    return U'\uFFFD';
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      *next = at + 1;
      return U'\uFFFD';
    }
    // Six payload bits come from each continuation byte: "é" (C3 A9) gives 0x03, then (0x03 << 6)
    // | 0x29 = 0xE9.
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  *next = at + length;
  return c;
}

bool is_closing_punctuation(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！）」』】〕〉》〙〗”’ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
      U",.:;?!)]}";
  return kClosing.find(c) != std::u32string_view::npos;
}

std::vector<TextLine> break_lines(std::string_view text, int width, const MeasureText& measure) {
  std::vector<TextLine> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t newline = text.find('\n', begin);
    if (newline == std::string_view::npos) newline = text.size();
    std::size_t end = newline;
    // With "\r\n" endings, the '\r' stays out of the line.
    if (end > begin && text[end - 1] == '\r') --end;
    break_paragraph(text, begin, end, width, measure, lines);
    begin = newline + 1;
    // A text ending in '\n' gets a final empty line at its end: "a\n" gives {0,1} and {1,1}.
    if (newline + 1 == text.size()) lines.push_back({text.size(), text.size()});
  }
  return lines;
}

}  // namespace keystorm
