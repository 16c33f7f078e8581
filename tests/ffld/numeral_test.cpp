// Tests of the one reading of a numeral that card fields and expressions share.
#include <gtest/gtest.h>

#include <string>

#include "ffld/numeral.hpp"

namespace {

using ffld::NumeralFault;

TEST(Numeral, ValuesAndFaults) {
    struct Case {
        const char* text;
        NumeralFault fault;
        double value;
        const char* why;  // numeral_fault_text
    } cases[] = {
        {"15", NumeralFault::none, 15, ""},
        {"-2.5", NumeralFault::none, -2.5, ""},
        {".5", NumeralFault::none, 0.5, ""},
        {"15E3", NumeralFault::none, 15000, ""},
        {"1.5e-3", NumeralFault::none, 0.0015, ""},
        {"1.5-3", NumeralFault::none, 0.0015, ""},  // a sign inside starts the exponent
        {"15+2", NumeralFault::none, 1500, ""},
        {"1..5", NumeralFault::extra_point, 0, "EXTRA DECIMAL POINT"},
        {"1E2.5", NumeralFault::extra_point, 0, "EXTRA DECIMAL POINT"},  // E gave it its point
        {"1E2E3", NumeralFault::double_e, 0, "DOUBLE OCCURANCE OF E"},
        {"1E+-3", NumeralFault::extra_exponent_sign, 0, "EXTRA SIGN IN EXPONENT"},
        {"1E2-3", NumeralFault::extra_exponent_sign, 0, "EXTRA SIGN IN EXPONENT"},
        {"1.5X", NumeralFault::invalid_character, 0, "INVALID CHARACTER X"},
        {"3D2", NumeralFault::invalid_character, 0, "INVALID CHARACTER D"},
        {".", NumeralFault::no_digit, 0, "NO DIGIT"},
        {"--1", NumeralFault::no_mantissa_digit, 0, "NO DIGIT BEFORE ITS EXPONENT"},
        {"1E", NumeralFault::no_exponent_digit, 0, "NO DIGIT IN ITS EXPONENT"},
        {"1E+", NumeralFault::no_exponent_digit, 0, "NO DIGIT IN ITS EXPONENT"},
        {"", NumeralFault::no_digit, 0, "NO DIGIT"},
        // Beyond the largest number (about 1.7977E308): refused, never infinity.
        {"1E999", NumeralFault::overflow, 0, "BEYOND THE LARGEST NUMBER"},
        {"-1E999", NumeralFault::overflow, 0, "BEYOND THE LARGEST NUMBER"},
        {"1.8E308", NumeralFault::overflow, 0, "BEYOND THE LARGEST NUMBER"},
        {"1.5+400", NumeralFault::overflow, 0, "BEYOND THE LARGEST NUMBER"},
        {"12345678901234567890E300", NumeralFault::overflow, 0, "BEYOND THE LARGEST NUMBER"},  // a long mantissa
        {"1.7976931348623157E308", NumeralFault::none, 1.7976931348623157e308, ""},
        {"-1.7976931348623157E308", NumeralFault::none, -1.7976931348623157e308, ""},
        // Below the smallest number: the nearest one, 0 (or a value close to it).
        {"1E-999", NumeralFault::none, 0, ""},
        {"-1E-400", NumeralFault::none, 0, ""},
        {"1-320", NumeralFault::none, 1e-320, ""},
    };
    for (const Case& c : cases) {
        const ffld::Numeral n = ffld::read_numeral(c.text);
        EXPECT_EQ(n.fault, c.fault) << c.text;
        EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(ffld::numeral_fault_text(n, c.text), c.why) << c.text;
    }
    EXPECT_EQ(ffld::numeral_refusal(ffld::read_numeral("1E+"), "1E+"),
              "** THE NUMBER 1E+ CANNOT BE READ: NO DIGIT IN ITS EXPONENT");
    EXPECT_EQ(ffld::numeral_refusal(ffld::read_numeral("1E999"), "1E999"),
              "** THE NUMBER 1E999 CANNOT BE READ: BEYOND THE LARGEST NUMBER");
}

// The work text holds 50 characters: 49 digits and the point that closes them fit, 50 do not.
TEST(Numeral, AWorkTextOfFiftyCharacters) {
    EXPECT_EQ(ffld::read_numeral(std::string(49, '1')).fault, NumeralFault::none);
    EXPECT_EQ(ffld::read_numeral(std::string(50, '1')).fault, NumeralFault::too_long);
    EXPECT_EQ(ffld::read_numeral(std::string(51, '1')).fault, NumeralFault::too_long);
}

}  // namespace
