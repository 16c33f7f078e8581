// The profile dump: the arc lengths and values of one solution quantity along the current
// profile, written to a file the user names.
#pragma once

#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

// Walks the current profile as the profile plot does and writes the count 1, the number of
// points N, the N arc lengths and the N values (smoothed under SMOOTH f), five to a line in
// E14.6, to the file named on the NFILE card that follows "SET NFILE = ?". A point shared by
// two elements is written once, with the later element's value. Options: POINT p, PROFILE,
// SMOOTH f (the profile plot's others are read and have no effect). The file is closed after
// writing. U(LDU, *) and ICOMP as usfnxy takes them.
void dumpprof(rt::fmat<const double> U, int LDU, int ICOMP);

// Whether NAME may be the name of a dump file: a plain name in the working folder that is
// none of the run's own files. Otherwise a message says why.
bool dump_name_allowed(std::string_view NAME);

}  // namespace bostra
