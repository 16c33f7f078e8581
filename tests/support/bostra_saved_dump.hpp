// Test support: the bytes of a SAVE of the data base with the solution arrays UOLD and UNEW,
// written by the data base's own SAVE into a temporary directory. Tests that include this link
// bostra_restart.
#pragma once

#include <cstddef>
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/restart/restart.hpp"
#include "support/tempdir.hpp"

namespace test {

// The dump file a SAVE in FORM (1 formatted text, 0 unformatted direct access) writes now;
// "SAVE FAILED" when it could not be written. The form in use is left as it was.
inline std::string saved_dump(int form) {
    TempDir dir;
    const int kept = bostra::ciunfor.IUNFOR;
    bostra::ciunfor.IUNFOR = form;
    const bool saved =
        bostra::dumpout(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, "DUMP");
    bostra::ciunfor.IUNFOR = kept;
    return saved ? read_file("DUMP") : std::string("SAVE FAILED");
}

// "" when the dumps A and B are the same bytes, else their sizes and the first byte that differs.
inline std::string dump_difference(const std::string& A, const std::string& B) {
    if (A == B) return "";
    std::size_t at = 0;
    while (at < A.size() && at < B.size() && A[at] == B[at]) ++at;
    return "sizes " + std::to_string(A.size()) + " and " + std::to_string(B.size()) + ", first difference at byte " +
           std::to_string(at);
}

}  // namespace test
