#include "host/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Written with the C library's correctly rounded strtod and printf rather than std::from_chars and
// std::to_chars for doubles, which not every standard library has (the web build's libc++ lacks
// them); the results are the same: the shortest text that reads back, exact integers.
namespace keystorm {

double int_part(double x) {
  return std::floor(x);
}

namespace {

// The length of the longest leading run of digits with at most one point; 0 when it holds no
// digit.
std::size_t number_run(std::string_view text) {
  bool digits = false, point = false;
  std::size_t length = 0;
  for (; length < text.size(); ++length) {
    const char c = text[length];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return digits ? length : 0;
}

}  // namespace

double text_to_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // What follows the number is ignored.
  const std::size_t length = number_run(text);
  if (length == 0) return 0;
  // The program keeps the "C" locale, whose decimal point strtod reads.
  const double value = std::strtod(std::string(text.substr(0, length)).c_str(), nullptr);
  if (!std::isfinite(value)) return 0;  // too large for a double
  return negative ? -value : value;
}

bool spells_number(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::size_t length = number_run(text);
  return length != 0 && length == text.size();
}

namespace {

// A decimal d.ddd * 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The decimal of `precision` significant digits nearest to x (x > 0).
Decimal nearest(double x, int precision) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, x);
  Decimal d;
  const char* c = buffer;
  for (; *c != 'e'; ++c) {
    if (*c != '.') d.digits += *c;
  }
  d.exponent = std::atoi(c + 1);
  return d;
}

// The next decimal up with as many digits: 1.99 -> 2.00, 9.99 -> 10.0.
Decimal next_up(Decimal d) {
  auto at = d.digits.rbegin();
  for (; at != d.digits.rend() && *at == '9'; ++at) *at = '0';
  if (at != d.digits.rend()) {
    ++*at;
  } else {
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    ++d.exponent;
  }
  return d;
}

bool reads_back(const Decimal& d, double x) {
  std::string text = d.digits;
  text.insert(text.begin() + 1, '.');
  text += 'e';
  text += std::to_string(d.exponent);
  return std::strtod(text.c_str(), nullptr) == x;
}

// The fewest significant digits that read back as x (x > 0, not a whole number). Those are also
// the fewest digits after the point, so the shortest fixed text.
Decimal shortest(double x) {
  int mantissa_exponent = 0;
  const bool power_of_two = std::frexp(x, &mantissa_exponent) == 0.5;
  Decimal d;
  for (int precision = 1; precision <= 17; ++precision) {
    d = nearest(x, precision);
    if (reads_back(d, x)) return d;
    // Just below a power of two the doubles lie twice as close as just above, so the nearest
    // decimal below may miss while the one above still reads back.
    if (power_of_two) {
      if (Decimal up = next_up(d); reads_back(up, x)) return up;
    }
  }
  return d;  // 17 digits always read back
}

// Appends the decimal in fixed notation. (Built by appending throughout: GCC 12 warns falsely,
// -Wrestrict, about "0." + text at -O2.)
void append_fixed(std::string& text, const Decimal& d) {
  if (d.exponent >= 0) {
    const auto whole = static_cast<std::size_t>(d.exponent) + 1;
    text.append(d.digits, 0, whole);
    if (d.digits.size() < whole) text.append(whole - d.digits.size(), '0');
    if (d.digits.size() > whole) {
      text += '.';
      text.append(d.digits, whole);
    }
  } else {
    text += "0.";
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    text += d.digits;
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
}

}  // namespace

std::string number_to_text(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";  // no "-0"; the screens never write infinities
  if (x == std::floor(x)) {
    // A whole number is written exactly, all its digits: every text as short reads back, and
    // the exact one is nearest.
    char buffer[400];  // room for the largest double's 309 digits
    std::snprintf(buffer, sizeof buffer, "%.0f", x);
    return buffer;
  }
  std::string text = x < 0 ? "-" : "";
  append_fixed(text, shortest(std::fabs(x)));
  return text;
}

}  // namespace keystorm
