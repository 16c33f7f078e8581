// The stack machine of the evaluator: evaluates a token list in reverse Polish order.
#pragma once

#include <array>

#include "runtime/farray.hpp"

namespace evalexp {

inline constexpr int kStackSize = 100;

using ValueStack = std::array<double, kStackSize>;
using TagStack = std::array<int, kStackSize>;

// Evaluates IRPN(1..NRPN) and returns the value left on top of the stack.
double evaluf(rt::fvec<const int> IRPN, int NRPN);

// The value of intrinsic function IDENT of NARGS arguments: V[0] is V1 (the last argument
// written), V[1] is V2 (the one before it).
double feval(const std::array<double, 2>& V, int NARGS, int IDENT);

// Stack operations; SPTR counts the entries. An empty stack ends the run.
void push(int& SPTR, ValueStack& STACK, double V);
void pop(int& SPTR, ValueStack& STACK);
double top(int SPTR, const ValueStack& STACK);
void ipush(int& SPTR, TagStack& STACK, int TAG);
void ipop(int& SPTR, TagStack& STACK);
int itop(int SPTR, const TagStack& STACK);

}  // namespace evalexp
