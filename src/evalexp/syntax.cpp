// syntax: the order of the tokens of an expression checked.
#include <string>

#include "evalexp/compiler.hpp"
#include "ffld/messages.hpp"
#include "runtime/ftext.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

// Checks the order of a token list before it is used further, ending the run at the first error
// with a dump of the tokens up to it. The parentheses are matched first, then each token is
// compared with its right neighbour.
bool is_operator(int code) { return token_class(code) == kOperator; }

// Reports the error MESSAGE at token P with a dump of the tokens, then ends the run.
[[noreturn]] void syntax_error(std::string_view message, int p, const TokenList& TOKENS, int COUNT) {
    rt::term_write(" *** SYNTAX ERROR:" + rt::fpad(message, 50));
    prtline(1, p, TOKENS);
    rt::term_write("^^^^^^^^^^ ");
    rt::term_write("|||||||||| ");
    rt::term_write("ERROR HERE ");
    // The tokens after the error follow in a second dump, left out when the error is at the last
    // token.
    if (p < COUNT) {
        rt::term_write("REST OF EXPRESSION:");
        prtline(p + 1, COUNT, TOKENS);
    }
    ffld::sstop(0, "SYNTAX");
}

}  // namespace

void syntax(const TokenList& TOKENS, int COUNT) {
    int depth = 0;
    for (int p = 1; p <= COUNT; ++p) {
        if (TOKENS(p) == kOpen) ++depth;
        if (TOKENS(p) == kClose) {
            // Tested before the count falls, so a list such as ) A ( is stopped at its first token
            // although the numbers of parentheses agree.
            if (depth == 0) syntax_error("() OUT OF ORDER", p, TOKENS, COUNT);
            --depth;
        }
    }
    if (depth > 0) syntax_error(" TOO MANY ( ", COUNT, TOKENS, COUNT);
    if (depth < 0) syntax_error(" TOO MANY ) ", COUNT, TOKENS, COUNT);

    for (int p = 1; p <= COUNT - 1; ++p) {
        int t = TOKENS(p), n = TOKENS(p + 1);
        // The one pair of operators allowed is a minus after an assignment, as in A=-B.
        if (is_operator(t) && is_operator(n) && !(t == kAssign && n == kSub))
            syntax_error("TWO ADJACENT OPERATORS", p, TOKENS, COUNT);
        if (is_operator(t) && n == kClose) syntax_error(" OPERATOR )", p, TOKENS, COUNT);
        // A leading minus is a sign and may stand without a left operand.
        if (p == 1 && is_operator(t) && t != kSub) syntax_error(" NOT ENOUGH OPERANDS", p, TOKENS, COUNT);
        if (is_operator(n) && p + 1 == COUNT) syntax_error(" NOT ENOUGH OPERANDS (AT END)", p, TOKENS, COUNT);
    }
}

}  // namespace evalexp
