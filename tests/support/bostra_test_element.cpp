// Test support: the test element library of bostra (see bostra_test_element.hpp).
#include "support/bostra_test_element.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"

namespace test {

namespace {

// Chebyshev polynomials of the first and second kind, T_n and U_n, by their recurrence.
double cheb_t(int n, double t) {
    // The loop runs n - 1 times with a and b holding T_(k-1) and T_k, so degree 0 must return
    // before it. For n = 2, t = 0.5 one pass gives 2 * 0.5 * 0.5 - 1 = -0.5.
    double a = 1.0, b = t;
    if (n == 0) return a;
    for (int k = 1; k < n; ++k) {
        const double c = 2 * t * b - a;
        a = b;
        b = c;
    }
    return b;
}

// The recurrence is that of cheb_t; only the start value 2t differs. dbubble needs this kind
// because the derivative of T_n is n U_(n-1).
double cheb_u(int n, double t) {
    double a = 1.0, b = 2 * t;
    if (n == 0) return a;
    for (int k = 1; k < n; ++k) {
        const double c = 2 * t * b - a;
        a = b;
        b = c;
    }
    return b;
}

// Linear functions of the ends -1 and +1: each is 1 at its own end and 0 at the other. Their
// slopes are -1/2 and +1/2, which the derivative formulas below write out as divisions by 2.
double l0(double t) { return (1 - t) / 2; }
double l1(double t) { return (1 + t) / 2; }

// Interior points of [-1, 1] for N functions: the Chebyshev roots.
std::vector<double> inner_points(int N) {
    // The roots are distinct and strictly inside the interval. That matters to the collocation
    // systems below: the bubbles vanish at both ends, so an end point would add nothing about
    // them.
    std::vector<double> p(static_cast<std::size_t>(N));
    for (int m = 0; m < N; ++m) p[static_cast<std::size_t>(m)] = std::cos(std::numbers::pi * (m + 0.5) / N);
    return p;
}

// Writes each function of a whole side, restricted to one half, as a combination of the half's own
// functions. The result is indexed [half][whole side's function][half's function], with index 0
// for the vertex function and index j - 1 for the bubble of degree j. The coefficients come from
// matching values at 8 points, one for each of the 8 unknowns.
RrrTable compute_rrr() {
    RrrTable R{};
    for (int h = 1; h <= 2; ++h) {
        auto& Rh = R[static_cast<std::size_t>(h - 1)];
        Rh[0][0] = 0.5;  // the far corner's function is 1/2 at the middle
        const std::vector<double> tp = inner_points(8);
        // The middle of the side is the right end of half 1 and the left end of half 2, hence l1
        // or l0. The half's other end needs no function, because every bubble of the whole side is
        // zero there.
        auto basis = [h](int i, double t) {  // the half's functions: middle vertex, then bubbles
            if (i == 1) return h == 1 ? l1(t) : l0(t);
            return bubble(i, t);
        };
        for (int j = 2; j <= 8; ++j) {
            std::vector<double> rhs(8);
            for (int m = 0; m < 8; ++m) {
                const double t = tp[static_cast<std::size_t>(m)];
                // Takes the half's own coordinate to the whole side: half 1 covers [-1, 0] and
                // half 2 covers [0, 1], so t = 0 lands at -0.5 or 0.5.
                const double x = h == 1 ? (t - 1) / 2 : (t + 1) / 2;
                rhs[static_cast<std::size_t>(m)] = bubble(j, x);
            }
            // For h = 1, j = 2 the function is 2x^2 - 2 with x = (t - 1) / 2, that is t^2/2 - t -
            // 3/2. The solve gives -2 for the middle vertex, the function's value there, and 0.25
            // for the bubble of degree 2.
            const auto c = dense_solve<double>(
                8, [&](int m, int i) { return basis(i + 1, tp[static_cast<std::size_t>(m)]); }, rhs);
            // A function of degree j restricts to degree j: the entries above are zero.
            for (int i = 1; i <= j; ++i)
                Rh[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)] = c[static_cast<std::size_t>(i - 1)];
        }
    }
    return R;
}

// The shape functions' count for orders IDG.
int count_dofs(const std::array<int, 9>& IDG) {
    // A side of order p adds p - 1 functions and the interior (p - 1)^2; the max keeps order 0
    // from subtracting any. Sides of order 3 with an interior of order 2 give 4 + 8 + 1 = 13.
    int n = 4;
    for (int s = 5; s <= 8; ++s) n += std::max(IDG[static_cast<std::size_t>(s - 1)] - 1, 0);
    const int m = std::max(IDG[8] - 1, 0);
    return n + m * m;
}

struct Jac {
    double xx, xy, yx, yy, det;  // dx/dxi, dx/deta, dy/dxi, dy/deta
};

// Derivatives of map_point, with the vertices in the same order (-1,-1), (1,-1), (1,1), (-1,1);
// the two must change together. A unit square gives xx = yy = 0.5 and det = 0.25. The determinant
// is positive when the vertices of a convex element run counterclockwise.
Jac jacobian(const std::array<std::array<double, 2>, 4>& X, double xi, double eta) {
    const double dxi[4] = {-l0(eta) / 2, l0(eta) / 2, l1(eta) / 2, -l1(eta) / 2};
    const double deta[4] = {-l0(xi) / 2, -l1(xi) / 2, l1(xi) / 2, l0(xi) / 2};
    Jac J{0, 0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        J.xx += dxi[k] * X[static_cast<std::size_t>(k)][0];
        J.xy += deta[k] * X[static_cast<std::size_t>(k)][0];
        J.yx += dxi[k] * X[static_cast<std::size_t>(k)][1];
        J.yy += deta[k] * X[static_cast<std::size_t>(k)][1];
    }
    J.det = J.xx * J.yy - J.xy * J.yx;
    return J;
}

// Only the first four nodes are read: the geometry is bilinear whatever the orders, so mid-side
// and interior nodes do not bend the element.
std::array<std::array<double, 2>, 4> vertices(rt::fmat<const double> XNOD) {
    std::array<std::array<double, 2>, 4> X{};
    for (int k = 1; k <= 4; ++k) X[static_cast<std::size_t>(k - 1)] = {XNOD(1, k), XNOD(2, k)};
    return X;
}

}  // namespace

// T_j is 1 at t = 1 and (-1)^j at t = -1, so taking off 1 for even j and t for odd j makes the
// function vanish at both ends. This holds from j = 2 on; for j = 0 and 1 nothing is left.
double bubble(int j, double t) {
    if (test_bubbles.kind == Bubbles::library) {
        rt::Arr1<double, 10> F;
        bostra::shape1(j, t, F);
        return F(j + 1);
    }
    return cheb_t(j, t) - (j % 2 == 0 ? 1.0 : t);
}

// Must stay the exact derivative of bubble: j U_(j-1) is the derivative of T_j, and the subtracted
// term contributes 0 or 1. For j = 2 this is 4t, the derivative of 2t^2 - 2.
double dbubble(int j, double t) {
    if (test_bubbles.kind == Bubbles::library) {
        rt::Arr1<double, 10> DF;
        bostra::dshap1(j, t, DF);
        return DF(j + 1);
    }
    return j * cheb_u(j - 1, t) - (j % 2 == 0 ? 0.0 : 1.0);
}

// The computed table is made once, on the first call that gets past the library check. That order
// matters, since compute_rrr calls bubble and would otherwise keep the library's functions in a
// table meant for the Chebyshev ones.
const RrrTable& test_rrr() {
    if (test_bubbles.kind == Bubbles::library) return test_bubbles.library_rrr;
    static const RrrTable R = compute_rrr();
    return R;
}

// The table is copied out of the data base's block right after cnst, because fill_crrr clears that
// block before refilling it from test_rrr. The kind is switched last, once the copy is complete.
LibraryBubbles::LibraryBubbles() {
    {
        rt::TerminalRedirect quiet;
        bostra::cnst();
    }
    for (int h = 1; h <= 2; ++h)
        for (int j = 1; j <= 8; ++j)
            for (int i = 1; i <= 8; ++i)
                test_bubbles.library_rrr[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(j - 1)]
                                        [static_cast<std::size_t>(i - 1)] = bostra::crrr.RRR(j, i, h);
    test_bubbles.kind = Bubbles::library;
}

// Puts back the default settings, not those in force before the constructor ran, so the lifetimes
// of two such objects should not overlap.
LibraryBubbles::~LibraryBubbles() { test_bubbles = {}; }

// Clears the whole block first, then fills it from the table that matches the bubbles in use. Call
// it again after the kind of bubbles changes, or constraints and shape functions will disagree.
void fill_crrr() {
    bostra::crrr = {};
    const RrrTable& R = test_rrr();
    for (int h = 1; h <= 2; ++h)
        for (int j = 1; j <= 8; ++j)
            for (int i = 1; i <= 8; ++i)
                bostra::crrr.RRR(j, i, h) =
                    R[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)];
}

// Gauss-Legendre rule on [-1, 1]: each point is a root of the Legendre polynomial P_N found by
// Newton's method from a cosine estimate, so the points come out in descending order. N points
// integrate polynomials up to degree 2N - 1 exactly. N = 1 gives the point 0 with weight 2.
void gauss_rule(int N, std::vector<double>& x, std::vector<double>& w) {
    x.assign(static_cast<std::size_t>(N), 0.0);
    w.assign(static_cast<std::size_t>(N), 0.0);
    for (int i = 0; i < N; ++i) {
        double t = std::cos(std::numbers::pi * (i + 0.75) / (N + 0.5));
        double dp = 0;
        for (int it = 0; it < 100; ++it) {
            // After the loop p1 is P_N(t) and p0 is P_(N-1)(t); both are needed for the derivative
            // below. For N = 1 the loop does not run and the start values already fit.
            double p0 = 1.0, p1 = t;
            for (int k = 2; k <= N; ++k) {
                const double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // The formula divides by t^2 - 1, which is not zero because the roots lie strictly
            // inside the interval.
            dp = N * (t * p1 - p0) / (t * t - 1);
            const double dt = p1 / dp;
            t -= dt;
            // Rounding may keep the step above this tolerance, in which case the limit of 100
            // passes ends the iteration.
            if (std::fabs(dt) < 1e-16) break;
        }
        x[static_cast<std::size_t>(i)] = t;
        w[static_cast<std::size_t>(i)] = 2 / ((1 - t * t) * dp * dp);
    }
}

// Fills the values and the derivatives in the reference coordinates, not in x and y, and returns
// the number of functions. Their order is a contract: four vertices, sides 1 to 4 by rising
// degree, then the interior. Coefficient vectors, set_field and the element matrices all count on
// it. The output vectors are reset here, so callers may reuse them.
int shape(const std::array<int, 9>& IDG, double xi, double eta, std::vector<double>& phi, std::vector<double>& dxi,
          std::vector<double>& deta) {
    if (test_bubbles.kind == Bubbles::library) {
        // The library's own functions, in the same order.
        rt::Arr1<int, 9> NORD;
        for (int k = 1; k <= 9; ++k) NORD(k) = IDG[static_cast<std::size_t>(k - 1)];
        const auto n = static_cast<std::size_t>(count_dofs(IDG));
        // The vectors get their full length before the calls because the library writes into
        // existing storage and cannot make them grow.
        phi.assign(n, 0.0);
        dxi.assign(n, 0.0);
        deta.assign(n, 0.0);
        const rt::fvec<const int> N(NORD.data(), 9);
        bostra::shape2(N, xi, eta, phi);
        bostra::dshap2(N, xi, eta, dxi, deta);
        return static_cast<int>(n);
    }
    phi.clear();
    dxi.clear();
    deta.clear();
    const auto n = static_cast<std::size_t>(count_dofs(IDG));
    phi.reserve(n);
    dxi.reserve(n);
    deta.reserve(n);
    auto add = [&](double v, double dx, double dy) {
        phi.push_back(v);
        dxi.push_back(dx);
        deta.push_back(dy);
    };
    // Vertices.
    add(l0(xi) * l0(eta), -l0(eta) / 2, -l0(xi) / 2);
    add(l1(xi) * l0(eta), l0(eta) / 2, -l1(xi) / 2);
    add(l1(xi) * l1(eta), l1(eta) / 2, l1(xi) / 2);
    add(l0(xi) * l1(eta), -l1(eta) / 2, l0(xi) / 2);
    // Sides 1 to 4.
    for (int j = 2; j <= IDG[4]; ++j) add(bubble(j, xi) * l0(eta), dbubble(j, xi) * l0(eta), -bubble(j, xi) / 2);
    for (int j = 2; j <= IDG[5]; ++j) add(l1(xi) * bubble(j, eta), bubble(j, eta) / 2, l1(xi) * dbubble(j, eta));
    // Sides 3 and 4 run in the direction of growing xi and eta, not around the element. Equally
    // oriented neighbours therefore see the same function on a common side; for odd degrees a
    // reversed direction would flip the sign.
    for (int j = 2; j <= IDG[6]; ++j) add(bubble(j, xi) * l1(eta), dbubble(j, xi) * l1(eta), bubble(j, xi) / 2);
    for (int j = 2; j <= IDG[7]; ++j) add(l0(xi) * bubble(j, eta), -bubble(j, eta) / 2, l0(xi) * dbubble(j, eta));
    // Interior.
    const int m = IDG[8] - 1;
    // The xi degree runs fastest: with m = 2 the degree pairs (xi, eta) are (2,2), (3,2), (2,3),
    // (3,3). Interior order 0 or 1 adds none.
    for (int c = 1; c <= m; ++c)
        for (int a = 1; a <= m; ++a)
            add(bubble(a + 1, xi) * bubble(c + 1, eta), dbubble(a + 1, xi) * bubble(c + 1, eta),
                bubble(a + 1, xi) * dbubble(c + 1, eta));
    return static_cast<int>(phi.size());
}

// The bilinear map from the reference square to the element, which sends the four reference
// corners to the rows of X in order.
std::array<double, 2> map_point(const std::array<std::array<double, 2>, 4>& X, double xi, double eta) {
    const double v[4] = {l0(xi) * l0(eta), l1(xi) * l0(eta), l1(xi) * l1(eta), l0(xi) * l1(eta)};
    std::array<double, 2> p{0, 0};
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 2; ++d) p[static_cast<std::size_t>(d)] += v[k] * X[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)];
    return p;
}

// Coefficients missing at the end of UE count as zero, and any beyond the number of functions are
// ignored.
double expansion(const std::array<int, 9>& IDG, const std::vector<double>& UE, double xi, double eta) {
    std::vector<double> phi, dx, dy;
    const int n = shape(IDG, xi, eta, phi, dx, dy);
    double s = 0;
    for (int i = 0; i < n && i < static_cast<int>(UE.size()); ++i) s += UE[static_cast<std::size_t>(i)] * phi[static_cast<std::size_t>(i)];
    return s;
}

// Finds the coefficients by demanding equality with g at as many points as there are functions. On
// a side only its two vertex functions and its own bubbles are nonzero, so the side's coefficients
// depend on g along that side alone. Neighbours with equal orders there thus get the same values.
// A g within the span is reproduced up to rounding.
std::vector<double> interpolate(const std::array<int, 9>& IDG, const std::array<std::array<double, 2>, 4>& X,
                                const std::function<double(double, double)>& g) {
    std::vector<std::array<double, 2>> pts = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int s = 1; s <= 4; ++s) {
        const int n = IDG[static_cast<std::size_t>(s + 3)] - 1;
        // Without this check order 0 would ask inner_points for a negative count, which turns into
        // a huge vector size.
        if (n < 1) continue;
        for (double t : inner_points(n)) {
            if (s == 1) pts.push_back({t, -1});
            if (s == 2) pts.push_back({1, t});
            if (s == 3) pts.push_back({t, 1});
            if (s == 4) pts.push_back({-1, t});
        }
    }
    const int m = IDG[8] - 1;
    if (m >= 1) {
        const std::vector<double> tp = inner_points(m);
        for (double b : tp)
            for (double a : tp) pts.push_back({a, b});
    }
    const int N = static_cast<int>(pts.size());
    // The system below must be square, so a change to the functions in count_dofs needs a matching
    // change to the points above.
    if (N != count_dofs(IDG)) throw std::logic_error("interpolate: points and functions differ in number");
    std::vector<std::vector<double>> A(static_cast<std::size_t>(N));
    std::vector<double> rhs(static_cast<std::size_t>(N));
    std::vector<double> phi, dx, dy;
    for (int k = 0; k < N; ++k) {
        const auto& p = pts[static_cast<std::size_t>(k)];
        shape(IDG, p[0], p[1], phi, dx, dy);
        // Row k holds the functions at point k, so the columns, and with them the solution, follow
        // the order of shape.
        A[static_cast<std::size_t>(k)] = phi;
        const auto xy = map_point(X, p[0], p[1]);
        rhs[static_cast<std::size_t>(k)] = g(xy[0], xy[1]);
    }
    return dense_solve<double>(N, [&](int i, int j) { return A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }, rhs);
}

// Reads the orders from the element's own nickname row, without resolving constraints. Vertices
// are set to 1, and an order of 0 is raised to 1, which means no bubbles.
std::array<int, 9> own_orders(int NEL) {
    int NROW = 0;
    bostra::findno(NEL, NROW);
    std::array<int, 9> IDG{};
    for (int k = 1; k <= 9; ++k) {
        const int nick = bostra::celem.nick(k, NROW);
        // The last two digits of a nickname are the order: 1203 gives 3. Division truncates toward
        // zero, so a constrained entry -3 leaves -3, and the absolute value makes it 3.
        const int order = std::abs(nick - 100 * (nick / 100));
        IDG[static_cast<std::size_t>(k - 1)] = k <= 4 ? 1 : std::max(order, 1);
    }
    return IDG;
}

// Counterclockwise from the bottom left, the vertex order that map_point and jacobian expect.
std::array<std::array<double, 2>, 4> corners(const Rect& r) {
    return {{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}};
}

// Sets the coefficients of g in U, one element at a time. The function g gets the builder's own
// coordinates, even when the mesh was handed over with a map. A shared node is written once by
// each element that holds it; the writes agree because interpolate fixes vertices and sides from g
// on them alone.
void set_field(const BostraMesh& mesh, rt::fvec<double> U, const std::function<double(double, double)>& g) {
    for (int NEL : mesh.active()) {
        const auto IDG = own_orders(NEL);
        const std::vector<double> x = interpolate(IDG, corners(mesh.rect(NEL)), g);
        int NROW = 0;
        bostra::findno(NEL, NROW);
        std::size_t pos = 0;
        for (int k = 1; k <= 9; ++k) {
            const int n = k <= 4 ? 1 : k <= 8 ? IDG[static_cast<std::size_t>(k - 1)] - 1
                                              : (IDG[8] - 1) * (IDG[8] - 1);
            const int nick = bostra::celem.nick(k, NROW);
            // Constrained and absent nodes have no location of their own to write, so they are
            // skipped; the position still moves on below, which keeps the later nodes lined up
            // with their coefficients.
            if (nick > 0) {
                int L = bostra::cnode.NADRES(nick / 100);
                // A node's functions lie along its chain of locations, lowest degree first, one
                // location per function.
                for (int l = 0; l < n; ++l, L = bostra::cnu.NU(L)) U(L) = x[pos + static_cast<std::size_t>(l)];
            }
            pos += static_cast<std::size_t>(n);
        }
    }
}

// The services keep this object's address, so it must stay alive and in place while they can be
// called. Settings are read at each call, so changes made after installing take effect at once.
void TestElement::install() {
    auto& s = bostra::elem_services();
    s.melem = [this](int /*NEL*/, rt::fvec<const int> IDGV, int NDOF, rt::fmat<const double> XNOD, int /*NRDIM*/,
                     rt::fmat<double> XK, rt::fvec<double> RH) {
        ++melem_calls;
        std::array<int, 9> IDG{};
        int pmax = 1;
        for (int k = 1; k <= 9; ++k) {
            IDG[static_cast<std::size_t>(k - 1)] = IDGV(k);
            pmax = std::max(pmax, IDGV(k));
        }
        // A mismatch would shift every block of XK and RH, so it stops the test here.
        if (count_dofs(IDG) != NDOF) throw std::logic_error("test element: NDOF does not match the orders");
        const auto X = vertices(XNOD);
        std::vector<double> gx, gw;
        // By default two points more than the highest order in each direction, which integrates
        // products of two shape functions exactly when the element is a parallelogram.
        gauss_rule(points > 0 ? points : pmax + 2, gx, gw);
        const int NRQ = bostra::ceqsys.NREQNS;
        const auto n = static_cast<std::size_t>(NDOF);
        // With h_scaled, the diffusion and convection of a step of length h, h the longest of
        // the four straight distances between consecutive vertices.
        double h = 0;
        for (std::size_t k = 0; k < 4; ++k)
            h = std::max(h, std::hypot(X[(k + 1) % 4][0] - X[k][0], X[(k + 1) % 4][1] - X[k][1]));
        // With the scaling, the diffusion and convection matrices shrink with the element at the
        // same rate as the mass matrix. For stiff = 0.5 and h = 0.5 the diffusion factor is 0.125.
        const double ks = h_scaled ? stiff * h * h : stiff;
        const double kc = h_scaled ? h : 1.0;
        const double bx = kc * convection[0], by = kc * convection[1];
        // Matrices are stored by columns, the test function i running fastest and the trial
        // function j outside. The load vectors hold one block of n entries per equation, with room
        // for four equations.
        std::vector<double> M(n * n, 0.0), S(n * n, 0.0), C(n * n, 0.0), FM(4 * n, 0.0), FS(4 * n, 0.0),
            FC(4 * n, 0.0);
        std::vector<double> phi, dxi, deta, px(n), py(n);
        for (std::size_t a = 0; a < gx.size(); ++a)
            for (std::size_t b = 0; b < gx.size(); ++b) {
                const double xi = gx[a], eta = gx[b];
                shape(IDG, xi, eta, phi, dxi, deta);
                const Jac J = jacobian(X, xi, eta);
                const double w = gw[a] * gw[b] * J.det;
                for (std::size_t i = 0; i < n; ++i) {
                    // grad = J^-T (d/dxi, d/deta)
                    px[i] = (J.yy * dxi[i] - J.yx * deta[i]) / J.det;
                    py[i] = (-J.xy * dxi[i] + J.xx * deta[i]) / J.det;
                }
                for (std::size_t j = 0; j < n; ++j)
                    for (std::size_t i = 0; i < n; ++i) {
                        M[i + j * n] += w * phi[i] * phi[j];
                        S[i + j * n] += w * (px[i] * px[j] + py[i] * py[j]);
                        // The derivative falls on the trial function j, so this matrix is not
                        // symmetric and swapping i and j would change the problem.
                        C[i + j * n] += w * (bx * px[j] + by * py[j]) * phi[i];
                    }
                // The loads are tested with the same weights and functions as the matrices, so a
                // field within the span solves the discrete equations up to rounding. Without a
                // field they stay zero.
                if (field && !from_old) {
                    const auto xy = map_point(X, xi, eta);
                    for (int t = 1; t <= NRQ; ++t) {
                        double g = 0, dgx = 0, dgy = 0;
                        field(t, xy[0], xy[1], g, dgx, dgy);
                        const std::size_t o = static_cast<std::size_t>(t - 1) * n;
                        for (std::size_t i = 0; i < n; ++i) {
                            FM[o + i] += w * g * phi[i];
                            FS[o + i] += w * (dgx * px[i] + dgy * py[i]);
                            FC[o + i] += w * (bx * dgx + by * dgy) * phi[i];
                        }
                    }
                }
            }
        auto op = [&](std::size_t i, std::size_t j) { return mass * M[i + j * n] + ks * S[i + j * n] + C[i + j * n]; };
        // Equations form blocks of NDOF rows: with NDOF = 9, function 3 of equation 2 is row 12.
        // Every entry is assigned, not added, so XK needs no clearing beforehand.
        for (int o = 1; o <= NRQ; ++o)
            for (int t = 1; t <= NRQ; ++t) {
                const double c = coupling[static_cast<std::size_t>(o - 1)][static_cast<std::size_t>(t - 1)];
                for (std::size_t j = 0; j < n; ++j)
                    for (std::size_t i = 0; i < n; ++i)
                        XK((o - 1) * NDOF + static_cast<int>(i) + 1, (t - 1) * NDOF + static_cast<int>(j) + 1) =
                            c * op(i, j);
            }
        for (int o = 1; o <= NRQ; ++o)
            for (std::size_t i = 0; i < n; ++i) {
                double r = 0;
                for (int t = 1; t <= NRQ; ++t) {
                    const double c = coupling[static_cast<std::size_t>(o - 1)][static_cast<std::size_t>(t - 1)];
                    const std::size_t ot = static_cast<std::size_t>(t - 1) * n;
                    // The right side becomes the element matrix times the old coefficients, so the
                    // old solution itself satisfies the element's equations. UELOLD must hold this
                    // element's values before the call.
                    if (from_old) {
                        for (std::size_t j = 0; j < n; ++j)
                            r += c * op(i, j) * bostra::cpreso.UELOLD(static_cast<int>(j) + 1, t);
                    } else {
                        r += c * (mass * FM[ot + i] + ks * FS[ot + i] + FC[ot + i]);
                    }
                }
                RH((o - 1) * NDOF + static_cast<int>(i) + 1) = r;
            }
    };
    // Adds a penalty term on the boundary sides to whatever XK and RH already hold, unlike melem,
    // which overwrites them. The call is counted even when the penalty is zero.
    s.bcelem = [this](int NEL, rt::fvec<int> IDGV, int NDOF, rt::fmat<const double> XNOD, int /*NRDIM*/,
                      rt::fmat<double> XK, rt::fvec<double> RH) {
        ++bcelem_calls;
        if (penalty == 0.0) return;
        rt::Arr1<int, 8> IBC;
        bostra::decod2(NEL, 4, IBC);
        std::array<int, 9> IDG{};
        int pmax = 1;
        for (int k = 1; k <= 9; ++k) {
            IDG[static_cast<std::size_t>(k - 1)] = IDGV(k);
            pmax = std::max(pmax, IDGV(k));
        }
        const auto X = vertices(XNOD);
        std::vector<double> gx, gw;
        gauss_rule(points > 0 ? points : pmax + 2, gx, gw);
        const int NRQ = bostra::ceqsys.NREQNS;
        const auto n = static_cast<std::size_t>(NDOF);
        std::vector<double> phi, dxi, deta;
        for (int s = 1; s <= 4; ++s) {
            // Entries 5 to 8 belong to sides 1 to 4; a zero there means the side gets no term.
            if (IBC(4 + s) == 0) continue;
            for (std::size_t a = 0; a < gx.size(); ++a) {
                const double t = gx[a];
                const double xi = s == 1 || s == 3 ? t : (s == 2 ? 1.0 : -1.0);
                const double eta = s == 2 || s == 4 ? t : (s == 1 ? -1.0 : 1.0);
                shape(IDG, xi, eta, phi, dxi, deta);
                const Jac J = jacobian(X, xi, eta);
                // Length per unit of the side's parameter: xi varies along sides 1 and 3, eta
                // along 2 and 4. A unit side gives 0.5, which the Gauss weights, summing to 2,
                // turn into length 1.
                const double len = s == 1 || s == 3 ? std::hypot(J.xx, J.yx) : std::hypot(J.xy, J.yy);
                const double w = penalty * gw[a] * len;
                const auto xy = map_point(X, xi, eta);
                for (int o = 1; o <= NRQ; ++o) {
                    const int r0 = (o - 1) * NDOF;
                    double g = 0, dgx = 0, dgy = 0;
                    if (field && !from_old) field(o, xy[0], xy[1], g, dgx, dgy);
                    // The target is the old solution at this point, or the field if from_old is
                    // off, or zero if there is neither.
                    if (from_old) {
                        g = 0;
                        for (std::size_t j = 0; j < n; ++j) g += bostra::cpreso.UELOLD(static_cast<int>(j) + 1, o) * phi[j];
                    }
                    for (std::size_t i = 0; i < n; ++i) {
                        RH(r0 + static_cast<int>(i) + 1) += w * g * phi[i];
                        // Only the diagonal blocks are touched: the penalty draws each equation's
                        // unknown toward its own target, and coupling plays no part.
                        for (std::size_t j = 0; j < n; ++j)
                            XK(r0 + static_cast<int>(i) + 1, r0 + static_cast<int>(j) + 1) += w * phi[i] * phi[j];
                    }
                }
            }
        }
    };
}

// Sets up a nonsymmetric, fully coupled problem of four equations. In every coupling row the
// diagonal 1 exceeds the sum of the other magnitudes, at most 0.4. Installing is left to the
// caller and may come before or after.
void step_element(TestElement& e) {
    e.mass = 1.0;
    e.stiff = 0.5;
    e.convection = {0.3, 0.2};
    e.h_scaled = true;
    e.penalty = 0.0;
    e.from_old = false;
    e.coupling = {{{1.0, 0.3, 0.0, 0.1}, {-0.2, 1.0, 0.2, 0.0}, {0.0, -0.1, 1.0, 0.25}, {0.15, 0.0, -0.2, 1.0}}};
    e.field = [](int t, double x, double y, double& v, double& vx, double& vy) {
        // The component number t enters the argument, so the components differ and a mix-up of
        // equations shows. The two derivatives must match this value exactly, because the
        // diffusion and convection loads are built from them.
        v = std::sin(x + t * y) + 0.5;
        vx = std::cos(x + t * y);
        vy = t * std::cos(x + t * y);
    };
}

}  // namespace test
