// Infix to reverse Polish: groups compacted (interpfx), the code list built (makerpn).
#include <array>
#include <vector>

#include "evalexp/compiler.hpp"

namespace evalexp {

namespace {

// The operators in the order they are reduced: each is a precedence level of its own.
constexpr std::array<int, 16> kOrder{kPow, kMul, kDiv, kAdd, kSub, kEq, kNe, kLt,
                                     kGt,  kLe,  kGe,  kAnd, kOr,  kQuest, kColon, kAssign};

}  // namespace

void compact(int FIRST, int& LAST, TokenList& TOKENS) {
    int to = FIRST;
    for (int p = FIRST; p <= LAST; ++p)
        if (TOKENS(p) != 0) TOKENS(to++) = TOKENS(p);
    for (int p = to; p <= LAST; ++p) TOKENS(p) = 0;
    LAST = to - 1;
}

void interpfx(int FIRST, int& LAST, TokenList& TOKENS) {
    if (LAST < FIRST) return;
    if (TOKENS(FIRST) == kSub) TOKENS(FIRST) = kNegation;
    if (FIRST == LAST) {
        (void)new_compound(TOKENS(FIRST), 0, 0);
        return;
    }

    // Function calls: each takes the tokens after it as its arguments, in their written
    // order. The rightmost call is formed first, so that a negation in front of a call
    // (-SIN(X)) takes the finished call as its operand.
    for (;;) {
        int p = 0;
        for (int q = LAST; q >= FIRST && p == 0; --q)
            if (token_class(TOKENS(q)) == kFunction) p = q;
        if (p == 0) break;
        int fn = TOKENS(p);
        int id = b5.IDENT(token_index(fn));
        int nargs = (id >= 1 && id <= kMaxNames) ? b1.NARGS(id) : 1;
        int a1 = p + 1 <= LAST ? TOKENS(p + 1) : 0;
        int a2 = nargs == 2 && p + 2 <= LAST ? TOKENS(p + 2) : 0;
        int c = nargs == 2 ? new_compound(a1, a2, fn) : new_compound(a1, fn, 0);
        TOKENS(p) = c;
        for (int k = 1; k <= nargs && p + k <= LAST; ++k) TOKENS(p + k) = 0;
        compact(FIRST, LAST, TOKENS);
    }

    // Operators, level by level, each level from the left.
    for (int op : kOrder) {
        for (;;) {
            int p = 0;
            for (int q = FIRST; q <= LAST && p == 0; ++q)
                if (TOKENS(q) == op) p = q;
            if (p == 0) break;
            int left = p > FIRST ? TOKENS(p - 1) : 0;
            int right = p < LAST ? TOKENS(p + 1) : 0;
            // "?" only pairs the condition with the first choice; ":" does the choosing.
            int c = new_compound(left, right, op == kQuest ? 0 : op);
            if (p > FIRST) TOKENS(p - 1) = 0;
            if (p < LAST) TOKENS(p + 1) = 0;
            TOKENS(p) = c;
            compact(FIRST, LAST, TOKENS);
        }
    }
}

void makerpn(const TokenList& TOKENS, int COUNT, rt::fvec<int> IRPN, int& NRPN) {
    std::vector<int> list(TOKENS.data(), TOKENS.data() + COUNT);
    for (bool again = true; again;) {
        again = false;
        std::vector<int> next;
        for (int t : list) {
            if (token_class(t) != kCompound) {
                next.push_back(t);
                continue;
            }
            again = true;
            int n = token_index(t);
            for (int s : {b1.ILEFT(n), b1.IRIGHT(n), b1.IOPER(n)})
                if (s != 0) next.push_back(s);
        }
        if (next.size() > static_cast<std::size_t>(kMaxTokens))
            refuse(" *** EXPRESSION TABLES FULL: MORE THAN 100 TOKENS IN ONE EXPRESSION");
        list.swap(next);
    }
    NRPN = static_cast<int>(list.size());
    for (int k = 1; k <= NRPN; ++k) IRPN(k) = list[static_cast<std::size_t>(k - 1)];
}

}  // namespace evalexp
