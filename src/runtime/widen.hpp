// Constants that the system keeps in single precision: a float literal widened to double keeps
// its single-precision value (rt::widen(1.4f) is 1.399999976158142). Only a float is taken, so
// that a double literal cannot slip in and change the value.
#pragma once

#include <concepts>

namespace rt {

template <std::same_as<float> F>
constexpr double widen(F v) {
    return static_cast<double>(v);
}

}  // namespace rt
