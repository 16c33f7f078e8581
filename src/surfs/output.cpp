// The frontal solver's message and trace lines: integers, values and short scientific forms on NFSOUT.
#include "surfs/output.hpp"

#include "runtime/units.hpp"
#include "surfs/control.hpp"

namespace surfs {

void out(std::string_view line) {
    auto& u = rt::units();
    if (u.is_open(surfc1.NFSOUT))
        u.write_line(surfc1.NFSOUT, line);
    else
        u.write_line(rt::kTerminalOut, line);
}

void out_ints(const std::vector<long>& v, int w) {
    std::string line = w == 8 ? rt::fmt::X(10) : std::string();
    int n = 0;
    for (long x : v) {
        line += rt::fmt::I(x, w);
        if (++n == 10) {
            out(line);
            line = w == 8 ? rt::fmt::X(10) : std::string();
            n = 0;
        }
    }
    // An empty list still gives one line, but an exact multiple of ten adds no blank one.
    if (n > 0 || v.empty()) out(line);
}

namespace {
// Unlike out_ints, an empty list writes nothing; 23 values give lines of ten, ten and three.
void values_line(const std::vector<double>& v) {
    std::string line;
    int n = 0;
    for (double x : v) {
        line += rt::fmt::E(x, 13, 5, 1);
        if (++n == 10) {
            out(line);
            line.clear();
            n = 0;
        }
    }
    if (n > 0) out(line);
}
}  // namespace

// A negative count is taken as zero, so the end pointer never falls before v.
void out_values(const double* v, long n) { values_line(std::vector<double>(v, v + (n > 0 ? n : 0))); }

// Real and imaginary parts become neighbours, so a full line holds five complex values: 7 of them
// give a line of ten numbers and one of four.
void out_values(const std::complex<double>* v, long n) {
    std::vector<double> d;
    for (long i = 0; i < n; ++i) {
        d.push_back(v[i].real());
        d.push_back(v[i].imag());
    }
    values_line(d);
}

std::string sci3(double v) { return rt::fmt::E(v, 12, 3, 1); }
std::string sci3(std::complex<double> v) { return rt::fmt::E(v.real(), 12, 3, 1) + rt::fmt::E(v.imag(), 12, 3, 1); }

}  // namespace surfs
