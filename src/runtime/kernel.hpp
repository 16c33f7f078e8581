// What the numerical kernels (the dense and band solvers, the frontal solver) reach of the
// program around them: its breakpoint traces and its message listings. The kernels link only
// the runtime and the vector kernels; the program installs these entries at start-up (the
// command input's traces and units), tests install fakes. An entry nobody installed ends the
// run naming itself.
//
// A kernel traces through a KernelTrace, made once where the routine starts:
//   const rt::KernelTrace t("frwcp", "FRWCP");       // on while routine frwcp's switch is on
//   t.value("NUMELM", NUMELM);
//   t.array("BUF", rt::fvec<const double>(R, NFW));  // a 1-based vector view
//   t.matrix("F", F, 1, NFW, 1, NFW);                 // rows i1..i2, columns j1..j2
#pragma once

#include <complex>
#include <string_view>
#include <type_traits>

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace rt {

template <class T>
using TracePrint = void(std::string_view NAME, std::string_view VNAME, fmat<const T> A, int I1, int I2, int J1, int J2);

struct KernelServices {
    // Whether routine ROUTINE (traced under NAME) traces now: its switch is 1, or -NEL for
    // NEL > 0. The first question of a run registers the routine.
    Service<bool(std::string_view ROUTINE, std::string_view NAME, int NEL)> trace_on{"rt::kernel_services().trace_on"};
    // Rows I1..I2, columns J1..J2 of A, one line per element under NAME and VNAME (a single
    // element as a value).
    Service<TracePrint<int>> trace_ints{"rt::kernel_services().trace_ints"};
    Service<TracePrint<double>> trace_reals{"rt::kernel_services().trace_reals"};
    Service<TracePrint<std::complex<double>>> trace_complex{"rt::kernel_services().trace_complex"};
    // The breakpoint's command loop.
    Service<void()> trace_stop{"rt::kernel_services().trace_stop"};
    // One line on the program's output listing (the terminal's output).
    Service<void(std::string_view LINE)> message{"rt::kernel_services().message"};
    // One line on the program's error listing; nothing when the program has none open.
    Service<void(std::string_view LINE)> error_line{"rt::kernel_services().error_line"};

    template <class F>
    void each(F&& f) {
        f(trace_on), f(trace_ints), f(trace_reals), f(trace_complex), f(trace_stop), f(message), f(error_line);
    }
};

inline KernelServices ckernel_services;
inline KernelServices& kernel_services() { return ckernel_services; }

// A kernel routine's typed trace: every method prints (or stops) only while the trace is on
// and returns the trace, so that calls chain. NAME is kept as a view: pass a literal or a text
// that outlives the trace.
class KernelTrace {
public:
    // Routine ROUTINE printing under NAME: on when the program's trace_on says so.
    KernelTrace(std::string_view ROUTINE, std::string_view NAME, int NEL = 0)
        : name_(NAME), on_(kernel_services().trace_on(ROUTINE, NAME, NEL)) {}

    // A trace that stays off and asks nothing (the routine is not registered).
    static KernelTrace off(std::string_view NAME) { return KernelTrace(NAME); }

    bool on() const { return on_; }
    explicit operator bool() const { return on_; }

    // One value.
    const KernelTrace& value(std::string_view VNAME, int v) const { return one(VNAME, v); }
    const KernelTrace& value(std::string_view VNAME, double v) const { return one(VNAME, v); }
    const KernelTrace& value(std::string_view VNAME, std::complex<double> v) const { return one(VNAME, v); }

    // Elements I1..I2 of a vector (nothing when I2 < I1).
    template <class T>
    const KernelTrace& array(std::string_view VNAME, fvec<T> V, int I1, int I2) const {
        using U = std::remove_const_t<T>;
        if (on_ && I1 <= I2) print(VNAME, fmat<const U>(V.data(), V.size() < I2 ? I2 : V.size(), 1), I1, I2, 1, 1);
        return *this;
    }
    // The whole vector.
    template <class T>
    const KernelTrace& array(std::string_view VNAME, fvec<T> V) const {
        return array(VNAME, V, 1, static_cast<int>(V.size()));
    }

    // Rows I1..I2 and columns J1..J2 of a matrix.
    template <class T>
    const KernelTrace& matrix(std::string_view VNAME, fmat<T> A, int I1, int I2, int J1, int J2) const {
        using U = std::remove_const_t<T>;
        if (on_) print(VNAME, fmat<const U>(A.data(), A.ld(), A.ncol()), I1, I2, J1, J2);
        return *this;
    }

    // The breakpoint's command loop, when the trace is on.
    const KernelTrace& stop() const {
        if (on_) kernel_services().trace_stop();
        return *this;
    }

private:
    explicit KernelTrace(std::string_view NAME) : name_(NAME) {}

    template <class T>
    const KernelTrace& one(std::string_view VNAME, const T& v) const {
        if (on_) print(VNAME, fmat<const T>(&v, 1, 1), 1, 1, 1, 1);
        return *this;
    }

    void print(std::string_view VNAME, fmat<const int> A, int I1, int I2, int J1, int J2) const {
        kernel_services().trace_ints(name_, VNAME, A, I1, I2, J1, J2);
    }
    void print(std::string_view VNAME, fmat<const double> A, int I1, int I2, int J1, int J2) const {
        kernel_services().trace_reals(name_, VNAME, A, I1, I2, J1, J2);
    }
    void print(std::string_view VNAME, fmat<const std::complex<double>> A, int I1, int I2, int J1, int J2) const {
        kernel_services().trace_complex(name_, VNAME, A, I1, I2, J1, J2);
    }

    std::string_view name_;
    bool on_ = false;
};

}  // namespace rt
