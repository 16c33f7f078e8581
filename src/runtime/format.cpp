// Number texts in the I, F, E and G layouts and the shortest exact form of a real.
#include "runtime/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt::fmt {

namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string rjust(const std::string& s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Digits of |v| rounded to S significant digits, and the decimal exponent X such that
// |v| = D.DDD x 10^X after rounding. Zero gives S zeros and X = -1.
void sig_digits(double v, int s, std::string& digits, int& x) {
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

bool special(double v, int w, std::string& out) {
    if (std::isnan(v)) {
        out = rjust("NaN", w);
        return true;
    }
    if (std::isinf(v)) {
        out = rjust(v < 0 ? "-Inf" : (w >= 8 ? "Infinity" : "Inf"), w);
        return true;
    }
    return false;
}

}  // namespace

std::string I(long long v, int w, int m) {
    unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(a);
    if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    if (v < 0) digits.insert(0, 1, '-');
    return rjust(digits, w);
}

std::string F(double v, int w, int d) {
    std::string out;
    if (special(v, w, out)) return out;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", d < 0 ? 0 : d, v);
    std::string s = buf;
    if (static_cast<int>(s.size()) > w) {
        if (s.rfind("0.", 0) == 0)
            s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0)
            s.erase(1, 1);
    }
    return rjust(s, w);
}

std::string E(double v, int w, int d, int k, int e) {
    std::string out;
    if (special(v, w, out)) return out;
    int s = k > 0 ? d + 1 : d + k;  // significant digits shown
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
        // The leading zero is optional.
        std::size_t z = r.find("0.");
        if (z != std::string::npos) r.erase(z, 1);
    }
    return rjust(r, w);
}

std::string D(double v, int w, int d) {
    std::string r = E(v, w, d);
    std::size_t p = r.rfind('E');
    if (p != std::string::npos) r[p] = 'D';
    return r;
}

std::string G(double v, int w, int d, int k, int e) {
    std::string out;
    if (special(v, w, out)) return out;
    int ne = e > 0 ? e + 2 : 4;
    if (v == 0.0) return F(v, w - ne, d > 0 ? d - 1 : 0) + X(ne);
    std::string digits;
    int x = 0;
    sig_digits(v, d, digits, x);
    int n = x + 1;
    if (n >= 0 && n <= d) return F(v, w - ne, d - n) + X(ne);
    return E(v, w, d, k, e);
}

std::string A(std::string_view s, int w) {
    if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<std::size_t>(w)));
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string real(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    std::size_t epos = s.find('e');
    std::string mant = epos == std::string::npos ? s : s.substr(0, epos);
    std::string ex = epos == std::string::npos ? "" : s.substr(epos + 1);
    if (mant.find('.') == std::string::npos) mant += ".0";
    if (ex.empty()) return mant;
    if (ex[0] != '-' && ex[0] != '+') ex.insert(0, 1, '+');
    return mant + "E" + ex;
}

}  // namespace rt::fmt
