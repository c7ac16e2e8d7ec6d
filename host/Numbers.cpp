#include "host/Numbers.h"

#include <charconv>
#include <cmath>

namespace keystorm {

double int_part(double x) {
  return std::floor(x);
}

double text_to_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc{}) return 0;
  return negative ? -value : value;
}

bool spells_number(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::string number_to_text(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";  // no "-0"; the screens never write infinities
  char buffer[400];                             // room for the longest fixed-notation double
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace keystorm
