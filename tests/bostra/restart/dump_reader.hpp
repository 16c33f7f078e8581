// A reader of SAVE dumps for the tests, written from the file's description alone (its record
// forms and its table of parts), not from the program's writer or reader: it parses a dump
// into its items and checks every part against the data base in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test {

// The items of a dump file. Unformatted: records of 2048 bytes holding 256 native 8-byte
// reals. Text: lines of one blank and four E22.14 fields, 64 lines per record. Layout faults
// (a partial record, a line of another shape) go to FAULTS.
struct DumpItems {
    std::vector<double> items;
    std::string faults;
};
DumpItems read_dump_items(const std::string& path, bool text);

struct DumpReport {
    std::string faults;                        // one line per difference; empty when all agree
    long used = 0;                             // items the parts take
    int elements = 0;                          // elements of part 12
    std::vector<std::pair<int, int>> writes;   // part 12: (element, node) for each node written
};

// Checks the items against the blocks in memory (as they were when the dump was written).
// Reals are compared exactly, or to 14 significant digits when TEXT.
DumpReport check_dump(const std::vector<double>& items, bool text);

}  // namespace test
