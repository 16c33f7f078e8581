// Test support for the geometry routines: reading a geometry section through geomdat in a
// fresh directory, and writing model texts whose neighbour lists are derived from the
// entities (so that each test states only the geometry it needs).
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/blocks/blocks.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace geomtest {

struct Outcome {
    int status = 0;        // 0 when geomdat returned, else the status of the stop
    std::string term;      // what was written on the terminal
    std::string echo;      // "files/output"
};

// Reads TEXT as "files/input" with geomdat. The model stays in cgeom and cgeomr afterwards.
inline Outcome read_geometry(const std::string& text, const std::string& terminal_input = "") {
    narvel::install_profile();
    test::TempDir dir;
    std::filesystem::create_directories("files");
    test::write_file("files/input", text);
    narvel::cinout = narvel::Cinout{};
    narvel::geomread = {};
    rt::units().open(narvel::cinout.NIN, rt::OpenSpec{.path = "files/input"});
    rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output"});
    Outcome o;
    {
        rt::TerminalRedirect term(terminal_input);
        // Accepted: 0; a stop with status 0: -1; else the stop's status.
        const int status = test::stop_status(narvel::geomdat);
        o.status = status == -1 ? 0 : status == 0 ? -1 : status;
        o.term = term.output();
    }
    rt::units().close(narvel::cinout.NIN);
    rt::units().close(narvel::cinout.NOUT);
    o.echo = test::read_file("files/output");
    return o;
}

using test::has;

// ---- Model texts -------------------------------------------------------------------------

struct Surface {
    int label = 1;
    std::string records;  // the records after the label, one per line
};
struct Point {
    int label = 1;
    std::vector<double> x;        // label 1: the coordinates
    std::array<int, 3> surfs{};   // label 50
    std::vector<int> curves;      // filled by link()
};
struct Curve {
    int label = 1;
    int p1 = 0, p2 = 0;
    std::vector<double> centre;   // labels -1, -2
    std::array<int, 4> surfs{};   // label 50
    std::vector<int> nicks;       // filled by link()
};
struct Figure {
    int label = 1;
    std::vector<int> edges;
    std::vector<int> surfs;       // labels 50 and 0
    std::vector<double> reals;    // triangle label -2
    std::array<int, 2> prisms{};  // filled by link() when the domain is 3-D
};
struct Prism {
    int label = 1;
    std::vector<int> sides;
};

struct Model {
    int ndim = 2, mandim = 2;
    std::vector<Surface> surfaces;
    std::vector<Point> points;
    std::vector<Curve> curves;
    std::vector<Figure> triangles, rectangles;
    std::vector<Prism> btria, brect;

    // Entity numbers count from 1.
    int add_point(std::vector<double> x) {
        points.push_back(Point{1, std::move(x), {}, {}});
        return static_cast<int>(points.size());
    }
    int add_curve(int p1, int p2, int label = 1, std::vector<double> centre = {}) {
        Curve c;
        c.label = label;
        c.p1 = p1;
        c.p2 = p2;
        c.centre = std::move(centre);
        curves.push_back(c);
        return static_cast<int>(curves.size());
    }
    int add_triangle(std::vector<int> edges, int label = 1) {
        Figure f;
        f.label = label;
        f.edges = std::move(edges);
        triangles.push_back(f);
        return static_cast<int>(triangles.size());
    }
    int add_rectangle(std::vector<int> edges, int label = 1) {
        Figure f;
        f.label = label;
        f.edges = std::move(edges);
        rectangles.push_back(f);
        return static_cast<int>(rectangles.size());
    }

    // Fills the lists of curves at each point, figures along each curve and prisms on each
    // figure from the entities one level below or above.
    void link() {
        for (auto& p : points) p.curves.clear();
        for (auto& c : curves) c.nicks.clear();
        for (auto* figs : {&triangles, &rectangles})
            for (auto& f : *figs) f.prisms = {0, 0};
        for (std::size_t c = 0; c < curves.size(); ++c) {
            points[static_cast<std::size_t>(curves[c].p1 - 1)].curves.push_back(static_cast<int>(c + 1));
            if (curves[c].p2 != curves[c].p1)
                points[static_cast<std::size_t>(curves[c].p2 - 1)].curves.push_back(static_cast<int>(c + 1));
        }
        auto figs_of = [&](std::vector<Figure>& figs, int type) {
            for (std::size_t t = 0; t < figs.size(); ++t)
                for (int e : figs[t].edges)
                    curves[static_cast<std::size_t>(std::abs(e) - 1)].nicks.push_back((e > 0 ? 1 : -1) *
                                                                                       (10 * static_cast<int>(t + 1) + type));
        };
        figs_of(triangles, 1);
        figs_of(rectangles, 2);
        auto prisms_of = [&](std::vector<Prism>& prisms, int type) {
            for (std::size_t b = 0; b < prisms.size(); ++b)
                for (int s : prisms[b].sides) {
                    const int f = std::abs(s) / 10, ftype = std::abs(s) % 10;
                    Figure& fig = ftype == 1 ? triangles[static_cast<std::size_t>(f - 1)]
                                             : rectangles[static_cast<std::size_t>(f - 1)];
                    const int nick = (s > 0 ? 1 : -1) * (10 * static_cast<int>(b + 1) + type);
                    (fig.prisms[0] == 0 ? fig.prisms[0] : fig.prisms[1]) = nick;
                }
        };
        prisms_of(btria, 1);
        prisms_of(brect, 2);
    }

    std::string text() const {
        std::ostringstream o;
        o.precision(17);
        auto list = [&o](const auto& v) {
            for (std::size_t k = 0; k < v.size(); ++k) o << (k ? " " : "") << v[k];
            o << "\n";
        };
        o << ndim << " " << mandim << "\n" << surfaces.size() << "\n";
        for (const auto& s : surfaces) o << s.label << "\n" << s.records;
        o << points.size() << "\n";
        for (const auto& p : points) {
            o << p.label << "\n" << p.curves.size() << "\n";
            list(p.curves);
            if (p.label == 50) {
                list(p.surfs);
                list(p.x);
            } else {
                list(p.x);
            }
        }
        o << curves.size() << "\n";
        for (const auto& c : curves) {
            o << c.label << "\n" << c.p1 << " " << c.p2 << "\n" << c.nicks.size() << "\n";
            list(c.nicks);
            if (c.label == 50 || c.label == 0) list(c.surfs);
            if (c.label == -1 || c.label == -2) list(c.centre);
        }
        auto figures = [&](const std::vector<Figure>& figs) {
            o << figs.size() << "\n";
            for (const auto& f : figs) {
                o << f.label << "\n";
                list(f.edges);
                if (mandim == 3) list(f.prisms);
                if (!f.reals.empty()) list(f.reals);
                if (!f.surfs.empty()) list(f.surfs);
            }
        };
        figures(triangles);
        figures(rectangles);
        if (mandim == 3) {
            for (const auto* prisms : {&btria, &brect}) {
                o << prisms->size() << "\n";
                for (const auto& b : *prisms) {
                    o << b.label << "\n";
                    list(b.sides);
                }
            }
        }
        return o.str();
    }

    // Links, reads the model with geomdat and requires that it is accepted.
    Outcome load() {
        link();
        return read_geometry(text());
    }
};

}  // namespace geomtest
