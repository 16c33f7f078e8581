// Typed breakpoint traces over dbgprint and zbgprint.
#include "gutil/trace.hpp"

#include "gutil/dbg.hpp"
#include "runtime/units.hpp"

namespace gutil {

// Hands typed values and views to dbgprint or zbgprint as raw pointers with ISTOP 0, so that
// printing asks for no stop; enter_loop does that. Whether a trace is on is settled once, at
// construction, so changing a switch word later leaves an existing Trace as it was. Slots 1 to 20
// map to words 13 to 32, hence the 12 added here.
Trace::Trace(std::string_view ROUTINE, std::string_view NAME, int NEL)
    : name_(NAME), on_(trace_detail::switch_on(cdbg.IPRINT(dbgslot(ROUTINE, NAME) + 12), NEL)) {}

Trace Trace::word(int IWORD, std::string_view NAME, int NEL) {
    // IWORD indexes IPRINT directly, without the 12 added for slots; with NEL = 7 the word must be
    // 1 or -7.
    return Trace(Decided{}, NAME, trace_detail::switch_on(cdbg.IPRINT(IWORD), NEL));
}

Trace Trace::when(std::string_view NAME, bool ON) { return Trace(Decided{}, NAME, ON); }

void Trace::print_value(std::string_view VNAME, int v) const {
    dbgprint(1, name_, VNAME, &v, nullptr, 1, 1, 1, 1, 1, 0);
}

void Trace::print_value(std::string_view VNAME, double v) const {
    dbgprint(2, name_, VNAME, nullptr, &v, 1, 1, 1, 1, 1, 0);
}

void Trace::print_value(std::string_view VNAME, std::complex<double> v) const {
    zbgprint(2, name_, VNAME, nullptr, &v, 1, 1, 1, 1, 1, 0);
}

// dbgprint's first index runs over rows, its second over columns; a single element is
// always printed from the pointer it is handed.
void Trace::print(std::string_view VNAME, const int* ARR, int LD, int I1, int I2, int J1, int J2) const {
    // Row 3, column 2 with LD = 10 moves the pointer by 2 + 1 * 10 = 12; for a longer range it
    // stays at element (1, 1).
    if (I1 == I2 && J1 == J2) ARR += (I1 - 1) + static_cast<long>(J1 - 1) * LD;
    dbgprint(1, name_, VNAME, ARR, nullptr, LD, I1, I2, J1, J2, 0);
}

void Trace::print(std::string_view VNAME, const double* ARR, int LD, int I1, int I2, int J1, int J2) const {
    if (I1 == I2 && J1 == J2) ARR += (I1 - 1) + static_cast<long>(J1 - 1) * LD;
    dbgprint(2, name_, VNAME, nullptr, ARR, LD, I1, I2, J1, J2, 0);
}

void Trace::print(std::string_view VNAME, const std::complex<double>* ARR, int LD, int I1, int I2, int J1,
                  int J2) const {
    if (I1 == I2 && J1 == J2) ARR += (I1 - 1) + static_cast<long>(J1 - 1) * LD;
    zbgprint(2, name_, VNAME, nullptr, ARR, LD, I1, I2, J1, J2, 0);
}

void Trace::write_line(std::string_view LINE) const { rt::term_write(LINE); }

void Trace::enter_loop() const { breakpoint_loop(); }

}  // namespace gutil
