// Our own line breaking for labels: at spaces where there are any, between characters where
// there are none, and never before closing punctuation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl/LineBreak.h"

namespace keystorm {
namespace {

// Every character is 10 px wide, whatever its script.
int ten_per_character(std::string_view text) {
  int width = 0;
  // Counts characters, not bytes. decode_utf8 moves `at` past one whole character through its
  // out-parameter, so the loop needs no increment of its own, and a three-byte Japanese character
  // costs the same 10 px as an ASCII letter.
  for (std::size_t at = 0; at < text.size();) {
    decode_utf8(text, at, &at);
    width += 10;
  }
  return width;
}

// Turns each TextLine's byte range [begin, end) back into a substring of the text, so a case can
// compare whole lines; going by the last table case, an empty text gives an empty vector.
std::vector<std::string> lines_of(std::string_view text, int width) {
  std::vector<std::string> out;
  for (const TextLine& line : break_lines(text, width, ten_per_character))
    out.emplace_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

struct Case {
  const char* what;
  std::string_view text;
  int width;
  std::vector<std::string> lines;
};

// Widths are multiples of 10 px, so each one counts characters. For example, "TYPE GAME" is 9
// characters or 90 px: it fits a 90 px line but breaks at its space on an 80 px one. "ABCDEFG" on
// 30 px splits into three-character pieces.
const Case kCases[] = {
    {"fits on one line", "TYPE GAME", 90, {"TYPE GAME"}},
    {"breaks at the space", "TYPE GAME", 80, {"TYPE", "GAME"}},
    {"keeps a number whole when a space is earlier", "SCORE 12345", 100, {"SCORE", "12345"}},
    {"breaks at the last space that fits", "A BB CCC DDDD", 70, {"A BB", "CCC", "DDDD"}},
    {"drops the spaces at the break", "AB   CD", 40, {"AB", "CD"}},
    {"no trailing space on the last line", "12  ", 100, {"12"}},
    {"a word wider than the line splits between characters", "ABCDEFG", 30, {"ABC", "DEF", "G"}},
    {"one character wider than the line stays whole", "W", 5, {"W"}},
    {"Japanese breaks between characters", "あいうえお", 30, {"あいう", "えお"}},
    {"。 never starts a line", "あいう。えお", 30, {"あい", "う。え", "お"}},
    {"、 never starts a line", "あいう、えお", 30, {"あい", "う、え", "お"}},
    {"two closing marks take the character before both", "あい。」う", 20, {"あ", "い。", "」う"}},
    {"a closing mark after a single character cannot move", "あ。い", 10, {"あ", "。", "い"}},
    {"a line break starts a new line", "AB\nCD", 100, {"AB", "CD"}},
    {"an empty text has no lines", "", 100, {}},
};

TEST(LineBreak, Table) {
  for (const Case& c : kCases) {
    EXPECT_EQ(lines_of(c.text, c.width), c.lines) << c.what;
  }
}

TEST(LineBreak, DecodesUtf8AndSurvivesBadBytes) {
  // A sequence cut short gives U+FFFD and advances a single byte, so the byte after it is read
  // afresh. The last check shows an invalid byte staying inside its line rather than being
  // dropped.
  std::size_t next = 0;
  EXPECT_EQ(decode_utf8("段", 0, &next), U'段');
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(decode_utf8("\xE6\xAE", 0, &next), U'\uFFFD');  // cut short
  EXPECT_EQ(next, 1u);
  EXPECT_EQ(lines_of("A\xFF"
                     "B",
                     100),
            (std::vector<std::string>{"A\xFF"
                                      "B"}));
}

}  // namespace
}  // namespace keystorm
