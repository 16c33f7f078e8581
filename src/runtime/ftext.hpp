// Fixed-length, blank-padded texts. A FText<N> always holds exactly N characters; assigning
// a shorter text pads it with blanks, a longer one is cut. Comparisons follow the rule of
// padded texts: the shorter operand is taken as padded with blanks, so "AB" equals "AB  ".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/farray.hpp"

namespace rt {

// The text S cut or blank-padded to N characters.
inline std::string fpad(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(s.size(), n)));
    r.resize(n, ' ');
    return r;
}

// S without trailing blanks.
inline std::string_view rtrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// S without leading and trailing blanks.
inline std::string_view trim(std::string_view s) {
    s = rtrim(s);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Equality of two texts taken as blank-padded to the longer length.
inline bool feq(std::string_view a, std::string_view b) { return rtrim(a) == rtrim(b); }

template <std::size_t N>
class FText {
public:
    static constexpr std::size_t length = N;

    FText() { c_.fill(' '); }
    FText(std::string_view s) { assign(s); }  // NOLINT: texts convert implicitly, as in the system
    FText(const char* s) { assign(std::string_view(s)); }
    FText(const std::string& s) { assign(std::string_view(s)); }

    FText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    FText& operator=(const char* s) {
        assign(std::string_view(s));
        return *this;
    }
    FText& operator=(const std::string& s) {
        assign(std::string_view(s));
        return *this;
    }

    void assign(std::string_view s) {
        std::size_t n = std::min(s.size(), N);
        std::copy_n(s.data(), n, c_.data());
        std::fill(c_.begin() + static_cast<std::ptrdiff_t>(n), c_.end(), ' ');
    }
    void clear() { c_.fill(' '); }

    std::string_view view() const { return std::string_view(c_.data(), N); }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(c_.data(), N); }
    // The text without trailing blanks.
    std::string_view trimmed() const { return rtrim(view()); }
    // Number of characters up to the last non-blank one (0 for an all-blank text).
    std::size_t len_trim() const { return trimmed().size(); }
    bool blank() const { return len_trim() == 0; }

    // 1-based character access, as the system numbers columns (checked like the array views).
    char& operator()(std::size_t i) {
        FE2D_CHECK_INDEX("FText", static_cast<long>(i), 1L, static_cast<long>(N));
        return c_[i - 1];
    }
    char operator()(std::size_t i) const {
        FE2D_CHECK_INDEX("FText", static_cast<long>(i), 1L, static_cast<long>(N));
        return c_[i - 1];
    }
    // 0-based access for ordinary loops.
    char& operator[](std::size_t i) { return c_[i]; }
    char operator[](std::size_t i) const { return c_[i]; }
    // Columns I..J (1-based, inclusive).
    std::string_view sub(std::size_t i, std::size_t j) const {
        return view().substr(i - 1, j >= i ? j - i + 1 : 0);
    }
    // Writes S into columns starting at I (1-based), cut at the end of the text.
    void put(std::size_t i, std::string_view s) {
        for (std::size_t k = 0; k < s.size() && i - 1 + k < N; ++k) c_[i - 1 + k] = s[k];
    }

    char* data() { return c_.data(); }
    const char* data() const { return c_.data(); }
    static constexpr std::size_t size() { return N; }

    friend bool operator==(const FText& a, const FText& b) { return a.c_ == b.c_; }
    friend bool operator==(const FText& a, std::string_view b) { return feq(a.view(), b); }
    friend bool operator==(const FText& a, const char* b) { return feq(a.view(), b); }
    friend std::ostream& operator<<(std::ostream& os, const FText& t) { return os << t.view(); }

private:
    std::array<char, N> c_{};
};

using Text8 = FText<8>;
using Text80 = FText<80>;

}  // namespace rt
