// Test support: the E edit descriptor and the text dump's value field as they were written
// through printf's "%.*e" with a string per piece, kept as the reference that the buffered
// formatter of the runtime must match byte for byte.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test::reference {

inline std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

inline std::string rjust(const std::string& s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Digits of |v| rounded to S significant digits, and the decimal exponent X such that
// |v| = D.DDD x 10^X after rounding. Zero gives S zeros and X = -1.
inline void sig_digits(double v, int s, std::string& digits, int& x) {
    if (s < 1) s = 1;
    if (v == 0.0) {
        digits.assign(static_cast<std::size_t>(s), '0');
        x = -1;
        return;
    }
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*e", s - 1, std::fabs(v));
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    x = (*p == 'e') ? std::atoi(p + 1) : 0;
}

// kPEw.dEe.
inline std::string E(double v, int w, int d, int k = 0, int e = 0) {
    if (std::isnan(v)) return rjust("NaN", w);
    if (std::isinf(v)) return rjust(v < 0 ? "-Inf" : (w >= 8 ? "Infinity" : "Inf"), w);
    int s = k > 0 ? d + 1 : d + k;
    if (s < 1 || (k > 0 && k > d + 1)) return stars(w);
    std::string digits;
    int x = 0;
    sig_digits(v, s, digits, x);
    int expo = (v == 0.0) ? 0 : (x + 1) - k;
    std::string mant;
    if (k > 0) {
        mant = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
    } else {
        mant = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
    }
    std::string ex;
    int ae = std::abs(expo);
    char sign = expo < 0 ? '-' : '+';
    if (e > 0) {
        std::string dd = std::to_string(ae);
        if (static_cast<int>(dd.size()) > e) return stars(w);
        ex = std::string("E") + sign + std::string(static_cast<std::size_t>(e) - dd.size(), '0') + dd;
    } else if (ae <= 99) {
        char b[8];
        std::snprintf(b, sizeof b, "E%c%02d", sign, ae);
        ex = b;
    } else if (ae <= 999) {
        char b[8];
        std::snprintf(b, sizeof b, "%c%03d", sign, ae);
        ex = b;
    } else {
        return stars(w);
    }
    std::string r = (std::signbit(v) ? "-" : "") + mant + ex;
    if (static_cast<int>(r.size()) > w && k <= 0) {
        std::size_t z = r.find("0.");
        if (z != std::string::npos) r.erase(z, 1);
    }
    return rjust(r, w);
}

// One value of a text dump: E22.14, a three-digit exponent with its E and without the
// mantissa's leading zero.
inline std::string dump_e22(double v) {
    std::string s = E(v, 22, 14);
    if (std::isfinite(v) && s.find('E') == std::string::npos) {
        s = E(v, 22, 14, 0, 3);
        if (s.front() != ' ') {
            const std::size_t z = s.find("0.");
            s.erase(z, 1);
            s.insert(0, 1, ' ');
        }
    }
    return s;
}

// The text form of a dump whose items (whole records of 256) are ITEMS: four values a line
// after one blank.
inline std::string dump_text(const std::vector<double>& items) {
    std::string t;
    for (std::size_t i = 0; i < items.size(); i += 4) {
        t += ' ';
        for (std::size_t k = i; k < i + 4 && k < items.size(); ++k) t += dump_e22(items[k]);
        t += '\n';
    }
    return t;
}

}  // namespace test::reference
