// The "files/input" of narvel for the unit square cut into squares or triangles, every
// boundary side Dirichlet, for the benchmarks.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// The unit square as K x K blocks of figures: squares of M x M elements, or each block cut
// along its diagonal into two triangles of M^2 elements each. Curves: horizontal ones (+x),
// vertical ones (+y), diagonals (from the lower left corner). Every boundary side Dirichlet.
inline std::string square_input(bool triangles, int K, int M, int p, long mfrsol) {
    auto point = [K](int i, int j) { return j * (K + 1) + i + 1; };
    auto hcurve = [K](int i, int j) { return j * K + i + 1; };                      // (i,j)-(i+1,j)
    auto vcurve = [K](int i, int j) { return K * (K + 1) + j * (K + 1) + i + 1; };  // (i,j)-(i,j+1)
    auto dcurve = [K](int i, int j) { return 2 * K * (K + 1) + j * K + i + 1; };    // (i,j)-(i+1,j+1)
    const int ncurve = 2 * K * (K + 1) + (triangles ? K * K : 0);
    // Figures: rectangle (i,j) number j K + i + 1; triangles 2 (j K + i) + 1 (lower right)
    // and + 2 (upper left).
    std::map<int, std::vector<int>> along;  // curve -> signed figure nicknames
    std::vector<std::vector<int>> figures;  // signed edges
    std::vector<std::string> flags;
    for (int j = 0; j < K; ++j)
        for (int i = 0; i < K; ++i) {
            const int b = hcurve(i, j), r = vcurve(i + 1, j), t = hcurve(i, j + 1), l = vcurve(i, j);
            const char cb = j == 0 ? '1' : '0', cr = i == K - 1 ? '1' : '0', ct = j == K - 1 ? '1' : '0',
                       cl = i == 0 ? '1' : '0';
            if (!triangles) {
                const int nick = 10 * (j * K + i + 1) + 2;
                figures.push_back({b, r, -t, -l});
                along[b].push_back(nick);
                along[r].push_back(nick);
                along[t].push_back(-nick);
                along[l].push_back(-nick);
                flags.push_back(std::string{cl, ct, cr, cb});  // side 1 in the units digit
            } else {
                const int d = dcurve(i, j);
                const int lower = 10 * (2 * (j * K + i) + 1) + 1, upper = 10 * (2 * (j * K + i) + 2) + 1;
                figures.push_back({b, r, -d});
                along[b].push_back(lower);
                along[r].push_back(lower);
                along[d].push_back(-lower);
                flags.push_back(std::string{'0', cr, cb});
                figures.push_back({d, -t, -l});
                along[d].push_back(upper);
                along[t].push_back(-upper);
                along[l].push_back(-upper);
                flags.push_back(std::string{cl, ct, '0'});
            }
        }
    std::ostringstream o;
    o << "2 2\n0\n" << (K + 1) * (K + 1) << "\n";
    for (int j = 0; j <= K; ++j)
        for (int i = 0; i <= K; ++i) {
            std::vector<int> at;
            if (i < K) at.push_back(hcurve(i, j));
            if (i > 0) at.push_back(hcurve(i - 1, j));
            if (j < K) at.push_back(vcurve(i, j));
            if (j > 0) at.push_back(vcurve(i, j - 1));
            if (triangles && i < K && j < K) at.push_back(dcurve(i, j));
            if (triangles && i > 0 && j > 0) at.push_back(dcurve(i - 1, j - 1));
            o << "1\n" << at.size() << "\n";
            for (int c : at) o << c << " ";
            o << "\n" << static_cast<double>(i) / K << " " << static_cast<double>(j) / K << "\n";
        }
    o << ncurve << "\n";
    auto curve = [&](int c, int a, int b) {
        o << "1\n" << a << " " << b << "\n" << along[c].size() << "\n";
        for (int f : along[c]) o << f << " ";
        o << "\n";
    };
    for (int j = 0; j <= K; ++j)
        for (int i = 0; i < K; ++i) curve(hcurve(i, j), point(i, j), point(i + 1, j));
    for (int j = 0; j < K; ++j)
        for (int i = 0; i <= K; ++i) curve(vcurve(i, j), point(i, j), point(i, j + 1));
    if (triangles)
        for (int j = 0; j < K; ++j)
            for (int i = 0; i < K; ++i) curve(dcurve(i, j), point(i, j), point(i + 1, j + 1));
    const int nfig = static_cast<int>(figures.size());
    o << (triangles ? nfig : 0) << "\n";
    if (triangles)
        for (const auto& f : figures) o << "1\n" << f[0] << " " << f[1] << " " << f[2] << "\n";
    o << (triangles ? 0 : nfig) << "\n";
    if (!triangles)
        for (const auto& f : figures) o << "1\n" << f[0] << " " << f[1] << " " << f[2] << " " << f[3] << "\n";
    const long elements = triangles ? 2L * K * K * M * M : 1L * K * K * M * M;
    o << mfrsol << "\n" << 8 * elements + 100 << " " << 2 * elements + 100 << " 1 1\n";
    for (int f = 0; f < nfig; ++f) {
        if (triangles)
            o << M << " " << p << "\n";
        else
            o << M << " " << M << " " << 11 * p << "\n";
        o << flags[static_cast<std::size_t>(f)] << "\n";
    }
    for (int f = 1; f <= nfig; ++f) o << 10 * f + (triangles ? 1 : 2) << "\n";
    for (int f = 0; f < nfig; ++f) o << "0.0 (1.0,0.0) (1.0,0.0)\n";
    o << "0\n";
    return o.str();
}

}  // namespace bench
