// The keys of traced routines: a routine that traces names itself by gutil::routine<"name">,
// a key made once when the program starts, so that finding its trace slot on each call is a
// look at a table, not a search for its name (dbgslot).
#pragma once

#include <cstddef>
#include <string_view>

namespace gutil {

// A traced routine's key: its name and the number the program gives that name, the same for
// every run (routine_number). Made by gutil::routine<"name">, once per name.
struct RoutineKey {
    int number = 0;
    std::string_view name;
};

// The number of routine key NAME: 0, 1, 2, ... in the order names are first asked for, the
// same name always the same number. It numbers names, which hold no state of a run.
int routine_number(std::string_view NAME);
// How many names have numbers.
int routine_count();

// A routine key's name as a template argument: gutil::routine<"solelm">.
template <std::size_t N>
struct RoutineName {
    char text[N];
    consteval RoutineName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// The key of the routine named R, numbered when the program starts.
template <RoutineName R>
inline const RoutineKey routine{routine_number(R.view()), R.view()};

}  // namespace gutil
