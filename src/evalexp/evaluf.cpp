// The stack machine that evaluates a compiled expression (evaluf) and its value and tag stacks.
#include <cmath>

#include "evalexp/machine.hpp"
#include "evalexp/tables.hpp"
#include "ffld/messages.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

// Does not return, so the stack routines need no error result and their callers no check.
[[noreturn]] void stack_error(std::string_view line, std::string_view routine) {
    rt::term_write(line);
    ffld::sstop(0, routine);
}

// 1 and 0 are the only logical values.
double logical(double v) {
    // The test is exact: results of comparisons pass, while a computed 2 or 0.5 stops the
    // evaluation.
    if (v != 0.0 && v != 1.0) {
        rt::term_write(" *** NON-LOGICAL OPERAND WHERE LOGICAL NEEDED");
        ffld::sstop(0, "EVALUF");
    }
    return v;
}

double power(double L, double R) {
    // Tested before the sign of the base, so 0^0 and (-2)^0 are both 1.
    if (R == 0.0) return 1.0;
    if (R < 0.0) {
        // A negative exponent gives 0 with a message, and the evaluation goes on: 2^(-1) is 0
        // here, not 0.5.
        rt::term_write(" *** NEGATIVE EXPONENT");
        return 0.0;
    }
    if (L < 0.0) {
        // A negative base is accepted with a whole exponent only: (-2)^3 is -8, while (-2)^0.5
        // writes the message and gives 0.
        if (R == std::trunc(R)) return std::pow(L, R);
        rt::term_write(" *** NEGATIVE VALUE RAISED TO A REAL EXPONENT");
        return 0.0;
    }
    return std::pow(L, R);
}

}  // namespace

// SPTR is the number of values held, so it is also the zero-based index of the next free slot.
void push(int& SPTR, ValueStack& STACK, double V) {
    if (SPTR >= kStackSize) stack_error(" *** ERROR IN PUSH: STACK FULL", "PUSH");
    STACK[static_cast<std::size_t>(SPTR++)] = V;
}

void pop(int& SPTR, ValueStack&) {
    if (--SPTR < 0) stack_error(" *** ERROR IN POP: SPTR < 0", "POP");
}

// Reads without removing; evaluf pairs it with pop to take a value off.
double top(int SPTR, const ValueStack& STACK) {
    if (SPTR <= 0) stack_error(" *** ERROR IN TOP: EMPTY STACK", "TOP");
    return STACK[static_cast<std::size_t>(SPTR - 1)];
}

void ipush(int& SPTR, TagStack& STACK, int TAG) {
    if (SPTR >= kStackSize) stack_error(" *** ERROR IN PUSH: STACK FULL", "IPUSH");
    STACK[static_cast<std::size_t>(SPTR++)] = TAG;
}

void ipop(int& SPTR, TagStack&) {
    if (--SPTR < 0) stack_error(" *** ERROR IN POP: SPTR < 0", "IPOP");
}

int itop(int SPTR, const TagStack& STACK) {
    if (SPTR <= 0) stack_error(" *** ERROR IN TOP: EMPTY STACK", "ITOP");
    return STACK[static_cast<std::size_t>(SPTR - 1)];
}

// Runs the codes from left to right on two stacks that move in step: each value has a tag, the
// variable's number when it was loaded from a variable and 0 otherwise. The tag is what lets an
// assignment find its target. Variables keep what is assigned to them after the return, so
// evaluating stored expressions again, in order, brings them up to date.
double evaluf(rt::fvec<const int> IRPN, int NRPN) {
    ValueStack values{};
    TagStack tags{};
    int sp = 0, tp = 0;
    for (int k = 1; k <= NRPN; ++k) {
        int t = IRPN(k);
        int idx = token_index(t);
        switch (token_class(t)) {
            case kConstant:
                push(sp, values, b3a.CNSTVL(idx));
                ipush(tp, tags, 0);
                break;
            case kVariable:
                push(sp, values, b1.VARVAL(idx));
                ipush(tp, tags, idx);
                break;
            case kFunction: {
                int id = b5.IDENT(idx);
                int nargs = (id >= 1 && id <= kMaxNames) ? b1.NARGS(id) : 0;
                std::array<double, 2> v{0.0, 0.0};
                for (int a = 0; a < nargs && a < 2; ++a) {
                    // The last written argument is on top and lands in v[0], the first in v[1].
                    // MOD(3,7) thus reaches feval as (7, 3) and gives 1.
                    v[static_cast<std::size_t>(a)] = top(sp, values);
                    rt::term_write(" EVALEXP: WARNING !!!");
                    pop(sp, values);
                    ipop(tp, tags);
                }
                push(sp, values, feval(v, nargs, id));
                ipush(tp, tags, 0);
                break;
            }
            case kOperator: {
                // The right operand was pushed last, so it comes off first; the order matters for
                // -, /, ^ and the comparisons.
                double R = top(sp, values);
                pop(sp, values);
                double L = top(sp, values);
                pop(sp, values);
                (void)itop(tp, tags);
                // The right operand's tag is dropped; the one below it belongs to the left operand
                // and is kept for the assignment.
                ipop(tp, tags);
                int left_tag = itop(tp, tags);
                ipop(tp, tags);
                double r = 0.0;
                switch (t) {
                    case kAdd: r = L + R; break;
                    case kSub: r = L - R; break;
                    case kMul: r = L * R; break;
                    case kDiv:
                        if (R == 0.0) {
                            // Division by zero does not stop the evaluation: the quotient counts
                            // as 0 after the message.
                            rt::term_write(" *** ZERO DIVISOR");
                            r = 0.0;
                        } else {
                            r = L / R;
                        }
                        break;
                    case kPow: r = power(L, R); break;
                    case kAssign:
                        if (left_tag < 0 || left_tag > kMaxNames) left_tag = 0;
                        // X=2+3 is compiled to X 2 3 + =. The sum leaves 5 with tag 0, the tag
                        // below it is the number of X, and 5 is stored there; the old value of X
                        // in L is not used.
                        b1.VARVAL(left_tag) = R;
                        r = R;
                        break;
                    case kEq: r = L == R ? 1.0 : 0.0; break;
                    case kNe: r = L != R ? 1.0 : 0.0; break;
                    case kLt: r = L < R ? 1.0 : 0.0; break;
                    case kGt: r = L > R ? 1.0 : 0.0; break;
                    case kLe: r = L <= R ? 1.0 : 0.0; break;
                    case kGe: r = L >= R ? 1.0 : 0.0; break;
                    case kAnd:
                    case kOr: {
                        // Both operands are already computed and both are checked, so a
                        // non-logical right side stops the evaluation even when the left side
                        // decides the result.
                        double l = logical(L), rr = logical(R);
                        r = t == kAnd ? ((l == 1.0 && rr == 1.0) ? 1.0 : 0.0) : ((l == 1.0 || rr == 1.0) ? 1.0 : 0.0);
                        break;
                    }
                    case kColon: {
                        // C?L:R arrives as C L R, so a third value and its tag come off here. With
                        // X = 2, X>0?5:7 leaves 1, 5, 7 and yields 5. Both choices were evaluated
                        // beforehand, so a zero divisor in the one not taken still writes its
                        // message.
                        double C = top(sp, values);
                        pop(sp, values);
                        (void)itop(tp, tags);
                        ipop(tp, tags);
                        r = logical(C) == 1.0 ? L : R;
                        break;
                    }
                    default: r = R; break;  // "?" is never stored as an operator
                }
                push(sp, values, r);
                // A result is no variable, so its tag is 0 even when the operator was an
                // assignment.
                ipush(tp, tags, 0);
                break;
            }
            default: break;
        }
    }
    // The value of the whole expression, for an assignment the value assigned; an empty code list
    // stops in top.
    return top(sp, values);
}

}  // namespace evalexp
