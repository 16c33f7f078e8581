// Number texts in the layouts the programs print: the I, F, E and G edit descriptors with
// an optional scale factor (1P), character fields, and a list-directed ("free format") line.
//
// Free format, as this system writes it: a line starts with one blank; texts are appended as
// they are; a number is preceded by one blank unless the line already ends in a blank;
// integers are written in full, reals in their shortest exact form with a decimal point
// (2.5, 3.0, 1.0E-10), complex numbers as (re,im).
#pragma once

#include <complex>
#include <string>
#include <string_view>

namespace rt::fmt {

// Iw.m: right-justified in W columns with at least M digits; asterisks when too wide.
std::string I(long long v, int w, int m = 0);
// Fw.d.
std::string F(double v, int w, int d);
// kPEw.dEe: scale factor K (0 gives 0.ddd, 1 gives d.ddd), E exponent digits (0: two, or
// three without the letter E when the exponent needs them).
std::string E(double v, int w, int d, int k = 0, int e = 0);
// The same field written into OUT, which holds at least W characters: returns the number of
// characters written (W, or 0 when W is not positive). Allocates nothing for D below 60.
int E_into(char* out, double v, int w, int d, int k = 0, int e = 0);
// Dw.d: as Ew.d with the exponent letter D.
std::string D(double v, int w, int d);
// kPGw.dEe.
std::string G(double v, int w, int d, int k = 0, int e = 0);
// Aw: cut to its first W characters, or right-justified in W columns.
std::string A(std::string_view s, int w);
// nX.
inline std::string X(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// The digits of |V| (finite) correctly rounded to S >= 1 significant digits, as printf's
// "%.*e" gives them (an exact half to even): S characters into DIGITS. Returns the decimal
// exponent X of the rounded value D.DDD x 10^X; zero gives S zeros and X = -1.
int significant(double v, int s, char* digits);

// A real in its shortest exact form with a decimal point.
std::string real(double v);

// Builds one free-format line.
class Free {
public:
    Free() : s_(" ") {}
    Free& operator<<(std::string_view t) {
        s_ += t;
        return *this;
    }
    Free& operator<<(const char* t) { return *this << std::string_view(t); }
    Free& operator<<(const std::string& t) { return *this << std::string_view(t); }
    Free& operator<<(char c) {
        s_ += c;
        return *this;
    }
    Free& operator<<(int v) { return num(std::to_string(v)); }
    Free& operator<<(long v) { return num(std::to_string(v)); }
    Free& operator<<(long long v) { return num(std::to_string(v)); }
    Free& operator<<(unsigned v) { return num(std::to_string(v)); }
    Free& operator<<(unsigned long v) { return num(std::to_string(v)); }
    Free& operator<<(double v) { return num(real(v)); }
    Free& operator<<(float v) { return num(real(static_cast<double>(v))); }
    Free& operator<<(std::complex<double> v) { return num("(" + real(v.real()) + "," + real(v.imag()) + ")"); }
    const std::string& str() const { return s_; }

private:
    Free& num(const std::string& t) {
        if (s_.back() != ' ') s_ += ' ';
        s_ += t;
        return *this;
    }
    std::string s_;
};

// One free-format line of the given items, e.g. free("NAME", " = ", 2.5) is " NAME = 2.5".
template <class... T>
std::string free(const T&... items) {
    Free f;
    (f << ... << items);
    return f.str();
}

}  // namespace rt::fmt
