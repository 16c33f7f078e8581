// The reading of a numeral, shared by the card fields and the expression evaluator.
#pragma once

#include <string>
#include <string_view>

namespace ffld {

// What keeps a text from being a numeral.
enum class NumeralFault {
    none,
    extra_point,          // a second point ("1..5", "2.5.1")
    point_in_exponent,    // "1E2.5"
    double_e,             // "1E2E3"
    extra_exponent_sign,  // "1E+-3", "1E2-3"
    invalid_character,    // a character no numeral holds ("1.5X")
    no_digit,             // no digit at all (".")
    no_mantissa_digit,    // no digit before the exponent ("--1", "-E5")
    no_exponent_digit,    // an exponent without digits ("1E", "1E+")
    too_long,             // more characters than the 50 a numeral's work text holds
    overflow,             // a value beyond the largest number ("1E999", "-1E400")
};

// A numeral read whole: [sign] digits with at most one point, then an optional exponent, an
// 'E' (or 'e') with an optional sign and digits. A '+' or '-' that is neither the first
// character nor right after the 'E' starts the exponent without its letter (1.5-3 is 1.5E-3).
// On a fault, VALUE is 0 and AT is the (0-based) position of the character at fault (the
// text's length for a fault found at its end). A numeral whose value lies beyond the largest
// number is refused (overflow), never read as infinity; one too small to be told from 0
// ("1E-999") is read as its nearest number, 0 or a value close to it, as a numeral that only
// loses digits is.
struct Numeral {
    NumeralFault fault = NumeralFault::none;
    double value = 0.0;
    std::size_t at = 0;
};
Numeral read_numeral(std::string_view TEXT);

// What is wrong, in words ("EXTRA DECIMAL POINT", "NO DIGIT IN ITS EXPONENT").
std::string numeral_fault_text(const Numeral& N, std::string_view TEXT);

// The line that says why TEXT is no number: "** THE NUMBER 1E+ CANNOT BE READ: NO DIGIT IN ITS
// EXPONENT".
std::string numeral_refusal(const Numeral& N, std::string_view TEXT);

}  // namespace ffld
