// The letter keys as the drills and the game ask for them. A letter is its capital ('W'); the
// key-down code that types it is that capital's character code (87 for W, shift or not), and the
// screen keeps its picture in a hidden image, its holder, named after the small letter ("wtype").
// Each screen lists only its letters, in its own order; the rest follows from here.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "host/Layout.h"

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

namespace keyboard_detail {
template <std::size_t... I>
consteval std::array<ImageRef, sizeof...(I)> holder_refs(std::span<const ControlSpec> table,
                                                         std::string_view letters,
                                                         std::index_sequence<I...>) {
  return {image_ref(table, holder_name(letters[I]))...};
}
}  // namespace keyboard_detail

// The holders of N letters in a layout table, in the letters' order, found when the program is
// built: a table without a holder for one of them stops the build.
template <std::size_t N>
consteval std::array<ImageRef, N> holder_refs(std::span<const ControlSpec> table,
                                              std::string_view letters) {
  if (letters.size() != N) layout_error::no_control_by_this_name();
  return keyboard_detail::holder_refs(table, letters, std::make_index_sequence<N>{});
}

}  // namespace keystorm
