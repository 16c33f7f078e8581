// Framed error reports of the special functions, with a severity level: an effective level
// below -1 prints nothing, -1 to 1 print and continue, 2 and above print and end the run
// (status 1) when the report is ended.
#pragma once

#include <string_view>

namespace narvel {

// The level offset as a global block: LEVOFF, the offset in force at the last report;
// LEVEFF, the effective level (level plus offset) of the last report.
struct M77err {
    int LEVOFF = 0;
    int LEVEFF = 0;
};
inline M77err m77err;

// OLDLEV, the level of the last report (or as set by erlset); IDELOC, the level offset.
struct Cerlev {
    int OLDLEV = 0;
    int IDELOC = 0;
};
inline Cerlev cerlev;

// Starts a report of routine NAME with error NUMBER at LEVEL: a blank line, a rule of
// dollar signs, " SUBPROGRAM name REPORTS ERROR NO. nnnn" and the TEXT. FLAG "." ends it.
void ermsg(std::string_view NAME, int NUMBER, int LEVEL, std::string_view TEXT, char FLAG);
// A report with one labelled value, which ends it when FLAG is ".".
void derm1(std::string_view NAME, int NUMBER, int LEVEL, std::string_view TEXT, std::string_view LABEL,
           double VALUE, char FLAG);
// One labelled value line of the current report; FLAG "." ends the report.
void derv1(std::string_view LABEL, double VALUE, char FLAG);
// Ends the current report: the closing rule and a blank line; then ends the run when the
// effective level is 2 or more.
void erfin();

void erlget(int& L);
void erlset(int L);
void ermset(int D);

}  // namespace narvel
