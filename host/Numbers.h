// Numbers as the screens keep them: the texts of labels.
#pragma once

#include <string>
#include <string_view>

namespace keystorm {

// The largest whole number not above x (floor, also for negatives).
double int_part(double x);

// The number a decimal text spells, sign allowed ("-200", "+5", "3.5"); 0 for a text that
// spells none, as for an empty label.
double text_to_number(std::string_view text);

// True when the whole text spells one decimal number: an optional sign, digits, and at most one
// point with digits on one side of it ("-13100", "108400", "0.5"); no spaces, nothing else.
bool spells_number(std::string_view text);

// The shortest decimal text that reads back as x: "100", "-200", "0.5"; never an exponent.
std::string number_to_text(double x);

}  // namespace keystorm
