// Tests of the expression evaluator: compilation, evaluation, EVAL mode and userf.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cctype>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/display/window/window.hpp"
#include "evalexp/compiler.hpp"
#include "evalexp/evalexp.hpp"
#include "evalexp/machine.hpp"
#include "evalexp/tables.hpp"
#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/evaluator.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace {

using evalexp::b1;
using evalexp::ExprText;

using test::count_of;
using test::has;

// A fresh evaluator after bostra's start-up: blocks reset, services installed, initeval run.
class Evaluator : public ::testing::Test {
protected:
    void SetUp() override {
        rt::units().close_all();
        ffld::cinout = {};
        ffld::iodati = {};
        ffld::iodata = {};
        ffld::iodatc = {};
        ffld::cbinrec = {};
        ffld::ccard = {};
        ffld::ccardtaken = {};
        bostra::ceqsys = {};
        bostra::install_profile();
        ffld::window_services() = {};
        bostra::install_window_services();
        test::reset_evaluator();
    }
    void TearDown() override { rt::units().close_all(); }

    // The number of variable NAME (0 when unknown).
    static int var(std::string_view name) {
        for (int k = 1; k <= evalexp::b4.NUMVAR; ++k)
            if (evalexp::b2.NAME(k) == name && evalexp::b3.LNAME(k) == static_cast<int>(name.size())) return k;
        return 0;
    }
    static void set(std::string_view name, double v) {
        ExprText t(name);
        int irpn[evalexp::kMaxTokens];
        int n = 0;
        (void)evalexp::eval(0, t, irpn, n);  // enters the name
        b1.VARVAL(var(name)) = v;
    }
    static double value(std::string_view name) { return b1.VARVAL(var(name)); }

    // Compiles and evaluates TEXT (MODE 0).
    static double ev(std::string_view text) {
        ExprText t(text);
        int irpn[evalexp::kMaxTokens];
        int n = 0;
        return evalexp::eval(0, t, irpn, n);
    }

    // The compiled form of TEXT, tokens separated by blanks; a negation shows as "(neg)".
    static std::string rpn(std::string_view text, int* nres_used = nullptr) {
        ExprText t(text);
        int irpn[evalexp::kMaxTokens];
        int n = 0;
        int before = b1.NRES;
        (void)evalexp::eval(2, t, irpn, n);
        if (nres_used) *nres_used = b1.NRES - before;
        std::string out;
        for (int k = 0; k < n; ++k) {
            if (!out.empty()) out += ' ';
            int code = irpn[k];
            if (code == evalexp::kNegation)
                out += "(neg)";
            else if (evalexp::token_class(code) == evalexp::kOperator)
                out += std::string(evalexp::op_symbol(code));
            else
                out += evalexp::cv(code);
        }
        return out;
    }

    // Runs BODY, which must end the run with status 1.
    static void expect_stop(const std::function<void()>& body) { EXPECT_EQ(test::stop_status(body), 1); }
};

TEST_F(Evaluator, InitevalEntersTheFifteenSystemVariables) {
    const char* names[] = {"NEL",   "X",     "Y",     "U1",    "U2",    "U3",    "U4",   "DU1DX",
                           "DU2DX", "DU3DX", "DU4DX", "DU1DY", "DU2DY", "DU3DY", "DU4DY"};
    EXPECT_EQ(evalexp::b4.NUMVAR, 15);
    EXPECT_EQ(evalexp::clac1c.nsysvar, 15);
    EXPECT_EQ(evalexp::clac1c.nusrfl, 15);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(var(names[i - 1]), i);
        EXPECT_EQ(evalexp::calc1a.TEXT(i), names[i - 1]);
        ASSERT_EQ(evalexp::calc1b.NRPN(i), 1);
        EXPECT_EQ(evalexp::calc1b.IRPN(1, i), evalexp::kVariable + i);
    }
}

// Values of expressions over a few variables: operator levels and grouping, constants,
// powers, comparisons, logic, the conditional and the intrinsic functions.
TEST_F(Evaluator, ExpressionValues) {
    rt::TerminalRedirect term;
    set("a", 10);
    set("b", 3);
    set("c", 2);
    set("p", 2);
    set("q", 7);
    set("x", 0.5);
    set("X", 4);
    set("m", -10);
    const double pi = std::numbers::pi;
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"a-b+c", 5},                  // a-(b+c)
        {"a-b-c", 5},                  // (a-b)-c
        {"a/b*c", 10.0 / 6.0},         // a/(b*c)
        {"p^b^c", 64},                 // (p^b)^c
        {"-b^c", 9},                   // (-b)^c
        {"a+b*c", 16},
        {"(a-b)*c", 14},
        {"a*b/c", 15},
        {"0.^0.", 1},
        {"(-8.)^3.", -512},
        {"(-2.)^2.", 4},
        {"p**b", 8},                   // "**" is "^"
        {"2", 2},                      // whole numbers are what they say
        {"15E3", 15000},
        {"1.5E3", 1500},
        {"2.5", 2.5},
        {"1.5e-3+a", 10.0015},
        {"x", 0.5},
        {"X", 4},                      // upper and lower case are two variables
        {"a>b", 1},
        {"a<b", 0},
        {"b<=3.", 1},
        {"b>=4.", 0},
        {"b==3.", 1},
        {"b!=3.", 0},
        {"b!3.", 0},                   // a single "!" is "!="
        {"1.&&0.", 0},
        {"1.&1.", 1},
        {"0.||1.", 1},
        {"0.|0.", 0},
        {"a>b?p:q", 2},                // ((a>b)?p):q
        {"a<b?p:q", 7},
        {"c==2.<a", 1},                // "==" before "<": (c==2.)<a
        {"MOD(3.,10.)", 1},            // the remainder of 10 divided by 3
        {"MOD(4.,m)", -2},             // a "-" after a comma would subtract: m is -10
        {"SIGN(-1.,5.)", -5},          // |5| with the sign of -1
        {"SIGN(1.,m)", 10},
        {"ATAN2(0.,1.)", pi / 2},      // the angle of the point (0, 1)
        {"ATAN2(-1.,0.)", pi},
        {"MAX(p,q)", 7},
        {"MAX(q,p)", 7},
        {"MIN(p,q)", 2},
        {"MAX(a+1.,b*2.)", 11},
        {"DIM(1.,3.)", 2},             // the excess of 3 over 1
        {"DIM(3.,1.)", 0},
        {"SQRT(16.)", 4},
        {"ABS(-2.5)", 2.5},
        {"LOG(EXP(2.))", 2},
        {"LOG10(1000.)", 3},
        {"SIN(x)", std::sin(0.5)},
        {"sin(x)", std::sin(0.5)},
        {"COS(0.)", 1},
        {"TAN(x)", std::tan(0.5)},
        {"COTAN(x)", 1 / std::tan(0.5)},
        {"ASIN(1.)", pi / 2},
        {"ACOS(1.)", 0},
        {"ATAN(1.)", pi / 4},
        {"SINH(x)", std::sinh(0.5)},
        {"COSH(x)", std::cosh(0.5)},
        {"TANH(x)", std::tanh(0.5)},
        {"AINT(-2.7)", -2},
        {"ANINT(2.5)", 3},
        {"ANINT(-2.5)", -3},
        {"NINT(-2.5)", -3},
        {"NINT(1.E20)", 2147483647},   // held at the end of the 32-bit range
        {"INT(2.9)", 2},
        {"INT(-2.9)", -2},
        {"ICHAR(x)", 0.5},
        {"-SIN(x)", -std::sin(0.5)},   // a negation in front of a call
        {"-MAX(p,q)*2.", -14},
        {"MAX(-p,q)", 7},
        {"SQRT(ABS(-16.))", 4},
        {"5.=3.", 3},                  // assigns VARVAL(0)
    };
    for (const auto& c : cases) EXPECT_NEAR(ev(c.text), c.want, 1e-12 * (1 + std::fabs(c.want))) << c.text;
    EXPECT_EQ(b1.VARVAL(0), 3.0);
}

TEST_F(Evaluator, AssignmentsWriteTheVariable) {
    rt::TerminalRedirect term;
    set("Y", 1.5);
    EXPECT_EQ(ev("X = -Y*2."), -3.0);
    EXPECT_EQ(value("X"), -3.0);
    EXPECT_EQ(ev("Z=X=4."), 4.0);  // "=" groups from the left: (Z=X)=4. writes VARVAL(0)
    EXPECT_EQ(b1.VARVAL(0), 4.0);
}

// Compiled forms in reverse Polish order, and the text rewritten in place.
TEST_F(Evaluator, CompiledForms) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"X = -Y*2.", "X Y (neg) 2. * ="},
        {"a=b+2.*c", "a b 2. c * + ="},
        {"max(a+1.,b*2.)", "a 1. + b 2. * max"},
        {"1.5e-3+x", "1.5e-3 x +"},
        {"y1e-3", "y1e 3 -"},
        {"c>0?a:b", "c 0 > a b :"},
        {"a-b+c", "a b c + -"},
        {"a/b*c", "a b c * /"},
        {"-x^2.", "x (neg) 2. ^"},
        {"2*(-3)", "2 3 (neg) *"},
        {"a**2.", "a 2. ^"},
        {"-3*2", "3 (neg) 2 *"},
        {"a<=b&&c>=d", "a b <= c d >= &&"},
    };
    for (const auto& c : cases) EXPECT_EQ(rpn(c.text), c.want) << c.text;

    int used = 0;
    EXPECT_EQ(rpn("((a))", &used), "a");
    EXPECT_EQ(used, 3);  // one compound for each group and one for the whole text

    ExprText t("a ** 2. + b");
    int irpn[evalexp::kMaxTokens];
    int n = 0;
    (void)evalexp::eval(2, t, irpn, n);
    EXPECT_EQ(t.trimmed(), "a^2.+b");
}

TEST_F(Evaluator, NamesAndConstantsEnterTheTables) {
    rt::TerminalRedirect term;
    int funcs = evalexp::b4.NUMFUN;
    ev("SIN(1.)+sin(1.)+SIN(2.)");
    EXPECT_EQ(evalexp::b4.NUMFUN, funcs + 2);  // SIN and sin are two entries
    int consts = evalexp::b4.NUMCNST;
    ev("7.+7.0+7.");
    EXPECT_EQ(evalexp::b4.NUMCNST, consts + 2);  // 7. and 7.0: two texts of the same value
    // Constants longer than the 10 characters kept keep their own values.
    EXPECT_EQ(ev("3.14159265300001"), 3.14159265300001);
    EXPECT_EQ(ev("3.14159265399999"), 3.14159265399999);
    // Long expressions: 50 operands and 49 operators fill 99 columns and 99 postfix tokens.
    set("e", 1.25);
    std::string sum = "e";
    for (int k = 1; k < 50; ++k) sum += "+e";
    ASSERT_EQ(sum.size(), 99u);
    EXPECT_EQ(ev(sum), 62.5);
}

// Messages that leave the evaluation going with a result of 0.
TEST_F(Evaluator, ArithmeticFaultsGiveZeroWithAMessage) {
    set("x", 5);
    struct Case {
        const char* text;
        double want;
        const char* message;
    } cases[] = {
        {"x/0.", 0, " *** ZERO DIVISOR"},
        {"y=x/0.", 0, " *** ZERO DIVISOR"},
        {"(-8.)^(1./3.)", 0, " *** NEGATIVE VALUE RAISED TO A REAL EXPONENT"},
        {"2.^(0.-1.)", 0, " *** NEGATIVE EXPONENT"},
    };
    for (const auto& c : cases) {
        rt::TerminalRedirect term;
        EXPECT_EQ(ev(c.text), c.want) << c.text;
        EXPECT_TRUE(has(term.output(), c.message)) << c.text << "\n" << term.output();
    }
    EXPECT_EQ(value("y"), 0.0);
}

TEST_F(Evaluator, FunctionsWriteTheirWarningLines) {
    set("x", 4);
    set("y", 1);
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(ev("SQRT(x)"), 2.0);
        EXPECT_EQ(count_of(term.output(), " EVALEXP: WARNING !!!"), 1);
    }
    {
        rt::TerminalRedirect term;
        ev("ATAN2(y,x)");
        EXPECT_EQ(count_of(term.output(), " EVALEXP: WARNING !!!"), 2);
        EXPECT_TRUE(has(term.output(), " V,V1,V3: 4.0 1.0 ")) << term.output();
    }
}

// Errors that end the run (status 1) after their messages. The dumps wait for a line each.
TEST_F(Evaluator, ErrorsThatEndTheRun) {
    set("c", 2);
    struct Case {
        const char* text;
        std::vector<const char*> lines;
    } cases[] = {
        {"2*-3", {" *** SYNTAX ERROR:TWO ADJACENT OPERATORS", ":: DUMP OF LINE ::", "REST OF EXPRESSION:"}},
        {"(a", {" *** SYNTAX ERROR: TOO MANY ( "}},
        {"a)", {" *** SYNTAX ERROR:() OUT OF ORDER"}},
        {"(a*)", {" *** SYNTAX ERROR: OPERATOR )"}},
        {"*a", {" *** SYNTAX ERROR: NOT ENOUGH OPERANDS"}},
        {"a+b*", {" *** SYNTAX ERROR: NOT ENOUGH OPERANDS (AT END)"}},
        {"FOO(1.)", {"*** UNRECOGNIZED FUNCTION", "*** NO SUCH KNOWN FUNCTION"}},
        {"c?1.:2.", {" *** NON-LOGICAL OPERAND WHERE LOGICAL NEEDED"}},
        {"2.&&1.", {" *** NON-LOGICAL OPERAND WHERE LOGICAL NEEDED"}},
        {"0.||c", {" *** NON-LOGICAL OPERAND WHERE LOGICAL NEEDED"}},
        {":", {" *** ERROR IN TOP: EMPTY STACK"}},
        {"MAX(c)", {" *** ERROR IN TOP: EMPTY STACK"}},
    };
    for (const auto& c : cases) {
        rt::TerminalRedirect term("\n\n");
        expect_stop([&] { ev(c.text); });
        for (const char* line : c.lines) EXPECT_TRUE(has(term.output(), line)) << c.text << "\n" << term.output();
    }
}

TEST_F(Evaluator, SyntaxErrorDumpShowsTheTokensAndWaits) {
    rt::TerminalRedirect term("\n\n");
    expect_stop([] { ev("a+SIN(b)*-c"); });
    const std::string want =
        " *** SYNTAX ERROR:" + rt::fpad("TWO ADJACENT OPERATORS", 50) + "\n" +
        ":: DUMP OF LINE ::\n a\n +\n {SIN} \n (\n b\n )\n *\n"
        ":: HIT <CR> TO CONTINUE ::\n"
        "^^^^^^^^^^ \n|||||||||| \nERROR HERE \n"
        "REST OF EXPRESSION:\n:: DUMP OF LINE ::\n -\n c\n"
        ":: HIT <CR> TO CONTINUE ::\n";
    EXPECT_EQ(term.output(), want);
}

TEST_F(Evaluator, DumpShowsCompounds) {
    rt::TerminalRedirect term("\n");
    ExprText t("a+b");
    int irpn[evalexp::kMaxTokens];
    int n = 0;
    (void)evalexp::eval(2, t, irpn, n);
    evalexp::TokenList list;
    list(1) = evalexp::kCompound + b1.NRES;  // the "+" compound
    list(2) = evalexp::kCompound + b1.NRES + 1;
    b1.ILEFT(b1.NRES + 1) = evalexp::kCompound + b1.NRES;
    b1.IRIGHT(b1.NRES + 1) = evalexp::kVariable + 2;  // X
    b1.IOPER(b1.NRES + 1) = evalexp::kEq;
    evalexp::prtline(1, 2, list);
    std::string nn = rt::fmt::I(b1.NRES % 100, 2, 2);
    EXPECT_TRUE(has(term.output(), " [ a  b  |+|  ]\n")) << term.output();
    EXPECT_TRUE(has(term.output(), " [ ^" + nn + "  X  |==|  ]\n")) << term.output();
}

// The wait in the listing goes on at the end of the terminal's input; the text's syntax error
// then ends the run.
TEST_F(Evaluator, DumpWaitAtEndOfTerminalInputGoesOn) {
    rt::TerminalRedirect term("");
    expect_stop([] { ev("2*-3"); });
    EXPECT_TRUE(has(term.output(), ":: HIT <CR> TO CONTINUE ::")) << term.output();
    EXPECT_FALSE(has(term.output(), rt::kEndOfTerminalInput)) << term.output();
}

// Texts refused with a message; the run goes on and nothing is compiled.
TEST_F(Evaluator, RefusedTexts) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", " *** SYNTAX ERROR: EMPTY EXPRESSION"},
        {"     ", " *** SYNTAX ERROR: EMPTY EXPRESSION"},
        {",,", " *** SYNTAX ERROR: EMPTY EXPRESSION"},
        {"END", " *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END: END"},
        {"ENDT=5.", " *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END: ENDT=5."},
        {" E N D ", " *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END"},
        {"ABCDEFGHIJK=1.", " *** SYNTAX ERROR: NAME LONGER THAN 10 CHARACTERS: ABCDEFGHIJK"},
        {"SQRTSQRTSQRT(1.)", " *** SYNTAX ERROR: NAME LONGER THAN 10 CHARACTERS: SQRTSQRTSQRT"},
    };
    for (const auto& c : cases) {
        rt::TerminalRedirect term;
        ExprText t(c.text);
        int irpn[evalexp::kMaxTokens];
        int n = 7;
        EXPECT_EQ(evalexp::eval(0, t, irpn, n), 0.0);
        EXPECT_EQ(n, 0) << c.text;
        EXPECT_EQ(evalexp::evstat.IREFUS, 1) << c.text;
        EXPECT_TRUE(has(term.output(), c.message)) << c.text << "\n" << term.output();
    }
    EXPECT_EQ(ev("ABCDEFGHIJ=1."), 1.0);  // ten characters are fine
    EXPECT_EQ(evalexp::evstat.IREFUS, 0);
}

// A token that begins as a number must be one whole; one that is neither number nor name, and
// text after the end of the expression, are refused too, each with the help halt of an error.
TEST_F(Evaluator, MalformedNumbersAndStrayTextAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"A=1..5", "** THE NUMBER 1..5 CANNOT BE READ: EXTRA DECIMAL POINT"},
        {"A=1E2E3", "** THE NUMBER 1E2E3 CANNOT BE READ: DOUBLE OCCURANCE OF E"},
        {"A=1e2.5", "** THE NUMBER 1e2.5 CANNOT BE READ: EXTRA DECIMAL POINT"},  // E gave it its point
        {"A=2.5.1", "** THE NUMBER 2.5.1 CANNOT BE READ: EXTRA DECIMAL POINT"},
        {"A=1.5X", "** THE NUMBER 1.5X CANNOT BE READ: INVALID CHARACTER X"},
        {"A=3d2", "** THE NUMBER 3d2 CANNOT BE READ: INVALID CHARACTER d"},
        {"A=1E+", "** THE NUMBER 1E+ CANNOT BE READ: NO DIGIT IN ITS EXPONENT"},
        {"A=.+1.", "** THE NUMBER . CANNOT BE READ: NO DIGIT"},
        {"A=\"1", "** \"1 IS NEITHER A NUMBER NOR A NAME"},
        {"A=B$", "** B$ IS NEITHER A NUMBER NOR A NAME"},
        {"A=1,5", "** TEXT AFTER THE END OF THE EXPRESSION: ,5"},
        {"A=MOD(3.,10.),B", "** TEXT AFTER THE END OF THE EXPRESSION: ,B"},
    };
    for (const auto& c : cases) {
        rt::TerminalRedirect term("go\n");
        ExprText t(c.text);
        int irpn[evalexp::kMaxTokens];
        int n = 7;
        EXPECT_EQ(evalexp::eval(0, t, irpn, n), 0.0);
        EXPECT_EQ(n, 0) << c.text;
        EXPECT_EQ(evalexp::evstat.IREFUS, 1) << c.text;
        EXPECT_EQ(term.output(), std::string(c.message) +
                                     "\nFAKE HELP...\n HELP - type go to continue, anything else ends the run\n")
            << c.text;
    }
    // Names keep their digits and marks; a number's exponent sign is its own.
    EXPECT_EQ(ev("y1e=2.5"), 2.5);
    EXPECT_EQ(ev("_a#%=1.5e-3"), 0.0015);
    EXPECT_EQ(ev("MOD(3.,10.)+.5"), 1.5);
}

TEST_F(Evaluator, FullTablesRefuseNewEntries) {
    rt::TerminalRedirect term;
    // Variables: names up to the 1000th are entered, the next new one is refused.
    for (int k = evalexp::b4.NUMVAR + 1; k <= 1000; ++k) {
        b1.NRES = 0;  // keep the compound table out of the way
        ASSERT_EQ(ev("v" + std::to_string(k) + "=1."), 1.0) << k;
    }
    EXPECT_EQ(evalexp::b4.NUMVAR, 1000);
    b1.NRES = 0;
    EXPECT_EQ(rpn("w=2."), "");
    EXPECT_TRUE(has(term.output(), " *** EXPRESSION TABLES FULL: MORE THAN 1000 VARIABLES"));
    EXPECT_EQ(evalexp::b4.NUMVAR, 1000);
    b1.NRES = 0;
    EXPECT_EQ(ev("v1000=v999+v16"), 2.0);  // known names still compile
    EXPECT_EQ(b1.VARVAL(1000), 2.0);       // variable 1000 has the code 5000

    // Constants.
    for (int k = evalexp::b4.NUMCNST + 1; k <= 1000; ++k) {
        b1.NRES = 0;
        ASSERT_EQ(ev(std::to_string(k) + "."), k) << k;
    }
    b1.NRES = 0;
    term.clear_output();
    EXPECT_EQ(rpn("0.5"), "");
    EXPECT_TRUE(has(term.output(), " *** EXPRESSION TABLES FULL: MORE THAN 1000 CONSTANTS"));
    EXPECT_EQ(evalexp::b4.NUMCNST, 1000);

    // Compounds: formed over the run until the table is full.
    b1.NRES = 0;
    term.clear_output();
    int refused = 0;
    for (int k = 1; k <= 1000 && refused == 0; ++k)
        if (rpn("v16+v17*v18-v19/v20") == "") refused = k;
    EXPECT_GT(refused, 0);
    EXPECT_LE(b1.NRES, 1000);
    EXPECT_TRUE(has(term.output(), " *** EXPRESSION TABLES FULL: MORE THAN 1000 OPERATIONS"));
}

// Precedence and grouping everywhere: generated expressions against a small recursive-descent
// evaluator of the same language (one level per operator, each grouped from the left).
class Reference {
public:
    Reference(std::string s, const std::map<std::string, double>& vars) : s_(std::move(s)), vars_(vars) {}
    double value() { return group(); }

private:
    // From the loosest level to the tightest.
    static constexpr std::array<std::string_view, 11> kLevels{">=", "<=", ">", "<", "!=", "==",
                                                              "-",  "+",  "/", "*", "^"};
    static double apply(std::string_view op, double l, double r) {
        if (op == "^") {
            if (r == 0) return 1;
            if (r < 0) return 0;
            if (l < 0) return r == std::trunc(r) ? std::pow(l, r) : 0;
            return std::pow(l, r);
        }
        if (op == "*") return l * r;
        if (op == "/") return r == 0 ? 0 : l / r;
        if (op == "+") return l + r;
        if (op == "-") return l - r;
        if (op == "==") return l == r;
        if (op == "!=") return l != r;
        if (op == "<") return l < r;
        if (op == ">") return l > r;
        if (op == "<=") return l <= r;
        return l >= r;
    }
    // True when the operator of level I stands at the current position ("<" and ">" must
    // not be the start of "<=" and ">=").
    bool at(std::size_t i) const {
        std::string_view op = kLevels[i];
        if (s_.compare(pos_, op.size(), op) != 0) return false;
        if (op.size() == 1 && (op == "<" || op == ">") && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=') return false;
        return true;
    }
    double level(std::size_t i) {
        if (i == kLevels.size()) return primary();
        double v = level(i + 1);
        while (pos_ < s_.size() && at(i)) {
            pos_ += kLevels[i].size();
            v = apply(kLevels[i], v, level(i + 1));
        }
        return v;
    }
    // A whole text or the inside of a group: a leading "-" negates its first operand only.
    double group() {
        if (s_[pos_] == '-') {
            ++pos_;
            negate_first_ = true;
        }
        return level(0);
    }
    double primary() {
        bool neg = negate_first_;
        negate_first_ = false;
        double v = atom();
        return neg ? -v : v;
    }
    double atom() {
        if (s_[pos_] == '(') {
            ++pos_;
            double v = group();
            ++pos_;  // ")"
            return v;
        }
        for (std::string_view f : {"MAX(", "MIN(", "ABS("}) {
            if (s_.compare(pos_, 4, f) != 0) continue;
            pos_ += 4;
            double a = group();
            if (f == "ABS(") {
                ++pos_;  // ")"
                return std::fabs(a);
            }
            ++pos_;  // ","
            double b = group();
            ++pos_;  // ")"
            return f == "MAX(" ? std::max(a, b) : std::min(a, b);
        }
        std::size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
        std::string tok = s_.substr(start, pos_ - start);
        auto it = vars_.find(tok);
        return it != vars_.end() ? it->second : std::stod(tok);
    }

    std::string s_;
    const std::map<std::string, double>& vars_;
    std::size_t pos_ = 0;
    bool negate_first_ = false;
};

TEST_F(Evaluator, GeneratedExpressionsAgreeWithAnIndependentEvaluation) {
    rt::TerminalRedirect term;
    const std::map<std::string, double> vars{{"A", 2.0}, {"B", 3.0}, {"C", 0.5}, {"D", -1.5}, {"E", 0.0}};
    for (const auto& [name, v] : vars) set(name, v);
    const char* constants[] = {"1.", "2.", "0.5", "3", "1.5", "0.25", "4.0"};
    const char* ops[] = {"+", "-", "*", "/", "^", "+", "-", "*", "/", "==", "!=", "<", ">", "<=", ">="};
    std::mt19937 rng(20240611);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    // A "-" may only open a text or a group: after a comma it would be a binary minus
    // (MAX(A,-B) is MAX(A-B)), so the second argument of MAX and MIN has none.
    std::function<std::string(int, bool)> expr = [&](int depth, bool may_negate) {
        std::string s;
        if (may_negate && pick(4) == 0) s += "-";
        int terms = 1 + pick(4);
        for (int t = 0; t < terms; ++t) {
            if (t > 0) s += ops[pick(static_cast<int>(std::size(ops)))];
            int kind = depth > 0 ? pick(6) : pick(2);
            if (kind == 0)
                s += std::string(1, static_cast<char>('A' + pick(5)));
            else if (kind == 1)
                s += constants[pick(static_cast<int>(std::size(constants)))];
            else if (kind <= 3)
                s += "(" + expr(depth - 1, true) + ")";
            else if (kind == 4)
                s += std::string(pick(2) ? "MAX(" : "MIN(") + expr(depth - 1, true) + "," + expr(depth - 1, false) + ")";
            else
                s += "ABS(" + expr(depth - 1, true) + ")";
        }
        return s;
    };

    int checked = 0;
    while (checked < 3000) {
        std::string text = expr(2, true);
        if (text.size() > 100) continue;
        double want = Reference(text, vars).value();
        double got = ev(text);
        ASSERT_EQ(evalexp::evstat.IREFUS, 0) << text;
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << text;
        } else if (std::isinf(want)) {
            EXPECT_EQ(got, want) << text;
        } else {
            ASSERT_NEAR(got, want, 1e-9 * (1 + std::fabs(want))) << text;
        }
        ++checked;
        b1.NRES = 0;  // the generated texts would fill the compound table of one run
    }
}

TEST_F(Evaluator, UserfGivesVariablesAtAPoint) {
    std::array<double, 4> u{1.0, 2.0, 3.0, 4.0}, dx{5.0, 6.0, 7.0, 8.0}, dy{9.0, 10.0, 11.0, 12.0};
    // No user expressions: the system variables.
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 3), 0.25);
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 1), 7.0);
    // Only NREQNS components are copied; the others keep their values.
    bostra::ceqsys.NREQNS = 2;
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 5), 2.0);   // U2
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 6), 0.0);   // U3 untouched
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 9), 6.0);   // DU2DX
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 13), 10.0); // DU2DY
    bostra::ceqsys.NREQNS = 9;  // more than four components is held at four
    EXPECT_EQ(evalexp::userf(7, 0.5, 0.25, u, dx, dy, 15), 12.0);

    // User expressions are evaluated again, in storage order, on every call.
    rt::TerminalRedirect term;
    evalexp::evpack("P=U1*2.");
    evalexp::evpack("Q=P+X");
    EXPECT_EQ(var("P"), 16);
    EXPECT_EQ(var("Q"), 17);
    std::array<double, 4> u2{3.0, 0, 0, 0};
    EXPECT_EQ(evalexp::userf(1, 0.5, 0.0, u2, dx, dy, 17), 6.5);
    u2[0] = -1.0;
    EXPECT_EQ(evalexp::userf(1, 2.0, 0.0, u2, dx, dy, 17), 0.0);
}

// ifcompo finds a variable by the first LEN characters of a name, trailing blanks dropped; the
// name must match in full.
TEST_F(Evaluator, IfcompoNumbersAVariableByItsName) {
    rt::TerminalRedirect term;
    evalexp::evpack("ALPHA=X*2.");
    evalexp::evpack("ALPHAB=3.");
    ASSERT_EQ(var("ALPHA"), 16);
    ASSERT_EQ(var("ALPHAB"), 17);
    struct Case {
        const char* name;
        int LEN, want;
    };
    const Case cases[] = {
        {"ALPHA", 5, 16},    {"ALPHAB", 6, 17}, {"ALPHABC", 6, 17}, {"ALPHAB", 5, 16}, {"ALPHA   ", 8, 16},
        {"X", 1, 2},         {"DU4DY", 5, 15},  {"ALPH", 4, 0},     {"ALPHABC", 7, 0}, {"BETA", 4, 0},
        {"ALPHA", 0, 0},     {"        ", 8, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(evalexp::ifcompo(c.name, c.LEN), c.want) << c.name << " " << c.LEN;
    // The number is the one userf takes.
    std::array<double, 4> u{};
    EXPECT_EQ(evalexp::userf(1, 1.25, 0, u, u, u, evalexp::ifcompo("ALPHA", 5)), 2.5);
}

TEST_F(Evaluator, UserfBeyondTheStoredExpressionsStops) {
    std::array<double, 4> u{};
    for (int icase : {16, -1}) {
        rt::TerminalRedirect term;
        expect_stop([&] { evalexp::userf(1, 0, 0, u, u, u, icase); });
        EXPECT_TRUE(has(term.output(), "STOP 6666"));
    }
}

// EVAL-mode lines: stored, evaluated after the earlier ones, logged or shown.
class EvalMode : public Evaluator {
protected:
    void SetUp() override {
        Evaluator::SetUp();
        rt::units().open(ffld::cinout.ILOG, rt::OpenSpec{"log.out", rt::Form::formatted, rt::Access::sequential,
                                                         rt::Status::replace});
    }
    std::string log() {
        rt::units().flush_all();
        return test::read_file("log.out");
    }
    test::TempDir dir;
};

TEST_F(EvalMode, QueryShowsTheValueAndIsNotLogged) {
    rt::TerminalRedirect term;
    b1.VARVAL(4) = 1.5;  // U1
    evalexp::evpack("P=U1*2.");
    evalexp::evpack("?P");
    EXPECT_EQ(evalexp::clac1c.nusrfl, 17);  // the query is stored too
    EXPECT_EQ(evalexp::clac1c.IEVAL, 1);
    EXPECT_TRUE(has(term.output(), "P =     3.00000\n")) << term.output();
    EXPECT_EQ(log(), "P=U1*2.\n");
}

TEST_F(EvalMode, QueryOfALongExpressionShowsItsValueOnTheNextLine) {
    rt::TerminalRedirect term;
    // 39 terms of 1. (77 columns) with the query mark: the value no longer fits the line.
    std::string sum = "1.";
    for (int k = 2; k <= 26; ++k) sum += "+1.";
    evalexp::evpack("?" + sum);
    EXPECT_EQ(term.output(), sum + "\n =     26.0000\n");
    term.clear_output();
    evalexp::evpack("?1.+1.");
    EXPECT_EQ(term.output(), "1.+1. =     2.00000\n");
}

TEST_F(EvalMode, EarlierExpressionsAreEvaluatedAgainFirst) {
    rt::TerminalRedirect term;
    evalexp::evpack("A=X+1.");
    b1.VARVAL(2) = 10.0;  // X changes: A follows before the next line is evaluated
    evalexp::evpack("?A*2.");
    EXPECT_TRUE(has(term.output(), "A*2. =     22.0000\n")) << term.output();
}

TEST_F(EvalMode, LinesFromTheEvalUnitAreLoggedAsComments) {
    rt::TerminalRedirect term;
    ffld::cinout.IN = ffld::cinout.IINC;
    evalexp::evpack("B=2.");
    evalexp::evpack("?B");  // not shown (not at the terminal) and not logged
    EXPECT_EQ(log(), "#>B=2.\n");
    EXPECT_FALSE(has(term.output(), "B ="));
}

TEST_F(EvalMode, RefusedLinesAreNeitherStoredNorLogged) {
    rt::TerminalRedirect term;
    evalexp::evpack("ENDT=1.");
    evalexp::evpack("   ");
    EXPECT_EQ(evalexp::clac1c.nusrfl, 15);
    EXPECT_TRUE(has(term.output(), " *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END"));
    EXPECT_TRUE(has(term.output(), " *** SYNTAX ERROR: EMPTY EXPRESSION"));
    evalexp::evpack("C=3.");
    EXPECT_EQ(evalexp::clac1c.nusrfl, 16);
    EXPECT_EQ(log(), "C=3.\n");
}

TEST_F(EvalMode, EndLeavesEvalMode) {
    rt::TerminalRedirect term;
    evalexp::clac1c.IEVAL = 1;
    evalexp::evpack("  END  ");
    EXPECT_EQ(evalexp::clac1c.IEVAL, 0);
    EXPECT_EQ(evalexp::clac1c.nusrfl, 15);
    EXPECT_EQ(log(), "END\n");
}

TEST_F(EvalMode, The101stStoredExpressionIsRefused) {
    rt::TerminalRedirect term("go\ngo\n");
    for (int k = 1; k <= 85; ++k) evalexp::evpack("V" + std::to_string(k) + "=1.");
    EXPECT_EQ(evalexp::clac1c.nusrfl, 100);
    evalexp::evpack("W=2.");
    evalexp::evpack("W=3.");
    EXPECT_EQ(count_of(term.output(), " UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS"), 2);
    EXPECT_EQ(var("W"), 0);
    EXPECT_FALSE(has(log(), "W="));
}

TEST_F(EvalMode, TheRunEndsWhenTheUserDoesNotGoOnAfterTheLimitMessage) {
    rt::TerminalRedirect term("stop\n");
    evalexp::clac1c.nusrfl = 100;
    expect_stop([] { evalexp::evpack("W=2."); });
}

// The card reader with the evaluator installed: expression fields, EVAL files, EVAL inside
// an include file.
class Reader : public EvalMode {
protected:
    void SetUp() override {
        EvalMode::SetUp();
        std::filesystem::create_directories("decks");
        std::filesystem::create_directories("DECKS");
    }
    int read_card(int& IN) {
        int ierr = 0;
        ffld::ffldin(IN, 6, 0, ierr);
        return ierr;
    }
};

TEST_F(Reader, ExpressionFieldsArriveAsNumbers) {
    rt::TerminalRedirect term("A,%3.+2.,-%U1*2.,%2\n");
    b1.VARVAL(4) = 1.25;
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodati.NFIELD, 4);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(ffld::iodati.ITYPE(i), ffld::kNumber);
    EXPECT_EQ(ffld::iodata.VALUE(2), 5.0);
    EXPECT_EQ(ffld::iodata.VALUE(3), -2.5);
    EXPECT_EQ(ffld::iodata.VALUE(4), 2.0);
    EXPECT_EQ(evalexp::clac1c.nusrfl, 18);
}

TEST_F(Reader, RefusedExpressionFieldRefusesTheCard) {
    rt::TerminalRedirect term("A,%\nB,%ENDT\nC,%7.\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "C");
    EXPECT_EQ(ffld::iodata.VALUE(2), 7.0);
    EXPECT_EQ(evalexp::clac1c.nusrfl, 16);  // the refused fields gave their slots back
    EXPECT_TRUE(has(term.output(), " *** SYNTAX ERROR: EMPTY EXPRESSION"));
    EXPECT_TRUE(has(term.output(), " *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END: ENDT"));
}

TEST_F(Reader, EvalFileSetsVariablesForLaterCards) {
    test::write_file("decks/abc.eva", "P=2.\nQ = P*3.\n?Q\n");
    rt::TerminalRedirect term("EVAL,ABC\nX,%Q+1.\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(in, 5);
    EXPECT_EQ(ffld::iodatc.WORD(1), "X");
    EXPECT_EQ(ffld::iodata.VALUE(2), 7.0);
    EXPECT_FALSE(rt::units().is_open(ffld::cinout.IINC));
    EXPECT_EQ(log(), "EVAL,ABC\n#>P=2.\n#>Q = P*3.\n# END OF EVAL\n");
    EXPECT_FALSE(has(term.output(), "Q ="));  // a query in a file is not shown
}

TEST_F(Reader, EvalFileEndsAtAnEndLine) {
    test::write_file("decks/abc.eva", "P=2.\n  end\nQ=3.\n");
    rt::TerminalRedirect term("EVAL,ABC\nX,%Q\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodata.VALUE(2), 0.0);  // Q was never set
    EXPECT_EQ(log(), "EVAL,ABC\n#>P=2.\n#>  END\n# END OF EVAL\n");
    EXPECT_EQ(value("P"), 2.0);
}

TEST_F(Reader, EvalFileNameIsLowerCase) {
    test::write_file("DECKS/ABC.EVA", "P=2.\n");
    rt::TerminalRedirect term("EVAL,ABC\ngo\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_TRUE(has(term.output(), "UNABLE TO OPEN INCLUDE FILE:decks/abc.eva")) << term.output();
    EXPECT_EQ(ffld::iodatc.WORD(1), "EVAL");  // the card goes back to the caller
    EXPECT_EQ(in, 5);
    EXPECT_EQ(evalexp::clac1c.nusrfl, 15);
}

TEST_F(Reader, EvalInsideAnIncludeFile) {
    test::write_file("decks/abc.eva", "P=2.\n");
    test::write_file("DECKS/INC.INC", "EVAL,ABC\nEVAL\nR = 5.\n\nS=R*2.\n");
    rt::TerminalRedirect term("INCLUDE,INC\ngo\ngo\nY,%S\n");
    int in = 5;
    // EVAL,ABC inside the include file is refused and returned as a card.
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "EVAL");
    EXPECT_EQ(ffld::iodatc.WORD(2), "ABC");
    EXPECT_TRUE(has(term.output(), " UNABLE TO OPEN FILE IN INCLUDE FILE"));
    EXPECT_EQ(value("P"), 0.0);
    // EVAL alone: the rest of the include file is compiled, not evaluated (its blank line is
    // refused with a message and its line, and the run will fail).
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "EVAL");
    EXPECT_EQ(ffld::iodati.NFIELD, 1);
    EXPECT_TRUE(has(term.output(), " *** SYNTAX ERROR: EMPTY EXPRESSION\n LINE 4 OF DECKS/INC.INC"));
    EXPECT_TRUE(rt::crunfail.FAILED);
    EXPECT_EQ(evalexp::clac1c.nusrfl, 17);  // R=5. and S=R*2.
    // The include file then ends and the terminal is read again.
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(in, 5);
    EXPECT_EQ(ffld::iodatc.WORD(1), "Y");
    EXPECT_EQ(ffld::iodata.VALUE(2), 0.0);  // S is not evaluated yet
    EXPECT_EQ(evalexp::clac1c.nusrfl, 18);
    // Logged between two '%' lines: a replay of the log stores them again, and takes neither
    // for a command.
    EXPECT_TRUE(has(log(), "$INCLUDE,INC\n%\nR=5.\nS=R*2.\n%\n# END OF INCLUDE\n")) << log();
    std::array<double, 4> u{};
    EXPECT_EQ(evalexp::userf(1, 0, 0, u, u, u, var("S")), 10.0);
}

// No file is being read whose rest EVAL could store: the card is refused, nothing is stored.
TEST_F(Reader, EvalWithoutANameAndNoFileIsRefused) {
    rt::TerminalRedirect term("EVAL\ngo\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "EVAL");
    EXPECT_EQ(evalexp::clac1c.nusrfl, 15);
    EXPECT_TRUE(has(term.output(), "UNABLE TO OPEN INCLUDE FILE: NO FILE NAME (EVAL,NAME READS decks/name.eva)\n"))
        << term.output();
    EXPECT_TRUE(rt::crunfail.FAILED);
}

TEST_F(Reader, TheReaderRefusesTheExpressionBeyondTheStore) {
    rt::TerminalRedirect term("A,%1.\ngo\nB,2.\n");
    evalexp::clac1c.nusrfl = 100;
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "B");
    EXPECT_EQ(count_of(term.output(), " UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS"), 1);
}

// An expression is never cut at column 80: a longer EVAL line is refused like a card, with
// its true last column, and the variable keeps its value.
TEST_F(Reader, EvalLinesBeyondEightyColumnsAreRefused) {
    std::string sum = "A=1.";
    for (int k = 2; k <= 30; ++k) sum += "+1.";  // 91 columns: cut at 80 it would give A = 26
    struct Case {
        const char* name;
        const char* eva;       // decks/abc.eva
        std::string terminal;  // the terminal's lines
    };
    const Case cases[] = {
        {"typed in EVAL mode", "", "%\nA=5.\n" + sum + "\ngo\nEND\nX,%A\n"},
        {"in an EVAL file", "A=5.\n", "EVAL,ABC\ngo\nX,%A\n"},
        {"in the rest of an include file", "", "INCLUDE,INC\ngo\nX,%A\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        test::write_file("decks/abc.eva", std::string(c.eva) + sum + "\n");
        test::write_file("DECKS/INC.INC", "EVAL\nA=5.\n" + sum + "\n");
        rt::TerminalRedirect term(c.terminal);
        int in = 5;
        ASSERT_EQ(read_card(in), 0);
        if (ffld::iodatc.WORD(1) == "EVAL") {
            ASSERT_EQ(read_card(in), 0);  // the EVAL card of the include file
        }
        EXPECT_EQ(ffld::iodatc.WORD(1), "X");
        EXPECT_EQ(count_of(term.output(), "** TOO MANY CHARACTERS ON THE LINE\n"), 1) << term.output();
        EXPECT_EQ(count_of(term.output(), "** LIMIT=80   CURRENT NUMBER= 91\n"), 1) << term.output();
        // A=5. was stored, the long line not: A is 5 once evaluated.
        std::array<double, 4> u{};
        EXPECT_EQ(evalexp::userf(1, 0, 0, u, u, u, var("A")), 5.0);
        EXPECT_FALSE(has(log(), "+1.+1.+1."));
    }
}

// An EVAL file whose line never ends is abandoned like one that ended; its name is checked first.
TEST_F(Reader, EvalFilesThatCannotBeReadOrNamed) {
    test::write_file("decks/zero.eva", std::string(70000, 'x'));
    rt::TerminalRedirect term("EVAL,ZERO\nNEXT\nEVAL,\"A B\"\ngo\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "NEXT");
    EXPECT_EQ(in, 5);
    EXPECT_FALSE(rt::units().is_open(ffld::cinout.IINC));
    EXPECT_TRUE(has(term.output(), " *** UNABLE TO READ FILE decks/zero.eva: A LINE LONGER THAN 65536 CHARACTERS\n"));
    EXPECT_TRUE(has(term.output(), " *** FILE decks/zero.eva CANNOT BE READ - FILE ABANDONED\n"));
    EXPECT_EQ(log(), "EVAL,ZERO\n# END OF EVAL\n");
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "EVAL");
    EXPECT_TRUE(has(term.output(), "** EVAL FILE NAME 'A B' REFUSED: A NAME MAY NOT HOLD BLANKS\n"));
}

TEST_F(Reader, EvalModeToggledAtTheTerminal) {
    rt::TerminalRedirect term("%\nA=4.\n?A/2.\nEND\nX,%A\n");
    int in = 5;
    ASSERT_EQ(read_card(in), 0);
    EXPECT_EQ(ffld::iodatc.WORD(1), "X");
    EXPECT_EQ(ffld::iodata.VALUE(2), 4.0);
    EXPECT_TRUE(has(term.output(), "A/2. =     2.00000"));
    EXPECT_EQ(log(), "%\nA=4.\nEND\n");
}

}  // namespace
