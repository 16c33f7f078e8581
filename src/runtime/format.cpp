// Number texts in the I, F, E and G layouts and the shortest exact form of a real.
#include "runtime/format.hpp"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rt::fmt {

namespace {

// The digits of |V| rounded to S significant digits, exactly, and the exponent: what
// printf's "%.*e" gives (ties to even), from the library's exact conversion.
int significant_exact(double a, int s, char* digits) {
    // d.ddd...e-ddd: S digits, the point, at most five characters of exponent.
    char local[64];
    std::vector<char> big;
    char* buf = local;
    std::size_t size = sizeof local;
    if (static_cast<std::size_t>(s) + 16 > size) {
        big.resize(static_cast<std::size_t>(s) + 16);
        buf = big.data();
        size = big.size();
    }
    const auto res = std::to_chars(buf, buf + size, a, std::chars_format::scientific, s - 1);
    const char* p = buf;
    int n = 0;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    int x = 0;
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, x);
    return x;
}

// The most significant digits that the fast ways below give (whole_digits' limit).
constexpr int kFastDigits = 16;

constexpr std::uint64_t kPow10[17] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL};

// The N (at most 8) last digits of V into OUT, two at a time.
void put_digits(std::uint32_t v, int n, char* out) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (; n >= 2; n -= 2, v /= 100) {
        const char* pair = kPairs + 2 * (v % 100);
        out[n - 2] = pair[0];
        out[n - 1] = pair[1];
    }
    if (n == 1) out[0] = static_cast<char>('0' + v % 10);
}

// The S (at most 16) digits of the whole number Q (below 10^S) into DIGITS, with leading
// zeros: the last eight and the ones before them apart, so that the two run side by side.
void whole_digits(std::uint64_t q, int s, char* digits) {
    if (s > 8) {
        put_digits(static_cast<std::uint32_t>(q / kPow10[8]), s - 8, digits);
        put_digits(static_cast<std::uint32_t>(q % kPow10[8]), 8, digits + s - 8);
    } else {
        put_digits(static_cast<std::uint32_t>(q), s, digits);
    }
}

// Powers of five that a 64-bit word holds (5^27 < 2^63).
constexpr int kFivePowers = 27;
constexpr std::uint64_t kPow5[kFivePowers + 1] = {1ULL,
                                                  5ULL,
                                                  25ULL,
                                                  125ULL,
                                                  625ULL,
                                                  3125ULL,
                                                  15625ULL,
                                                  78125ULL,
                                                  390625ULL,
                                                  1953125ULL,
                                                  9765625ULL,
                                                  48828125ULL,
                                                  244140625ULL,
                                                  1220703125ULL,
                                                  6103515625ULL,
                                                  30517578125ULL,
                                                  152587890625ULL,
                                                  762939453125ULL,
                                                  3814697265625ULL,
                                                  19073486328125ULL,
                                                  95367431640625ULL,
                                                  476837158203125ULL,
                                                  2384185791015625ULL,
                                                  11920928955078125ULL,
                                                  59604644775390625ULL,
                                                  298023223876953125ULL,
                                                  1490116119384765625ULL,
                                                  7450580596923828125ULL};

// The same as significant_exact for a normal number A and S at most kFastDigits whose
// scaling A x 10^K to S digits needs 0 <= K <= 27 (for 14 digits: 1e-14 <= A < 1e14), in
// whole numbers: A = M x 2^E2 with M below 2^53, so A x 10^K = M x 5^K x 2^(E2+K), where
// M x 5^K is below 2^116 and the power of two is a shift to the right; rounded to even on an
// exact half, as printf does. False outside that range.
bool significant_binary(double a, int s, char* digits, int& x) {
    __extension__ using u128 = unsigned __int128;
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e2 = biased - 1075;
    // 2^(E2+52) <= A < 2^(E2+53): floor(log10 A) is X or X + 1 (78913 / 2^18 is log10 2
    // closely enough for every exponent of a double).
    x = ((e2 + 52) * 78913) >> 18;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = s - 1 - x;
        const int shift = -(e2 + k);
        if (k < 0 || k > kFivePowers || shift < 1 || shift > 127) return false;
        const u128 product = static_cast<u128>(m) * kPow5[k];
        u128 q = product >> shift;
        if (q >= kPow10[s]) {  // A has one digit more before the point
            ++x;
            continue;
        }
        const u128 rest = product - (q << shift), half = static_cast<u128>(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        auto whole = static_cast<std::uint64_t>(q);
        if (whole == kPow10[s]) {  // 9.99... rounded up to 10.0...
            whole = kPow10[s - 1];
            ++x;
        }
        whole_digits(whole, s, digits);
        return true;
    }
    return false;
}

}  // namespace

int significant(double v, int s, char* digits) {
    if (v == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(s));
        return -1;
    }
    const double a = std::fabs(v);
    int x = 0;
    if (s <= kFastDigits && a >= DBL_MIN && a <= DBL_MAX) {
        // Whole numbers below 10^S are their own digits.
        if (a < 1e16) {
            const auto whole = static_cast<std::uint64_t>(a);
            if (static_cast<double>(whole) == a) {
                int n = 1;
                while (n < kFastDigits && whole >= kPow10[n]) ++n;
                if (n <= s) {
                    whole_digits(whole * kPow10[s - n], s, digits);
                    return n - 1;
                }
            }
        }
        if (significant_binary(a, s, digits, x)) return x;
    }
    return significant_exact(a, s, digits);
}

namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string rjust(const std::string& s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Digits of |v| rounded to S significant digits (into DIGITS, S characters), and the decimal
// exponent X such that |v| = D.DDD x 10^X after rounding. Zero gives S zeros and X = -1.
void sig_digits(double v, int s, std::string& digits, int& x) {
    if (s < 1) s = 1;
    digits.resize(static_cast<std::size_t>(s));
    x = significant(v, s, digits.data());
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

int E_into(char* out, double v, int w, int d, int k, int e) {
    const int width = w > 0 ? w : 0;
    auto stars_into = [&] {
        std::memset(out, '*', static_cast<std::size_t>(width));
        return width;
    };
    auto word_into = [&](std::string_view t) {
        const int n = static_cast<int>(t.size());
        if (n > width) return stars_into();
        std::memset(out, ' ', static_cast<std::size_t>(width - n));
        std::memcpy(out + width - n, t.data(), static_cast<std::size_t>(n));
        return width;
    };
    if (std::isnan(v)) return word_into("NaN");
    if (std::isinf(v)) return word_into(v < 0 ? "-Inf" : (w >= 8 ? "Infinity" : "Inf"));
    const int s = k > 0 ? d + 1 : d + k;  // significant digits shown
    if (s < 1 || (k > 0 && k > d + 1)) return stars_into();
    const int ex_len = e > 0 ? e + 2 : 4;
    const bool minus = std::signbit(v);
    const int mant_len = k > 0 ? s + 1 : 2 + (-k) + s;
    int len = (minus ? 1 : 0) + mant_len + ex_len;
    // The leading zero is optional.
    const bool drop_zero = len > w && k <= 0;
    if (drop_zero) --len;
    if (len > width) return stars_into();
    // The field is put together in R, blanks first, and copied out whole; R holds a field of
    // up to kShort characters without a call for each piece.
    constexpr int kShort = 48;
    char short_field[kShort];
    std::vector<char> long_field;
    char* r = short_field;
    if (width <= kShort) {
        std::memset(short_field, ' ', kShort);
    } else {
        long_field.assign(static_cast<std::size_t>(width), ' ');
        r = long_field.data();
    }
    char* p = r + (width - len);
    if (minus) *p++ = '-';
    if (k <= 0) {
        if (!drop_zero) *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -k; ++i) *p++ = '0';
    }
    // The digits in place (with the point after the first K when K > 0).
    char* first = p;
    const int x = v == 0.0 ? -1 : significant(v, s, first);
    if (v == 0.0)
        for (int i = 0; i < s; ++i) first[i] = '0';
    if (k > 0) {
        std::memmove(first + k + 1, first + k, static_cast<std::size_t>(s - k));
        first[k] = '.';
        p += s + 1;
    } else {
        p += s;
    }
    const int expo = (v == 0.0) ? 0 : (x + 1) - k;
    const int ae = std::abs(expo);
    int exp_digits = 1;
    for (int t = ae; t >= 10; t /= 10) ++exp_digits;
    // The exponent: E, its sign and E digits; or with E 0 two digits after E, or three after
    // the sign alone.
    if (e > 0 ? exp_digits > e : ae > 999) return stars_into();
    const char sign = expo < 0 ? '-' : '+';
    if (e > 0 || ae <= 99) {
        *p++ = 'E';
        *p++ = sign;
    } else {
        *p++ = sign;
    }
    const int n = e > 0 ? e : (ae <= 99 ? 2 : 3);
    for (int i = n - 1, t = ae; i >= 0; --i, t /= 10) p[i] = static_cast<char>('0' + t % 10);
    if (width > kShort) {
        std::memcpy(out, r, static_cast<std::size_t>(width));
    } else if (width >= 16) {
        // Pieces of 16 (the last one overlapping), each a copy of a known size.
        for (int i = 0; i + 16 < width; i += 16) std::memcpy(out + i, r + i, 16);
        std::memcpy(out + width - 16, r + width - 16, 16);
    } else {
        for (int i = 0; i < width; ++i) out[i] = r[i];
    }
    return width;
}

std::string E(double v, int w, int d, int k, int e) {
    std::string r(static_cast<std::size_t>(w > 0 ? w : 0), ' ');
    E_into(r.data(), v, w, d, k, e);
    return r;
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
