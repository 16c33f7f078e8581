// A reader of SAVE dumps for the tests, written from the file's description alone (its record
// forms and its table of parts), not from the program's writer or reader: it parses a dump
// into its items and checks every part against the data base in memory.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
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

// Walks the items of a dump in order, comparing each with the value in memory; every
// difference, and a file that ends too soon, adds a line to FAULTS. Reals are compared
// exactly, or to 14 significant digits when TEXT.
class ItemCursor {
public:
    ItemCursor(const std::vector<double>& v, bool text, std::string& faults) : v_(v), text_(text), faults_(faults) {}
    double next() {
        if (pos_ >= v_.size()) {
            if (!past_) faults_ += "the file ends before the items do\n";
            past_ = true;
            return 0;
        }
        return v_[pos_++];
    }
    void integer(long want, const std::string& what) {
        const double v = next();
        if (v != static_cast<double>(want))
            faults_ += what + ": file " + std::to_string(v) + ", memory " + std::to_string(want) + "\n";
    }
    void real(double want, const std::string& what) {
        const double v = next();
        const bool same = text_ ? std::fabs(v - want) <= 1e-13 * std::fabs(want)
                                : std::memcmp(&v, &want, sizeof v) == 0;
        if (!same) {
            char b[160];
            std::snprintf(b, sizeof b, ": file %.17g, memory %.17g\n", v, want);
            faults_ += what + b;
        }
    }
    long used() const { return static_cast<long>(pos_); }

private:
    const std::vector<double>& v_;
    bool text_;
    std::string& faults_;
    std::size_t pos_ = 0;
    bool past_ = false;
};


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
