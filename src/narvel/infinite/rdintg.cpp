// shapeoned and the closed-form radial integrals of the infinite element matrix. Each closed
// form expands its integrand into powers of g = ARAD / r and integrates term by term:
// the integral of g^p is ARAD/(p - 1), of g^p r is ARAD^2/(p - 2), of g^p / r is 1/p.
#include "narvel/infinite/radial.hpp"
#include "narvel/infinite_data/single_constants.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

int delta(int n) { return n >= 1 ? 1 : 0; }

// The bracket Bk(m, n) = 1/(m+n+k) - dn/(m+k) - dm/(n+k) + dm dn/k, in double precision.
double bracket(int k, int m, int n) {
    const double dm = delta(m), dn = delta(n);
    return 1.0 / (m + n + k) - dn / (m + k) - dm / (n + k) + dm * dn / k;
}

// The same bracket formed in single precision, as the real integrals take it.
double bracket32(int k, int m, int n) {
    const float dm = static_cast<float>(delta(m)), dn = static_cast<float>(delta(n));
    const float fk = static_cast<float>(k);
    const float b = 1.0f / static_cast<float>(m + n + k) - dn / static_cast<float>(m + k) -
                    dm / static_cast<float>(n + k) + dm * dn / fk;
    return static_cast<double>(b);
}

}  // namespace

void shapeoned(double X, int NORD, rt::fvec<double> VSHAP, rt::fvec<double> DVSHAP) {
    VSHAP(1) = 1.0 - X;
    DVSHAP(1) = -1.0;
    VSHAP(2) = X;
    DVSHAP(2) = 1.0;
    if (NORD < 2) return;
    VSHAP(3) = X * (1.0 - X);
    DVSHAP(3) = 1.0 - 2.0 * X;
    for (int k = 3; k <= NORD; ++k) {
        VSHAP(k + 1) = (X - 0.5) * VSHAP(k);
        DVSHAP(k + 1) = (X - 0.5) * DVSHAP(k) + VSHAP(k);
    }
}

// R2(m) R2(n) / r: B4.
void rdintg01em(int M, int N, const Rinfelm&, zc, zc& RES) { RES = bracket32(4, M, N); }

// R2(m) R2(n) r: A^2 B2.
void rdintg02em(int M, int N, const Rinfelm& RINF, zc, zc& RES) {
    RES = RINF.ARAD * RINF.ARAD * bracket32(2, M, N);
}

// R2(m) C+(R1(n)): -n [1/(m+n+3) - dm/(n+3)] + zd B2.
void rdintg03em(int M, int N, const Rinfelm&, zc ZD, zc& RES) {
    const double dm = delta(M);
    RES = -N * (1.0 / (M + N + 3) - dm / (N + 3)) + ZD * bracket(2, M, N);
}

// R2(m) (R1(n)' + z R1(n)) r: -A [(n+1)/(m+n+2) - dm (n+1)/(n+2) - dn/(m+2) + dm dn/2] + A zd B1.
void rdintg04em(int M, int N, const Rinfelm& RINF, zc ZD, zc& RES) {
    const double A = RINF.ARAD, dm = delta(M), dn = delta(N);
    const double b = (N + 1.0) / (M + N + 2) - dm * (N + 1.0) / (N + 2) - dn / (M + 2) + dm * dn / 2.0;
    RES = -A * b + A * ZD * bracket(1, M, N);
}

// R2(n) C-(R3(m)): -(m+2) [1/(m+n+5) - dn/(m+5)] + 2 dm [1/(n+5) - dn/5] - zd B4; at (0, 0)
// the constant 2/5 is the single-precision value.
void rdintg05em(int M, int N, const Rinfelm&, zc ZD, zc& RES) {
    if (M == 0 && N == 0) {
        RES = -f32(0.4) - ZD * 0.25;
        return;
    }
    const double dm = delta(M), dn = delta(N);
    RES = -(M + 2.0) * (1.0 / (M + N + 5) - dn / (M + 5)) + 2.0 * dm * (1.0 / (N + 5) - dn / 5.0) -
          ZD * bracket(4, M, N);
}

// C-(R3(m)) C+(R1(n)) r.
void rdintg06em(int M, int N, const Rinfelm&, zc ZD, zc& RES) {
    const double dm = delta(M), dn = delta(N);
    const double t0 = N * ((M + 2.0) / (M + N + 4) - 2.0 * dm / (N + 4));
    const double t1 = N / double(M + N + 3) - N * dm / (N + 3) - (M + 2.0) / (M + N + 3) + dn * (M + 2.0) / (M + 3) +
                      2.0 * dm / (N + 3) - 2.0 * dm * dn / 3.0;
    RES = t0 + ZD * t1 - ZD * ZD * bracket(2, M, N);
}

// R3(m) R1(n) r: A^2 B2.
void rdintg07em(int M, int N, const Rinfelm& RINF, zc, zc& RES) {
    RES = RINF.ARAD * RINF.ARAD * bracket32(2, M, N);
}

// R3(m) R1(n): A B3.
void rdintg08em(int M, int N, const Rinfelm& RINF, zc, zc& RES) { RES = RINF.ARAD * bracket32(3, M, N); }

// R2(n) (R2(m)' - z R2(m)) r: -A [(m+2)/(m+n+3) - dn (m+2)/(m+3) - 2 dm/(n+3) + 2 dm dn/3]
// - A zd B2; at (0, 0) the constant 2/3 is the single-precision value.
void rdintg09em(int M, int N, const Rinfelm& RINF, zc ZD, zc& RES) {
    const double A = RINF.ARAD;
    if (M == 0 && N == 0) {
        RES = -A * (f32(2.0 / 3.0) + ZD * 0.5);
        return;
    }
    const double dm = delta(M), dn = delta(N);
    const double b = (M + 2.0) / (M + N + 3) - dn * (M + 2.0) / (M + 3) - 2.0 * dm / (N + 3) + 2.0 * dm * dn / 3.0;
    RES = -A * b - A * ZD * bracket(2, M, N);
}

// R2(m) R1(n): A B2.
void rdintg10em(int M, int N, const Rinfelm& RINF, zc, zc& RES) { RES = RINF.ARAD * bracket32(2, M, N); }

// R2(m) R3(n) / r: B5.
void rdintg21em(int M, int N, const Rinfelm&, zc, zc& RES) { RES = bracket32(5, M, N); }

// R2(m) R3(n) r: A^2 B3.
void rdintg22em(int M, int N, const Rinfelm& RINF, zc, zc& RES) {
    RES = RINF.ARAD * RINF.ARAD * bracket32(3, M, N);
}

// R3(n) C-(R3(m)): -(m+2) [1/(m+n+6) - dn/(m+6)] + 2 dm [1/(n+6) - dn/6] - zd B5; at (0, 0)
// the constant 1/3 is the single-precision value.
void rdintg25em(int M, int N, const Rinfelm&, zc ZD, zc& RES) {
    if (M == 0 && N == 0) {
        RES = -f32(1.0 / 3.0) - ZD * 0.2;
        return;
    }
    const double dm = delta(M), dn = delta(N);
    RES = -(M + 2.0) * (1.0 / (M + N + 6) - dn / (M + 6)) + 2.0 * dm * (1.0 / (N + 6) - dn / 6.0) -
          ZD * bracket(5, M, N);
}

// R3(n) (R2(m)' - z R2(m)) r: -A [(m+2)/(m+n+4) - dn (m+2)/(m+4) - 2 dm/(n+4) + 2 dm dn/4]
// - A zd B3.
void rdintg29em(int M, int N, const Rinfelm& RINF, zc ZD, zc& RES) {
    const double A = RINF.ARAD, dm = delta(M), dn = delta(N);
    const double b = (M + 2.0) / (M + N + 4) - dn * (M + 2.0) / (M + 4) - 2.0 * dm / (N + 4) + 2.0 * dm * dn / 4.0;
    RES = -A * b - A * ZD * bracket(3, M, N);
}

}  // namespace narvel
