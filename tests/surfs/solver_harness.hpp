// Runs the frontal solver on a test element system.
#pragma once

#include <algorithm>
#include <vector>

#include "support/element_systems.hpp"
#include "surfs/surfs.hpp"

namespace test {

struct Sizes {
    int minsym = 0, minuns = 0, minrhs = 0;
    // The smallest work array the solution accepts for this mode.
    long smallest(int isym, int nrhs) const {
        const long base = (isym == 1 || isym == 4) ? minsym : minuns;
        return base + static_cast<long>(minrhs) * nrhs + (isym == 3 ? surfs::surfc2.MFW : 0);
    }
};

inline void control(int isym, int nelem, int nrhs, int iassem = 1) {
    surfs::surfc1 = surfs::Surfc1{};
    surfs::surfc2 = surfs::Surfc2{};
    auto& c = surfs::surfc1;
    c.ISYM = isym;
    c.NUMELM = nelem;
    c.IRESOL = 0;
    c.NRHS = nrhs;
    c.IASSEM = iassem;
    c.NICMUL = 100;
    c.NFSOUT = 6;
}

template <class T>
Sizes prefront(ElementSystem<T>& s, const surfs::Callbacks<T>& cb) {
    std::vector<int> IN, IA;
    s.code_list(IN, IA);
    surfs::surfc1.MA = static_cast<int>(IA.size());
    Sizes z;
    surfs::surfsp<T>(IN, IA, z.minsym, z.minuns, z.minrhs, cb);
    return z;
}

template <class T>
void solution(const surfs::Callbacks<T>& cb, long MA, std::vector<T>& A) {
    A.assign(static_cast<std::size_t>(MA), T(-777.0));
    surfs::surfc1.MA = static_cast<int>(MA);
    surfs::surfss<T>(A, cb);
}

// Largest difference between two sets of element solutions, relative to the largest value
// (1e300 when their shapes differ).
template <class T>
double difference(const std::vector<std::vector<T>>& a, const std::vector<std::vector<T>>& b) {
    if (a.size() != b.size()) return 1e300;
    double d = 0, s = 0;
    for (std::size_t e = 0; e < a.size(); ++e) {
        if (a[e].size() != b[e].size()) return 1e300;
        for (std::size_t i = 0; i < a[e].size(); ++i) {
            d = std::max(d, mag(a[e][i] - b[e][i]));
            s = std::max(s, mag(b[e][i]));
        }
    }
    return s > 0 ? d / s : d;
}

}  // namespace test
