// ermsg, derm1, derv1, erfin, erlget, erlset, ermset: framed error reports with levels.
#include "narvel/infinite/ermsg.hpp"

#include <string>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Builds a report in stages: ermsg fixes the effective level and prints the heading, derv1 adds
// value lines and erfin closes the frame. The later stages read the level that ermsg left in
// m77err, so ermsg must come first.
const std::string kRule = " " + std::string(72, '$');

bool printing() { return m77err.LEVEFF >= -1; }

}  // namespace

void ermsg(std::string_view NAME, int NUMBER, int LEVEL, std::string_view TEXT, char FLAG) {
    // Kept without the offset and set before the silent return, so erlget also sees reports that
    // were not printed.
    cerlev.OLDLEV = LEVEL;
    m77err.LEVOFF = cerlev.IDELOC;
    // Level 2 with offset -1 gives 1, which prints but lets the run go on.
    m77err.LEVEFF = LEVEL + cerlev.IDELOC;
    if (!printing()) return;
    rt::term_write(" ");
    rt::term_write(kRule);
    rt::term_write(" SUBPROGRAM " + std::string(NAME) + " REPORTS ERROR NO. " + rt::fmt::I(NUMBER, 4));
    rt::term_write(" " + std::string(TEXT));
    if (FLAG == '.') erfin();
}

void derv1(std::string_view LABEL, double VALUE, char FLAG) {
    if (printing()) rt::term_write(rt::fmt::free("  ", LABEL, " = ", VALUE));
    if (FLAG == '.') erfin();
}

void derm1(std::string_view NAME, int NUMBER, int LEVEL, std::string_view TEXT, std::string_view LABEL,
           double VALUE, char FLAG) {
    // The comma keeps the frame open for the value line.
    ermsg(NAME, NUMBER, LEVEL, TEXT, ',');
    derv1(LABEL, VALUE, FLAG);
}

void erfin() {
    if (m77err.LEVEFF >= 2) rt::fail_run({kRule, " "});
    rt::term_write(kRule);
    rt::term_write(" ");
}

void erlget(int& L) { L = cerlev.OLDLEV; }

void erlset(int L) { cerlev.OLDLEV = L; }

void ermset(int D) {
    // A report already open keeps its LEVEFF; the new offset counts from the next ermsg.
    cerlev.IDELOC = D;
    m77err.LEVOFF = D;
}

}  // namespace narvel
