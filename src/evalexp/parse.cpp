// parse: an expression text cut into names, numbers and operators, with the name tables (addtab).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "evalexp/compiler.hpp"
#include "ffld/messages.hpp"
#include "ffld/numeral.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

// Cuts an expression text at its separators and turns the pieces into integer token codes. parse
// walks the text: nextsep finds the next separator, addtab files the piece before it as a function
// name, a constant or a variable, and the class base plus the returned index becomes the token.
// The names, lengths, values and counts live in the shared tables b2, b3, b3a, b4 and b5, which
// parse does not clear, so a name met again gets its earlier index. The text must come without
// blanks, because a blank is no separator and would stay inside a name, which addtab refuses.
struct Separator {
    char c;
    int code;
};
// The separators in table order with their tokens ("," gives none).
constexpr std::array<Separator, 16> kSeparators{{{'(', kOpen},
                                                 {')', kClose},
                                                 {'^', kPow},
                                                 {'*', kMul},
                                                 {'/', kDiv},
                                                 {'+', kAdd},
                                                 {'-', kSub},
                                                 {',', kComma},
                                                 {'<', kLt},
                                                 {'>', kGt},
                                                 {'!', kNe},
                                                 {'?', kQuest},
                                                 {':', kColon},
                                                 {'|', kOr},
                                                 {'&', kAnd},
                                                 {'=', kAssign}}};

// Returns 0 for a character that separates nothing; this cannot clash with a token, as the codes
// in the table are positive.
int separator_code(char c) {
    for (const auto& s : kSeparators)
        if (s.c == c) return s.code;
    return 0;
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// A name begins with a letter, '%', '_' or '#' and goes on with these and digits.
bool name_start(char c) { return letter(c) || c == '%' || c == '_' || c == '#'; }
bool name_char(char c) { return name_start(c) || digit(c); }

struct Intrinsic {
    std::string_view name;
    int ident;
};
// Names are held in capitals, because jfunc raises its argument to capitals before comparing.
constexpr std::array<Intrinsic, 26> kIntrinsics{{{"LOG", 2},   {"LOG10", 3}, {"EXP", 4},    {"ASIN", 5},  {"ACOS", 6},
                                                 {"ATAN", 7},  {"ATAN2", 8}, {"SIN", 9},    {"COS", 10},  {"TAN", 11},
                                                 {"COTAN", 12}, {"SINH", 13}, {"COSH", 14}, {"TANH", 15}, {"ABS", 16},
                                                 {"SQRT", 20}, {"AINT", 21}, {"ANINT", 22}, {"NINT", 23}, {"MOD", 24},
                                                 {"SIGN", 25}, {"DIM", 26},  {"INT", 27},   {"MAX", 28},  {"MIN", 29},
                                                 {"ICHAR", 30}}};

// Looks NAME up in the name group starting at OFFSET with N entries (by its first 10
// characters and its full length); 0 when absent.
int lookup(std::string_view name, int offset, int n) {
    // The key is cut as the stored names are, so the length must match too: it separates a
    // 10-character text from a longer one with the same beginning. The result counts within the
    // group and is no slot number.
    Name10 key(name);
    for (int k = 1; k <= n; ++k)
        if (b3.LNAME(offset + k) == static_cast<int>(name.size()) && b2.NAME(offset + k) == key) return k;
    return 0;
}

// SLOT is a position in the whole table, group offset included. The length goes in uncut, since
// lookup and the search for constants compare full lengths.
void enter(std::string_view name, int slot) {
    b2.NAME(slot) = name;
    b3.LNAME(slot) = static_cast<int>(name.size());
}

}  // namespace

double atof_(std::string_view TEXT, int& IERR) {
    const ffld::Numeral n = ffld::read_numeral(TEXT);
    IERR = n.fault == ffld::NumeralFault::none ? 0 : 1;
    return n.value;
}

// Turns a function name of any case into its identifier, or 0 when it is unknown. The cast to
// unsigned char is needed because toupper is undefined for negative values.
int jfunc(std::string_view NAME) {
    std::string up(NAME);
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& f : kIntrinsics)
        if (f.name == up) return f.ident;
    return 0;
}

// Finds the first separator from START to LAST and returns its column, with its token in CODE. TWO
// tells parse to step over two columns, as for "<=" or "&&". Without a separator the result is
// LAST + 1, so the caller can take the remaining text up to the column before it.
int nextsep(const ExprText& TEXT, int START, int LAST, int& CODE, bool& TWO) {
    TWO = false;
    for (int j = START; j <= LAST; ++j) {
        char c = TEXT(j);
        int code = separator_code(c);
        if (code == 0) continue;
        // The sign of an exponent (1.5e-3) belongs to its number.
        if ((c == '+' || c == '-') && j - 1 > START && (TEXT(j - 1) == 'e' || TEXT(j - 1) == 'E')) {
            // The sign is skipped only when the text before the e converts as a number. In 1.5e-3
            // that text is 1.5, so the minus is passed over; in size-3 it is siz, so the minus
            // separates. At least one character must stand before the e, hence e-3 is a name, a
            // minus and a number.
            int ierr = 0;
            (void)atof_(TEXT.sub(START, j - 2), ierr);
            if (ierr == 0) continue;
        }
        // In the last column there is no next character, and a blank stands in so that nothing is
        // read past LAST.
        char next = j < LAST ? TEXT(j + 1) : ' ';
        if ((c == '<' || c == '>' || c == '!') && next == '=') TWO = true;
        if (c == '<' && TWO) code = kLe;
        if (c == '>' && TWO) code = kGe;
        if ((c == '&' && next == '&') || (c == '|' && next == '|')) TWO = true;
        if (c == '=' && next == '=') {
            TWO = true;
            code = kEq;
        }
        // A single & or | gives the same token as the doubled form; only the number of columns
        // consumed differs.
        CODE = code;
        return j;
    }
    CODE = kEndText;
    return LAST + 1;
}

void addtab(std::string_view NAME, bool FUNC, int& INDEX, bool& ISCONST) {
    ISCONST = false;
    if (FUNC) {
        if (NAME.size() > static_cast<std::size_t>(kMaxNameLength))
            refuse(" *** SYNTAX ERROR: NAME LONGER THAN 10 CHARACTERS: " + std::string(NAME));
        // A function name already in the table keeps its entry and its identifier, so jfunc is
        // asked only about new ones.
        INDEX = lookup(NAME, kFunctionNames, b4.NUMFUN);
        if (INDEX > 0) return;
        int id = jfunc(NAME);
        if (id == 0) {
            rt::term_write("*** UNRECOGNIZED FUNCTION");
            rt::term_write("*** NO SUCH KNOWN FUNCTION");
            ffld::sstop(0, "JFUNC");
        }
        // The limit is tested before the count is raised. Index 1000 still belongs to its class,
        // since token_class takes the code less one.
        if (b4.NUMFUN >= kMaxNames) refuse(" *** EXPRESSION TABLES FULL: MORE THAN 1000 FUNCTION NAMES");
        INDEX = ++b4.NUMFUN;
        enter(NAME, kFunctionNames + INDEX);
        b5.IDENT(INDEX) = id;
        return;
    }
    // An empty name is given a blank as its first character, which is neither a number nor a name
    // start, so it is refused below.
    const char c0 = NAME.empty() ? ' ' : NAME[0];
    if (digit(c0) || c0 == '.') {
        // A token that begins as a number is one, whole.
        if (const ffld::Numeral n = ffld::read_numeral(NAME); n.fault != ffld::NumeralFault::none)
            refuse_placed(ffld::numeral_refusal(n, NAME));
    } else if (!name_start(c0) || !std::all_of(NAME.begin(), NAME.end(), name_char)) {
        refuse_placed("** " + std::string(NAME) + " IS NEITHER A NUMBER NOR A NAME");
    }
    // Starting at 1 sends a name past the constant branch to the variables; atof_ sets it to 0 for
    // a number that converts.
    int ierr = 1;
    double value = 0.0;
    if (!name_start(c0)) value = atof_(NAME, ierr);
    if (ierr == 0) {
        // Constants are known by their text; a text longer than the 10 characters kept is
        // also told apart by its value.
        ISCONST = true;
        Name10 key(NAME);
        // For example 1.23456789012 and 1.23456789013 agree in length and in their first 10
        // characters, and only the value keeps them apart. In turn 1 and 1.0 take two entries,
        // because their texts differ.
        for (int k = 1; k <= b4.NUMCNST; ++k) {
            int slot = kConstantTexts + k;
            if (b3.LNAME(slot) == static_cast<int>(NAME.size()) && b2.NAME(slot) == key && b3a.CNSTVL(k) == value) {
                INDEX = k;
                return;
            }
        }
        if (b4.NUMCNST >= kMaxNames) refuse(" *** EXPRESSION TABLES FULL: MORE THAN 1000 CONSTANTS");
        INDEX = ++b4.NUMCNST;
        enter(NAME, kConstantTexts + INDEX);
        b3a.CNSTVL(INDEX) = value;
        return;
    }
    // The length limit comes after the constants have returned, so it binds variable names but not
    // number texts.
    if (NAME.size() > static_cast<std::size_t>(kMaxNameLength))
        refuse(" *** SYNTAX ERROR: NAME LONGER THAN 10 CHARACTERS: " + std::string(NAME));
    INDEX = lookup(NAME, 0, b4.NUMVAR);
    if (INDEX > 0) return;
    if (b4.NUMVAR >= kMaxNames) refuse(" *** EXPRESSION TABLES FULL: MORE THAN 1000 VARIABLES");
    INDEX = ++b4.NUMVAR;
    enter(NAME, INDEX);
}

void parse(const ExprText& TEXT, int LENC, TokenList& TOKENS, int& COUNT) {
    COUNT = 0;
    // The token limit is checked before COUNT moves, so TOKENS is not written past kMaxTokens.
    auto append = [&](int code) {
        if (COUNT >= kMaxTokens) refuse(" *** EXPRESSION TABLES FULL: MORE THAN 100 TOKENS IN ONE EXPRESSION");
        TOKENS(++COUNT) = code;
    };
    // The depth serves only to judge commas here; whether the parentheses match is checked by
    // syntax.
    int col = 1, depth = 0;
    while (col <= LENC) {
        int code = 0;
        bool two = false;
        int sep = nextsep(TEXT, col, LENC, code, two);
        // The separator stands at the current column, so no name lies before it. A comma leaves no
        // token: MAX(A,B) becomes the function, "(", A, B and ")", with the two operands side by
        // side.
        if (sep == col) {
            // A comma separates the arguments of a function; outside parentheses the
            // expression has ended before it.
            if (code == kComma && depth == 0 && COUNT > 0)
                refuse_placed("** TEXT AFTER THE END OF THE EXPRESSION: " + std::string(TEXT.sub(col, LENC)));
            if (code == kOpen) ++depth;
            if (code == kClose) --depth;
            if (code != kComma) append(code);
            col += two ? 2 : 1;
            continue;
        }
        std::string_view name = TEXT.sub(col, sep - 1);
        int index = 0;
        bool isconst = false;
        // A piece directly followed by "(" is taken as a function name, whatever it looks like;
        // any other piece is a constant or a variable.
        if (code == kOpen) {
            addtab(name, true, index, isconst);
            append(kFunction + index);
        } else {
            addtab(name, false, index, isconst);
            append((isconst ? kConstant : kVariable) + index);
        }
        // The separator itself is handled in the next round. After the last piece it is LENC + 1,
        // which ends the loop.
        col = sep;
    }
}

}  // namespace evalexp
