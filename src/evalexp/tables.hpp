// The evaluator's tables: the names it knows (variables, function names, constant texts),
// the constant values, the identifiers of the function names, the compound table of the
// compiler and the variable values.
//
// A token code is class * 1000 + index. The index of a table entry runs from 1 to 1000, so
// entry 1000 of a class has the code of the next class's base (variable 1000 is 5000): a
// code's class is therefore taken as (code - 1) / 1000, never code / 1000.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace evalexp {

inline constexpr int kMaxNames = 1000;    // variables, function names, constants, compounds
inline constexpr int kMaxNameLength = 10;  // characters kept of a name
inline constexpr int kNumIdentifiers = 30;  // intrinsic-function identifiers

using Name10 = rt::FText<10>;

// Token classes (the code of a token is its class plus its index).
inline constexpr int kParen = 1000;
inline constexpr int kOperator = 2000;
inline constexpr int kFunction = 3000;
inline constexpr int kVariable = 4000;
inline constexpr int kCompound = 5000;
inline constexpr int kComma = 6000;  // never stored
inline constexpr int kEndText = 7000;  // never stored
inline constexpr int kConstant = 8000;

// Tokens.
inline constexpr int kOpen = 1001, kClose = 1002;
inline constexpr int kPow = 2003, kMul = 2004, kDiv = 2005, kAdd = 2006, kSub = 2007, kAssign = 2008,
                     kEq = 2009, kNe = 2010, kLt = 2011, kGt = 2012, kLe = 2013, kGe = 2014, kAnd = 2015,
                     kOr = 2016, kQuest = 2017, kColon = 2018;
inline constexpr int kNegation = 3001;  // function name 1, "-"

// The class of a stored token code (0 for the empty code 0).
inline int token_class(int code) { return code > 0 ? ((code - 1) / 1000) * 1000 : 0; }
// Its index within the class.
inline int token_index(int code) { return code - token_class(code); }

// A fixed table indexed from 0 (VARVAL has an entry 0).
template <class T, std::size_t N>
struct Arr0 {
    std::array<T, N> a{};
    T& operator()(long i) {
        FE2D_CHECK_INDEX("Arr0", i, 0L, static_cast<long>(N) - 1);
        return a[static_cast<std::size_t>(i)];
    }
    const T& operator()(long i) const {
        FE2D_CHECK_INDEX("Arr0", i, 0L, static_cast<long>(N) - 1);
        return a[static_cast<std::size_t>(i)];
    }
    static constexpr std::size_t size() { return N; }
};

// Compounds, argument counts and variable values.
struct B1 {
    int NRES = 0;                          // compounds formed since the last reset
    rt::Arr1<int, kMaxNames> ILEFT;        // compound n: left operand
    rt::Arr1<int, kMaxNames> IRIGHT;       //             right operand
    rt::Arr1<int, kMaxNames> IOPER;        //             operator
    rt::Arr1<int, kMaxNames> NARGS;        // argument count of each function identifier
    Arr0<double, kMaxNames + 1> VARVAL;    // variable values; VARVAL(0) takes a stray assignment
};
inline B1 b1;

// Name texts: 1..1000 variables, 1001..2000 function names, 2001..3000 constant texts.
struct B2 {
    rt::Arr1<Name10, 3 * kMaxNames> NAME;
};
inline B2 b2;

// The full length of each name text (a constant's text may be longer than the 10 kept).
struct B3 {
    rt::Arr1<int, 3 * kMaxNames> LNAME;
};
inline B3 b3;

// Constant values.
struct B3a {
    rt::Arr1<double, kMaxNames> CNSTVL;
};
inline B3a b3a;

// Numbers of names known.
struct B4 {
    int NUMVAR = 0;
    int NUMFUN = 0;
    int NUMCNST = 0;
};
inline B4 b4;

// Intrinsic-function identifier of each function name.
struct B5 {
    rt::Arr1<int, kMaxNames> IDENT;
};
inline B5 b5;

// Offsets of the name groups in b2/b3.
inline constexpr int kFunctionNames = 1000;
inline constexpr int kConstantTexts = 2000;

}  // namespace evalexp
