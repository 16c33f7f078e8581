// Tests of card lines: splitting, field conversion and its errors, the narvel rules, text helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "ffld/card.hpp"
#include "support/program_profile.hpp"
#include "support/project.hpp"
#include "runtime/stop.hpp"

namespace {

using ffld::iodata;
using ffld::iodatc;
using ffld::iodati;

// gtest builds a fresh fixture for each test, so each one starts from reset card blocks and a
// terminal of its own. The lines fed to the terminal answer the halts that error messages make.
class CardSyntax : public ::testing::Test {
protected:
    void SetUp() override { test::reset_ffld_blocks(); }
    rt::TerminalRedirect term{test::go_lines(20)};
};

TEST_F(CardSyntax, FieldsOfOneLine) {
    // The type decides which member counts: a number (1) is compared by value, every other type by
    // its word. In the cases below 2 is a word, 3 an empty field, 4 a text after % and 5 a text
    // after -%.
    struct Field {
        int type;
        double value;
        const char* word;
    };
    struct Case {
        const char* line;
        std::vector<Field> fields;
    };
    // A signed exponent needs no E, so 15-3 is 15 times 10 to the -3, or 0.015, and E3 alone
    // stands for 1E3. A comma at the end opens no further field: "A," has one field and "  ,  ,"
    // has two. A slash or # ends the card, while double quotes keep blanks and commas.
    const Case cases[] = {
        {"A,,B", {{2, 0, "A"}, {3, 0, ""}, {2, 0, "B"}}},
        {",A", {{3, 0, ""}, {2, 0, "A"}}},
        {"A,", {{2, 0, "A"}}},
        {"X = 1.5-3", {{2, 0, "X"}, {1, 0.0015, ""}}},
        {"E3", {{1, 1000, ""}}},
        {"15-3", {{1, 0.015, ""}}},
        {"1.5E-3,1.5-3", {{1, 1.5e-3, ""}, {1, 1.5e-3, ""}}},
        {"NEL=5,NEL=7", {{2, 0, "NEL"}, {1, 5, ""}, {2, 0, "NEL"}, {1, 7, ""}}},
        {"A B, -2 .5 ,+3", {{2, 0, "AB"}, {1, -2.5, ""}, {1, 3, ""}}},
        {"%A+B", {{4, 0, "A+B"}}},
        {"-%ABCDEFG", {{5, 0, "ABCDEFG"}}},
        {"\"A,B\",C", {{2, 0, "A,B"}, {2, 0, "C"}}},
        {"\"x y\"", {{2, 0, "x y"}}},
        {"A/B,C", {{2, 0, "A"}}},
        {"A#,B", {{2, 0, "A"}}},
        {"  ,  ,", {{3, 0, ""}, {3, 0, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(test::parse_card(c.line), ffld::kFieldsOk);
        // This has to stop the test on a mismatch, since the loop below indexes the expected
        // fields by NFIELD and could run past their end.
        ASSERT_EQ(iodati.NFIELD, static_cast<int>(c.fields.size()));
        for (int i = 1; i <= iodati.NFIELD; ++i) {
            // The card blocks count fields from 1, the vector from 0.
            const Field& f = c.fields[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(iodati.ITYPE(i), f.type) << "field " << i;
            if (f.type == 1) {
                EXPECT_DOUBLE_EQ(iodata.VALUE(i), f.value) << "field " << i;
            } else {
                EXPECT_EQ(iodatc.WORD(i).trimmed(), std::string_view(f.word)) << "field " << i;
            }
        }
        // The slot after the last field must read type 0 even when an earlier card filled it:
        // NEL=5,NEL=7 uses four slots and the next case only three.
        EXPECT_EQ(iodati.ITYPE(iodati.NFIELD + 1), 0);
    }
    // The output is not cleared between the cases, so this one check holds for all of them.
    EXPECT_EQ(term.output(), "");
}

TEST_F(CardSyntax, WordSlotValueHoldsTheWordBytes) {
    test::parse_card("ABCDEFGH");
    EXPECT_EQ(ffld::word_bytes(iodatc.WORD(1)), iodata.VALUE(1));
    // Eight letters fill the eight bytes of the double exactly, so the raw memory is compared as
    // well as the value.
    EXPECT_EQ(std::memcmp(&iodata.VALUE(1), "ABCDEFGH", 8), 0);
}

TEST_F(CardSyntax, ConversionErrorsAreReportedWithTheFieldPosition) {
    struct Case {
        const char* line;
        int code;
        const char* message;
    };
    // The number in a message is the field's position on the card: in A,1..5 the bad numeral is
    // field 2. For a cut expression, %0.25+0.25+1.5 keeps the seven characters 0.25+0. after its
    // %.
    const Case cases[] = {
        {"A,1..5", 1, "EXTRA DECIMAL POINT IN FIELD   2"},
        {"1..5", 1, "EXTRA DECIMAL POINT IN FIELD   1"},
        {"1E2.5", 1, "EXTRA DECIMAL POINT IN FIELD   1"},
        {"15-3.", 2, "DECIMAL POINT IN EXPONENT IN FIELD   1"},
        {"1E2E3", 3, "DOUBLE OCCURANCE OF E IN NUMERIC FIELD   1"},
        {"1E-+2", 4, "EXTRA SIGN IN EXPONENT IN FIELD   1"},
        {"1A", 5, "INVALID CHARACTER IN NUMERIC FIELD   1"},
        {"-", 7, "INTERNAL WRITE ERROR"},
        {".", 7, "INTERNAL WRITE ERROR"},
        {"+.", 7, "INTERNAL WRITE ERROR"},
        {"1E", 7, "INTERNAL WRITE ERROR"},
        {"123456789012345678901234567890123456789012345678901", 7, "INTERNAL WRITE ERROR"},
        {"\"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567", 8, "NO DOUBLE-TIC MARK AT END OF EXPLICIT WORD IN FIELD   1"},
        // An expression is never evaluated from part of its text.
        {"-%ABCDEFGHI", 9,
         "** EXPRESSION FIELD -%ABCDEFGHI HAS MORE THAN 7 CHARACTERS AFTER ITS %: CUT, IT WOULD READ -%ABCDEFG"},
        {"CFL=%0.25 + 0.25+1.5", 9,
         "** EXPRESSION FIELD %0.25+0.25+1.5 HAS MORE THAN 7 CHARACTERS AFTER ITS %: CUT, IT WOULD READ %0.25+0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, a message left by an earlier case could satisfy the searches below.
        term.clear_output();
        ffld::CardLine card(c.line);
        int len = static_cast<int>(std::string_view(c.line).size());
        int type = 0, ierr = 0, nskip = 0;
        double value = 0;
        rt::Text8 word;
        // pfield converts a single field, so it is called directly only for lines without a
        // separator. The cases with a comma or an equals sign are checked through the whole card
        // alone, and their code is not compared.
        if (std::string_view(c.line).find_first_of(",=") == std::string_view::npos) {
            ffld::pfield(card.data(), 81, len, type, value, word, ierr, 30, nskip);
            EXPECT_EQ(ierr, c.code);
        }
        EXPECT_EQ(test::parse_card(c.line), ffld::kFieldsError);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        // An error message halts for the user (the help stub) before it is shown.
        EXPECT_NE(term.output().find("FAKE HELP..."), std::string::npos);
    }
}

TEST_F(CardSyntax, LongWordsGoToTheTitle) {
    test::parse_card("TITLE=THIS_IS_LONG");
    // The word slot holds the first eight characters; the title takes all twelve.
    EXPECT_EQ(iodatc.WORD(2).str(), "THIS_IS_");
    EXPECT_EQ(ffld::ctitle.TITLE.trimmed(), "THIS_IS_LONG");
    EXPECT_EQ(ffld::ctitle.LTITLE, 12);
    test::parse_card("TITLE=THIS_IS_LONG,X");
    // The same long word with a field after it leaves the title's length at 0.
    EXPECT_EQ(ffld::ctitle.LTITLE, 0);
}

// Each field keeps its whole text, as written less its blanks, and the separator before it:
// what a message names, and what tells a value written NAME=value.
TEST_F(CardSyntax, FieldsKeepTheirWholeTextAndTheSeparatorBeforeThem) {
    test::parse_card("LONGNAMEXY = ANOTHER LONG,3,\"A,B C\",1 E 1 0");
    // The reference follows the block, so the check after the second card sees that card's texts.
    const auto& f = ffld::cfieldtext;
    EXPECT_EQ(iodatc.WORD(1).str(), "LONGNAME");
    EXPECT_EQ(f.TEXT(1).trimmed(), "LONGNAMEXY");
    EXPECT_EQ(f.TEXT(2).trimmed(), "ANOTHERLONG");
    EXPECT_EQ(f.TEXT(3).trimmed(), "3");
    EXPECT_EQ(f.TEXT(4).trimmed(), "A,B C");
    EXPECT_EQ(f.TEXT(5).trimmed(), "1E10");  // a numeral as written, without its blanks
    EXPECT_EQ(std::string({f.SEP(1), f.SEP(2), f.SEP(3), f.SEP(4), f.SEP(5)}), " =,,,");
    // A new card leaves no text of the last.
    test::parse_card("A");
    EXPECT_EQ(f.TEXT(2).trimmed(), "");
}

TEST_F(CardSyntax, LastColumnAndTooManyFields) {
    // With 79 blanks before it, the last character stands in column 80. Text there gives last =
    // 81, a separator there gives 80.
    std::string line(79, ' ');
    line += 'X';
    ffld::CardLine card(line);
    std::array<int, 40> ibeg{}, iend{};
    int nf = 0, last = 0;
    ffld::prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
    EXPECT_EQ(last, 81);
    for (char end : {',', '/'}) {
        line.back() = end;
        ffld::CardLine ok(line);
        ffld::prelin(ok, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
        EXPECT_EQ(last, 80);
    }
    std::string many;
    // The 31 fields take 62 characters, so the card is refused for its count of fields and not for
    // its length.
    for (int i = 0; i < 31; ++i) many += "1,";
    EXPECT_EQ(test::parse_card(many), ffld::kFieldsTooMany);
    EXPECT_NE(term.output().find("** ERROR - NUMBER OF INPUT FIELDS EXCEEDS  30"), std::string::npos);
}

TEST_F(CardSyntax, NarvelVariant) {
    // The profile has to be set before prelin and pfield run, as both are to follow narvel's rules
    // here.
    test::ProgramProfile narvel(test::Program::narvel);
    ffld::CardLine card("ALONGWORD,\"Q\",A%B");
    std::array<int, 80> ibeg{}, iend{};
    int nf = 0, last = 0;
    ffld::prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
    EXPECT_EQ(nf, 3);
    // Both columns count from 1 and are inclusive: ALONGWORD runs from 1 to 9, which gives a
    // length of 9 and a pointer offset of 0.
    int len = iend[0] - ibeg[0] + 1, type = 0, ierr = 0, nskip = 0;
    double v = 0;
    rt::Text8 w;
    ffld::pfield(card.data() + ibeg[0] - 1, 81, len, type, v, w, ierr, 30, nskip);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(w.str(), "ALONGWOR");
    // The whole output is compared, so the long word only warns and does not halt for the user.
    EXPECT_EQ(term.output(), "pfield: WARNING: TOO LONG ALPHANUMERIC FIELD !\n");
    EXPECT_EQ(ffld::ctitle.LTITLE, 0);
    len = iend[1] - ibeg[1] + 1;
    ffld::pfield(card.data() + ibeg[1] - 1, 81, len, type, v, w, ierr, 30, nskip);
    // Under narvel's rules the quotes are part of the word, and in the next field the % ends it.
    EXPECT_EQ(w.str(), "\"Q\"     ");
    EXPECT_EQ(nskip, 0);
    len = iend[2] - ibeg[2] + 1;
    ffld::pfield(card.data() + ibeg[2] - 1, 81, len, type, v, w, ierr, 30, nskip);
    EXPECT_EQ(w.trimmed(), "A");
}

TEST(CharHelpers, CaseLengthDigitsAndFieldCheck) {
    // A blank text has length 1, not 0; only a given length of 0 yields 0.
    EXPECT_EQ(ffld::lenstr("        ", 8), 1);
    EXPECT_EQ(ffld::lenstr("AB  ", 0), 0);
    // The string is built with its size because a plain literal would end at the first NUL.
    // Trailing NULs are dropped as blanks are.
    EXPECT_EQ(ffld::lenstr(std::string("AB\0\0", 4), 4), 2);
    std::string s = "Case1 ABC";
    ffld::lower(s);
    EXPECT_EQ(s, "case1 abc");
    ffld::upper(s);
    EXPECT_EQ(s, "CASE1 ABC");
    EXPECT_EQ(ffld::ifnum('7'), 1);
    EXPECT_EQ(ffld::ifnum('a'), 0);
    // This test does not use the fixture, so it resets the blocks itself.
    test::reset_ffld_blocks();
    test::parse_card("ELASTICITIES");
    int found = 0;
    // The two names differ only from the tenth letter on, and the card's word slot keeps eight,
    // ELASTICI, so they match.
    ffld::chkfld("ELASTICITY", 1, found);
    EXPECT_EQ(found, 1);
    // found still holds 1 here, so the 0 shows that a miss writes its result too.
    ffld::chkfld("MODE", 1, found);
    EXPECT_EQ(found, 0);
}

}  // namespace
