#include "gutil/dbg.hpp"

#include <string>

#include "narvel/driver/blocks.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/units.hpp"

namespace gutil {

namespace {

int* frontal_words = nullptr;

// The unit the debug lines go to: the terminal, or in narvel its reader's output unit.
int out_unit() { return rt::is_narvel() ? narvel::cdebug.IOUT : rt::kTerminalOut; }

template <class Value>
void print_block(std::string_view ROUT, std::string_view VNAME, int J1, int J2, int I1, int I2, Value value) {
    const std::string head = rt::fpad(ROUT, 8) + ":" + rt::fpad(VNAME, 8);
    auto& u = rt::units();
    const int unit = out_unit();
    if (J1 != J2 && I1 != I2) {
        for (int i = I1; i <= I2; ++i)
            for (int j = J1; j <= J2; ++j)
                u.write_line(unit, rt::fmt::free(head, "(", j, ",", i, ")=", value(j, i)));
    } else if (I1 == I2 && J1 != J2) {
        for (int j = J1; j <= J2; ++j) u.write_line(unit, rt::fmt::free(head, "(   ", j, ")=", value(j, I1)));
    } else if (J1 == J2 && I1 != I2) {
        for (int i = I1; i <= I2; ++i) u.write_line(unit, rt::fmt::free(head, "(   ", i, ")=", value(J1, i)));
    } else {
        u.write_line(unit, rt::fmt::free(head, "       =", value(1, 1)));
    }
}

}  // namespace

void initdbg(std::string_view NAME, int& IROUT, int& IDBG) {
    IROUT = 100;
    IDBG = kMaxBreakNames;
    rt::Text8 name(NAME);
    for (int k = 1; k <= cdbg1.NRBREAKS && k <= kMaxBreakNames; ++k) {
        if (cdbg1.LPRNAME(k) == name && rt::feq(NAME, cdbg1.LPRNAME(k).view())) {
            IDBG = k;
            rt::units().write_line(rt::kTerminalOut, rt::fmt::free("INITIALIZE DBGPRINT  ", NAME, " ", k));
            return;
        }
    }
}

void dbgprint(int KIND, std::string_view ROUT, std::string_view VNAME, const int* IARR, const double* RARR, int LDIM,
              int J1, int J2, int I1, int I2, int ISTOP) {
    const long ld = LDIM;
    if (KIND == 1 && IARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return IARR[(i - 1) * ld + (j - 1)]; });
    } else if (KIND == 2 && RARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return RARR[(i - 1) * ld + (j - 1)]; });
    }
    if (ISTOP != 0) breakpoint_loop();
}

void zbgprint(int KIND, std::string_view ROUT, std::string_view VNAME, const int* IARR,
              const std::complex<double>* ZARR, int LDIM, int J1, int J2, int I1, int I2, int ISTOP) {
    const long ld = LDIM;
    if (KIND == 1 && IARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return IARR[(i - 1) * ld + (j - 1)]; });
    } else if (KIND == 2 && ZARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return ZARR[(i - 1) * ld + (j - 1)]; });
    }
    if (ISTOP != 0) breakpoint_loop();
}

void set_frontal_switch_words(int* words17to28) { frontal_words = words17to28; }

void breakpoint_loop() {
    // The command loop is completed with the keyword readers.
    (void)frontal_words;
}

}  // namespace gutil
