// eval: reset, compile and evaluate an expression.
#include <algorithm>
#include <string>

#include "evalexp/compiler.hpp"
#include "evalexp/evalexp.hpp"
#include "evalexp/machine.hpp"
#include "evalexp/tables.hpp"
#include "ffld/messages.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace evalexp {

// Throws instead of returning, so new_compound or makerpn can give up from any depth of the
// reduction; compile catches the throw and leaves a length of 0.
void refuse(std::string_view line) {
    // An expression of a file's line is refused as every card of a file is: by its line, and
    // the run fails. Typed, the message alone.
    if (!ffld::evstat.PLACE.empty()) refuse_placed(line);
    rt::term_write(line);
    throw Refused{};
}

void refuse_placed(std::string_view line) {
    auto& s = ffld::evstat;
    // compile clears PLACED before each text, so a set flag belongs to the latest text and tells
    // that its refusal was reported with the file line.
    s.PLACED = !s.PLACE.empty();
    if (s.PLACED) {
        rt::note_failure();
        ffld::ffldou_at(0, line, s.PLACE);
    } else {
        ffld::ffldou(0, 2, line);
    }
    throw Refused{};
}

void reset_tables() {
    b4.NUMVAR = 0;
    b4.NUMCNST = 0;
    // Function entry 1 is taken by "-" with identifier 1, for which feval returns -v1, so the
    // count starts at 1 to keep that entry.
    b4.NUMFUN = 1;
    b2.NAME(kFunctionNames + 1) = "-";
    b3.LNAME(kFunctionNames + 1) = 1;
    b5.IDENT(1) = 1;
    b1.NRES = 0;
    // Argument counts by identifier: ATAN2, MOD, SIGN, DIM, MAX and MIN take two.
    for (int id = 1; id <= kNumIdentifiers; ++id) b1.NARGS(id) = 1;
    for (int id : {8, 24, 25, 26, 28, 29}) b1.NARGS(id) = 2;
}

// Entries are given back only by reset_tables: each compile, even one refused later, uses up more
// of the same table. An OPER of 0 is dropped when makerpn expands the compound.
int new_compound(int LEFT, int RIGHT, int OPER) {
    if (b1.NRES >= kMaxNames)
        refuse(" *** EXPRESSION TABLES FULL: MORE THAN 1000 OPERATIONS SINCE THE START OF THE RUN");
    int n = ++b1.NRES;
    b1.ILEFT(n) = LEFT;
    b1.IRIGHT(n) = RIGHT;
    b1.IOPER(n) = OPER;
    return kCompound + n;
}

void compile(ExprText& TEXT, rt::fvec<int> IRPN, int& NRPN) {
    NRPN = 0;
    // The text counts as refused until the last step succeeds, so a throw from anywhere below
    // leaves the flag at 1.
    evstat.IREFUS = 1;
    evstat.PLACED = false;
    try {
        if (iclen(TEXT.view(), static_cast<int>(ExprText::size())) < 0) refuse(" *** SYNTAX ERROR: EMPTY EXPRESSION");
        // "**" is the same as "^".
        for (std::size_t k = 1; k < ExprText::size(); ++k) {
            if (TEXT(k) == '*' && TEXT(k + 1) == '*') {
                // The blank keeps the other columns in place and rmblnks then removes it: "A**2"
                // becomes "A^ 2", then "A^2".
                TEXT(k) = '^';
                TEXT(k + 1) = ' ';
            }
        }
        int lenc = static_cast<int>(ExprText::size());
        rmblnks(TEXT, lenc);
        if (lenc == 0) refuse(" *** SYNTAX ERROR: EMPTY EXPRESSION");
        if (TEXT.sub(1, 3) == "END")
            refuse(" *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END: " + std::string(TEXT.trimmed()));

        TokenList tokens;
        int count = 0;
        parse(TEXT, lenc, tokens, count);
        if (count == 0) refuse(" *** SYNTAX ERROR: EMPTY EXPRESSION");
        syntax(tokens, count);

        // A leading "-", or one right after "=", is a negation.
        for (int p = 1; p <= count; ++p)
            if (tokens(p) == kSub && (p == 1 || tokens(p - 1) == kAssign)) tokens(p) = kNegation;

        // Groups in parentheses, innermost first.
        for (;;) {
            int open = 0;
            for (int p = 1; p <= count && open == 0; ++p)
                if (tokens(p) == kOpen) open = p;
            if (open == 0) break;
            int close = 0;
            for (int p = open + 1; p <= count && close == 0; ++p)
                if (tokens(p) == kClose) close = p;
            if (close == 0) refuse(" *** SYNTAX ERROR: TOO MANY ( ");  // the check above rules this out
            // The last "(" before the first ")" opens an innermost group. In A*(B+(C-D)) the first
            // "(" is token 3 and the first ")" token 10; partner moves on to 6, so C-D is reduced
            // before the group around it.
            int partner = open;
            for (int p = open; p < close; ++p)
                if (tokens(p) == kOpen) partner = p;
            tokens(partner) = 0;
            tokens(close) = 0;
            int last = close - 1;
            if (partner + 1 <= last) interpfx(partner + 1, last, tokens);
            // interpfx closes up only its own range, so the zeroed parentheses and the gap it left
            // are removed here, and count shrinks before the next search.
            compact(1, count, tokens);
        }
        interpfx(1, count, tokens);
        makerpn(tokens, count, IRPN, NRPN);
        evstat.IREFUS = 0;
    } catch (const Refused&) {
        NRPN = 0;
    }
}

double eval(int MODE, ExprText& TEXT, int* IRPN, int& NRPN) {
    rt::fvec<int> irpn(IRPN, kMaxTokens);
    switch (MODE) {
        case 1: reset_tables(); return 0.0;
        case 2: compile(TEXT, irpn, NRPN); return 0.0;
        // A length of 0 would reach the empty-stack stop in evaluf, which is why evpack tests NRPN
        // before it asks for this mode.
        case 3: return evaluf(rt::fvec<const int>(IRPN, kMaxTokens), std::clamp(NRPN, 0, kMaxTokens));
        default:
            compile(TEXT, irpn, NRPN);
            if (NRPN == 0) return 0.0;
            return evaluf(rt::fvec<const int>(IRPN, kMaxTokens), NRPN);
    }
}

}  // namespace evalexp
