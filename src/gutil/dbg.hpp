// The breakpoint debug facility. A traceable routine registers its name once (initdbg) and,
// when its switch is on (1, or minus the element it works on), prints named values with
// dbgprint; dbgprint can then stop in a small command loop where the user reads and sets
// the switches, lets the run go on (G) or ends it (STOP).
//
// Calling pattern (the registration is run state, kept in cdbg1, never in a local static):
//   const int IDBG = gutil::dbgslot(gutil::routine<"solelm">, "SOLELM");
//   int s = gutil::cdbg.IPRINT(IDBG + 12);
//   if (s == 1 || s == -NEL) gutil::dbgprint(2, "SOLELM", "XK", nullptr, xk, LDXK, 1, n, 1, n, 1);
#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ffld/cards.hpp"
#include "gutil/routine_key.hpp"
#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"
#include "runtime/service.hpp"

namespace gutil {

// Switch words: 1..9 the named switches SOLIN21, SOLIN22, MELMCON1, MELMCON2, MELMCON3,
// MELEM1, MELEM2, BCELEM1, BCELEM2; 12 SOLOUT; 13..32 registered routines 1..20.
struct Cdbg {
    rt::Arr1<int, 32> IPRINT;
};
inline Cdbg cdbg;

// Transparent hashing, so that the registrations can be looked up by a string_view.
struct DbgKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The routine names that can have switches, and the routines registered so far in the run
// (each routine's key, in lower case, with its slot IDBG; and the same slots by the number of
// the key, 0 for a routine not registered yet, so that a routine that traces on every call
// finds its slot without looking up its name). Resetting the block starts a new run.
struct Cdbg1 {
    int NRBREAKS = 0;
    rt::Arr1<rt::Text8, 20> LPRNAME;
    std::unordered_map<std::string, int, DbgKeyHash, std::equal_to<>> registered;
    std::vector<int> slots;
};
inline Cdbg1 cdbg1;

inline constexpr int kMaxBreakNames = 20;

// Registers routine NAME: IROUT = 100, IDBG = its slot (its position in LPRNAME, or 20).
void initdbg(std::string_view NAME, int& IROUT, int& IDBG);

// The slot IDBG of routine ROUTINE (its own key; several routines may trace under one NAME):
// the first call in the run registers it under NAME with initdbg, later calls look it up.
int dbgslot(std::string_view ROUTINE, std::string_view NAME);
// The same by the routine's key: after the first call of the run, a look at cdbg1.slots.
int dbgslot_first(RoutineKey ROUTINE, std::string_view NAME);
inline int dbgslot(RoutineKey ROUTINE, std::string_view NAME) {
    const auto at = static_cast<std::size_t>(ROUTINE.number);
    if (at < cdbg1.slots.size() && cdbg1.slots[at] != 0) return cdbg1.slots[at];
    return dbgslot_first(ROUTINE, NAME);
}

// Prints element (j, i) of IARR (KIND 1) or RARR (KIND 2), addressed with leading dimension
// LDIM, for J1..J2 and I1..I2; ISTOP != 0 enters the command loop afterwards.
void dbgprint(int KIND, std::string_view ROUT, std::string_view VNAME, const int* IARR, const double* RARR, int LDIM,
              int J1, int J2, int I1, int I2, int ISTOP);

// The same for complex arrays (KIND 2 prints complex values).
void zbgprint(int KIND, std::string_view ROUT, std::string_view VNAME, const int* IARR,
              const std::complex<double>* ZARR, int LDIM, int J1, int J2, int I1, int I2, int ISTOP);

// The command loop of a breakpoint.
void breakpoint_loop();
// The loop's card as the routines' names registered now make it (the named switches, the
// registered names, STATUS, DELALL, G, STOP, @). The loop is reached where a run names
// breakpoints: NRBREAKS=n (n > 0) and n cards LPRNAME=name (narvel's files/debug; the flow run's
// first answers after EXECUTE in bostra and quenby), and then at "SET BREAKPOINTS" and after each
// value a switched routine prints.
std::span<const ffld::CardShape> breakpoint_cards();

// Asks for the routine names that can have switches: "set NRBREAKS =? " and then one
// LPRNAME answer per name. More than 20 names are refused and asked again; so is a name that
// none of the program's routines traces under (its profile lists them), which ends the run
// when it comes from a script.
void read_breakpoint_names();

// What the breakpoint loop reaches in components above it: the frontal solver's twelve
// switch words (its control block words 17..28), set by name from the command loop. The
// program that links the solver installs them at start-up.
struct DbgServices {
    rt::Service<int*()> frontal_switches{"gutil::dbg_services().frontal_switches"};

    template <class F>
    void each(F&& f) {
        f(frontal_switches);
    }
};
inline DbgServices cdbg_services;
inline DbgServices& dbg_services() { return cdbg_services; }

}  // namespace gutil
