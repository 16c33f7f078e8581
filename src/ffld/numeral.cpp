// read_numeral: the one reading of a numeral, for card fields and expressions alike.
#include "ffld/numeral.hpp"

#include <cmath>
#include <cstdlib>

namespace ffld {

namespace {

// Checks a numeral one character at a time while copying it into a normalised work text, and
// converts that text only once the whole has passed. The first fault found ends the scan and is
// returned with its position. The two text functions then turn such a result into words, so they
// need the same text that was read.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The work text holds what strtod reads: the numeral with its point, its exponent letter
// written out, and no more than 50 characters.
constexpr std::size_t kWorkChars = 50;

Numeral fault(NumeralFault F, std::size_t AT) { return Numeral{F, 0.0, AT}; }

}  // namespace

Numeral read_numeral(std::string_view TEXT) {
    bool point = false, expo = false, expo_digit = false;
    std::size_t mantissa_digits = 0, expo_digits = 0;
    std::string work;
    // Characters added here count against the limit too: 50 digits without a point are refused,
    // since the point appended at the end would be the 51st.
    auto put = [&work](char c) {
        if (work.size() >= kWorkChars) return false;
        work += c;
        return true;
    };
    for (std::size_t i = 0; i < TEXT.size(); ++i) {
        const char c = TEXT[i];
        bool ok = true;
        if (is_digit(c)) {
            ok = put(c);
            if (expo) {
                // From here on a sign is refused, because the exponent has begun. Digits are
                // counted apart, since a sign sets this flag as well.
                expo_digit = true;
                ++expo_digits;
            } else {
                ++mantissa_digits;
            }
        } else if (c == '.') {
            if (point) return fault(NumeralFault::extra_point, i);
            if (expo) return fault(NumeralFault::point_in_exponent, i);
            ok = put(c);
            point = true;
        } else if (c == 'E' || c == 'e') {
            if (expo) return fault(NumeralFault::double_e, i);
            // The mantissa gets its point before the letter, so 1E5 becomes 1.E5.
            if (!point) {
                ok = put('.');
                point = true;
            }
            ok = ok && put('E');
            expo = true;
        } else if (c == '+' || c == '-') {
            if (expo) {
                if (expo_digit) return fault(NumeralFault::extra_exponent_sign, i);
                ok = put(c);
                expo_digit = true;
            } else if (i == 0) {
                ok = put(c);
            } else {
                // 1.5-3 is stored as 1.5E-3. Marking the sign as used makes a second one, as in
                // 1.5--3, a fault.
                ok = put('E') && put(c);
                expo = true;
                expo_digit = true;
            }
        } else {
            return fault(NumeralFault::invalid_character, i);
        }
        if (!ok) return fault(NumeralFault::too_long, i);
    }
    // Plain digits get their point last: 12 becomes 12. and an empty text becomes a lone point,
    // refused below for having no digit.
    if (!point && !expo && !put('.')) return fault(NumeralFault::too_long, TEXT.size());
    if (mantissa_digits == 0) return fault(expo ? NumeralFault::no_mantissa_digit : NumeralFault::no_digit, TEXT.size());
    if (expo && expo_digits == 0) return fault(NumeralFault::no_exponent_digit, TEXT.size());
    // No end pointer is needed, as the scan has already settled the form.
    const double value = std::strtod(work.c_str(), nullptr);
    // strtod gives infinity for 1E999, which is caught here, while 1E-999 stays finite and passes.
    if (!std::isfinite(value)) return fault(NumeralFault::overflow, TEXT.size());
    return Numeral{NumeralFault::none, value, TEXT.size()};
}

std::string numeral_fault_text(const Numeral& N, std::string_view TEXT) {
    switch (N.fault) {
        case NumeralFault::none: return {};
        case NumeralFault::extra_point: return "EXTRA DECIMAL POINT";
        case NumeralFault::point_in_exponent: return "DECIMAL POINT IN EXPONENT";
        case NumeralFault::double_e: return "DOUBLE OCCURANCE OF E";
        case NumeralFault::extra_exponent_sign: return "EXTRA SIGN IN EXPONENT";
        case NumeralFault::invalid_character:
            // The position is tested first, so a shorter text than the one read shows a blank
            // instead of reading past its end.
            return "INVALID CHARACTER " + std::string(1, N.at < TEXT.size() ? TEXT[N.at] : ' ');
        case NumeralFault::no_digit: return "NO DIGIT";
        case NumeralFault::no_mantissa_digit: return "NO DIGIT BEFORE ITS EXPONENT";
        case NumeralFault::no_exponent_digit: return "NO DIGIT IN ITS EXPONENT";
        case NumeralFault::too_long: return "MORE THAN " + std::to_string(kWorkChars) + " CHARACTERS";
        case NumeralFault::overflow: return "BEYOND THE LARGEST NUMBER";
    }
    return {};
}

std::string numeral_refusal(const Numeral& N, std::string_view TEXT) {
    return "** THE NUMBER " + std::string(TEXT) + " CANNOT BE READ: " + numeral_fault_text(N, TEXT);
}

}  // namespace ffld
