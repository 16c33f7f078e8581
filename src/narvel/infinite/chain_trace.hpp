// Trace prints of the half-plane field's routines: one group of named values, the last of
// which enters the breakpoint loop.
#pragma once

#include <complex>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace narvel::chain_trace {

void reals(std::string_view ROUT, std::initializer_list<std::pair<const char*, double>> values);
void complexes(std::string_view ROUT, std::initializer_list<std::pair<const char*, std::complex<double>>> values);

}  // namespace narvel::chain_trace
