// The letter keys as the drills and the game ask for them. A letter is its capital ('W'); the
// key-down code that types it is that capital's character code (87 for W, shift or not), and the
// screen keeps its picture in a hidden image, its holder, named after the small letter ("wtype").
// Each screen lists only its letters, in its own order; the rest follows from here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace keystorm {

inline constexpr int kLetters = 26;

constexpr bool is_letter(char letter) {
  return letter >= 'A' && letter <= 'Z';
}

// The key-down code that types the letter.
constexpr int key_code(char letter) {
  return static_cast<unsigned char>(letter);
}

namespace keyboard_detail {
inline constexpr std::string_view kHolderSuffix = "type";
inline constexpr auto kHolderNames = [] {
  std::array<std::array<char, 1 + kHolderSuffix.size()>, kLetters> names{};
  for (int i = 0; i < kLetters; ++i) {
    names[i][0] = static_cast<char>('a' + i);
    for (std::size_t k = 0; k < kHolderSuffix.size(); ++k) names[i][k + 1] = kHolderSuffix[k];
  }
  return names;
}();
}  // namespace keyboard_detail

// The name of the image that holds the letter's picture: "wtype" for 'W'.
constexpr std::string_view holder_name(char letter) {
  const auto& name = keyboard_detail::kHolderNames[letter - 'A'];
  return {name.data(), name.size()};
}

// The letter whose holder this is, or 0 for a name that is no holder's.
constexpr char holder_letter(std::string_view name) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (holder_name(letter) == name) return letter;
  }
  return 0;
}

}  // namespace keystorm
