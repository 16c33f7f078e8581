// Message and trace lines of the frontal solver, written on unit NFSOUT.
#pragma once

#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.hpp"

namespace surfs {

// Writes LINE on NFSOUT (on the terminal when that unit is not connected).
void out(std::string_view line);

// Integer values of width W, ten to a line after 10 blanks (width 8) or none (width 7).
void out_ints(const std::vector<long>& v, int w);

// Values ten to a line in scientific form with 5 decimals (a complex value as two numbers).
void out_values(const double* v, long n);
void out_values(const std::complex<double>* v, long n);

// TITLE, then the first 40 of the N values V (fewer when N is smaller).
template <class T>
void first40(const char* title, const T* v, long n) {
    out(title);
    out_values(v, n < 0 ? 0 : (n < 40 ? n : 40));
}

// One value in scientific form with 3 decimals (pivot lines).
std::string sci3(double v);
std::string sci3(std::complex<double> v);

// Whether a debug switch asks for a print for element K: 1 for every element, -K for one.
inline bool on_for(int sw, int k) { return sw == 1 || (k > 0 && sw == -k); }

}  // namespace surfs
