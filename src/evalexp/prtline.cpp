// The printed form of a token list (prtline) and of single token codes.
#include <string>

#include "evalexp/compiler.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

// The stored text of name slot SLOT (its first 10 characters).
std::string name_text(int slot) {
    // The stored length may exceed the text kept: a constant of 13 characters has only 10 in b2,
    // so the length is cut to 10 before the text is taken. A negative length becomes 0, as the
    // conversion to size_t would make it huge.
    int len = b3.LNAME(slot);
    if (len > kMaxNameLength) len = kMaxNameLength;
    if (len < 0) len = 0;
    return std::string(b2.NAME(slot).sub(1, static_cast<std::size_t>(len)));
}

}  // namespace

// A code not listed gives "?", the same text as kQuest.
std::string_view op_symbol(int CODE) {
    switch (CODE) {
        case kPow: return "^";
        case kMul: return "*";
        case kDiv: return "/";
        case kAdd: return "+";
        case kSub: return "-";
        case kAssign: return "=";
        case kEq: return "==";
        case kNe: return "!=";
        case kLt: return "<";
        case kGt: return ">";
        case kLe: return "<=";
        case kGe: return ">=";
        case kAnd: return "&&";
        case kOr: return "||";
        case kQuest: return "?";
        case kColon: return ":";
        case kOpen: return "(";
        case kClose: return ")";
        default: return "?";
    }
}

// The class picks the name group and the index the entry in it: constant 5 is read from slot 2005,
// function 5 from slot 1005.
std::string cv(int CODE) {
    int idx = token_index(CODE);
    switch (token_class(CODE)) {
        case kVariable: return name_text(idx);
        case kConstant: return name_text(kConstantTexts + idx);
        case kFunction: return name_text(kFunctionNames + idx);
        // The remainder keeps the number within two digits, so compounds 7 and 107 both show as
        // ^07.
        case kCompound: return "^" + rt::fmt::I(idx % 100, 2, 2);
        case kOperator: return "|" + std::string(op_symbol(CODE)) + "|";
        case kParen: return std::string(op_symbol(CODE));
        default: return " ";
    }
}

// Prints the tokens from FIRST to LAST, both included, and then prompts; an empty range gives just
// the heading and the prompt.
void prtline(int FIRST, int LAST, const TokenList& TOKENS) {
    rt::term_write(":: DUMP OF LINE ::");
    for (int p = FIRST; p <= LAST; ++p) {
        int t = TOKENS(p);
        switch (token_class(t)) {
            case kVariable:
            case kConstant: rt::term_write(" " + cv(t)); break;
            case kFunction: rt::term_write(" {" + cv(t) + "} "); break;
            case kCompound: {
                // A compound is opened one level deep: an operand that is itself a compound
                // appears as its ^ number.
                int n = token_index(t);
                rt::term_write(" [ " + cv(b1.ILEFT(n)) + "  " + cv(b1.IRIGHT(n)) + "  " + cv(b1.IOPER(n)) + "  ]");
                break;
            }
            default: rt::term_write(" " + std::string(op_symbol(t))); break;
        }
    }
    rt::halt_any(":: HIT <CR> TO CONTINUE ::");
}

}  // namespace evalexp
