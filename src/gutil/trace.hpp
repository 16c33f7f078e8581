// Typed breakpoint traces. A routine makes one Trace when it starts and prints named values,
// vectors and matrices through it; the lines are exactly those of dbgprint/zbgprint, which
// stay underneath as the facility's printing routines.
//
//   const gutil::Trace t(gutil::routine<"solelm">, "SOLELM", NEL);  // on when the switch is 1 or -NEL
//   t.value("NDOF", NDOF);
//   t.array("U", U, 1, NDOF);                             // a 1-based vector view
//   t.matrix("XK", XK, 1, NDOF, 1, NDOF);                 // rows i1..i2, columns j1..j2
//   t.say("AFTER SIDE IS=", IS);                          // a free-format line: " AFTER SIDE IS= 3"
//   t.line("ON THIS WALL:");                              // a line as it stands
//   t.stop();                                             // the command loop, when on
//
// Every method prints (or stops) only when the trace is on, and returns the trace so that
// calls can be chained. A routine with a condition of its own builds the trace with
// Trace::when(NAME, condition). NAME is kept as a view: pass a literal or a text that
// outlives the trace.
#pragma once

#include <complex>
#include <string_view>
#include <type_traits>

#include "gutil/dbg.hpp"
#include "gutil/routine_key.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"

namespace gutil {

namespace trace_detail {
// Whether switch word S turns a trace on: 1, or -NEL for an element NEL != 0 (a negative NEL,
// the key of an infinite element, is named by the positive switch -NEL).
inline bool switch_on(int s, int NEL) { return s == 1 || (NEL != 0 && s == -NEL); }
template <class C>
inline constexpr bool is_view = false;
template <class T>
inline constexpr bool is_view<rt::fvec<T>> = true;
// A contiguous array as a vector view of its size.
template <class C>
auto view_of(const C& c) {
    using U = std::remove_cvref_t<decltype(*c.data())>;
    return rt::fvec<const U>(c.data(), static_cast<long>(c.size()));
}
}  // namespace trace_detail

class Trace {
public:
    // Routine ROUTINE (its registration key) printing under NAME: on when its switch is 1, or
    // -NEL for NEL != 0 (the element the routine works on).
    // Made on every call of the routine: inline, so that a trace that is off costs the look at
    // the slot table and the switch word, no call.
    Trace(RoutineKey ROUTINE, std::string_view NAME, int NEL = 0)
        : name_(NAME), on_(trace_detail::switch_on(cdbg.IPRINT(dbgslot(ROUTINE, NAME) + 12), NEL)) {}

    // The same for a routine whose key is a text (its slot is then looked up by that text on
    // every call: a routine that traces often names its key with gutil::routine<"name">).
    Trace(std::string_view ROUTINE, std::string_view NAME, int NEL = 0);

    // A trace under NAME on one of the named switch words of cdbg (1..12: SOLIN21 .. SOLOUT),
    // on when that word is 1 or -NEL for NEL != 0.
    static Trace word(int IWORD, std::string_view NAME, int NEL = 0);

    // A trace under NAME that is on exactly when ON is (a routine's own condition).
    static Trace when(std::string_view NAME, bool ON);

    bool on() const { return on_; }
    explicit operator bool() const { return on_; }
    std::string_view name() const { return name_; }

    // One value: " NAME    :VNAME          = value".
    const Trace& value(std::string_view VNAME, int v) const {
        if (on_) print_value(VNAME, v);
        return *this;
    }
    const Trace& value(std::string_view VNAME, double v) const {
        if (on_) print_value(VNAME, v);
        return *this;
    }
    const Trace& value(std::string_view VNAME, std::complex<double> v) const {
        if (on_) print_value(VNAME, v);
        return *this;
    }

    // Elements I1..I2 of a vector: " NAME    :VNAME   (   i)= value". A single element
    // prints as a value.
    template <class T>
    const Trace& array(std::string_view VNAME, rt::fvec<T> V, int I1, int I2) const {
        using U = std::remove_const_t<T>;
        if (!on_) return *this;
        if (I1 <= I2) {  // the elements printed lie in the view
            FE2D_CHECK_INDEX("Trace::array", I1, 1L, V.size() >= 0 ? V.size() : long{I1});
            if (V.size() >= 0) FE2D_CHECK_INDEX("Trace::array", I2, 1L, V.size());
        }
        print(VNAME, static_cast<const U*>(V.data()), I2 < 1 ? 1 : I2, I1, I2, 1, 1);
        return *this;
    }
    // The whole vector.
    template <class T>
    const Trace& array(std::string_view VNAME, rt::fvec<T> V) const {
        return array(VNAME, V, 1, static_cast<int>(V.size()));
    }

    // The same for a contiguous array that is not a view (std::array, std::vector, rt::Arr1,
    // rt::Vec1): its length is its size.
    template <class C>
        requires(!trace_detail::is_view<C>) && requires(const C& c) {
            c.data();
            c.size();
        }
    const Trace& array(std::string_view VNAME, const C& V, int I1, int I2) const {
        return array(VNAME, trace_detail::view_of(V), I1, I2);
    }
    template <class C>
        requires(!trace_detail::is_view<C>) && requires(const C& c) {
            c.data();
            c.size();
        }
    const Trace& array(std::string_view VNAME, const C& V) const {
        return array(VNAME, trace_detail::view_of(V));
    }

    // Rows I1..I2 and columns J1..J2 of a matrix, column by column: " NAME    :VNAME   ( i, j)= value".
    // A single row or column prints as a vector indexed by the other.
    template <class T>
    const Trace& matrix(std::string_view VNAME, rt::fmat<T> A, int I1, int I2, int J1, int J2) const {
        using U = std::remove_const_t<T>;
        if (!on_) return *this;
        if (I1 <= I2 && J1 <= J2) {  // the elements printed lie in the view
            FE2D_CHECK_INDEX("Trace::matrix row", I1, 1L, A.ld());
            FE2D_CHECK_INDEX("Trace::matrix row", I2, 1L, A.ld());
            FE2D_CHECK_INDEX("Trace::matrix column", J1, 1L, A.ncol() >= 0 ? A.ncol() : long{J1});
            if (A.ncol() >= 0) FE2D_CHECK_INDEX("Trace::matrix column", J2, 1L, A.ncol());
        }
        print(VNAME, static_cast<const U*>(A.data()), static_cast<int>(A.ld()), I1, I2, J1, J2);
        return *this;
    }

    // One line of text on the terminal, as it stands (a heading or a note between the values).
    const Trace& line(std::string_view LINE) const {
        if (on_) write_line(LINE);
        return *this;
    }
    // One free-format line of ITEMS (rt::fmt::free): say("AFTER SIDE IS=", 3) writes
    // " AFTER SIDE IS= 3". The items are formatted only when the trace is on.
    template <class... T>
    const Trace& say(const T&... ITEMS) const {
        if (on_) line(rt::fmt::free(ITEMS...));
        return *this;
    }

    // The breakpoint command loop, when the trace is on.
    const Trace& stop() const {
        if (on_) enter_loop();
        return *this;
    }

private:
    struct Decided {};
    Trace(Decided, std::string_view NAME, bool ON) : name_(NAME), on_(ON) {}

    void write_line(std::string_view LINE) const;
    void enter_loop() const;
    void print_value(std::string_view VNAME, int v) const;
    void print_value(std::string_view VNAME, double v) const;
    void print_value(std::string_view VNAME, std::complex<double> v) const;
    // ARR addressed with leading dimension LD from its element (1, 1); rows I1..I2, columns
    // J1..J2 (a single element prints as a value).
    void print(std::string_view VNAME, const int* ARR, int LD, int I1, int I2, int J1, int J2) const;
    void print(std::string_view VNAME, const double* ARR, int LD, int I1, int I2, int J1, int J2) const;
    void print(std::string_view VNAME, const std::complex<double>* ARR, int LD, int I1, int I2, int J1, int J2) const;

    std::string_view name_;
    bool on_ = false;
};

}  // namespace gutil
