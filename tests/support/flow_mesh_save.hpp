// Test support: meshes of whole flow runs, built by the tests' mesh builder in this process and
// written by the data base's own SAVE into the run's directory, so that bostra RECOVERs them
// from the STORAGE module before EXECUTE. The mesh may be any rectangle of the builder's
// squares, placed in the plane by a point map (scaled, stretched towards a wall, bent onto a
// ramp) and refined locally with the builder's splits; each side of the rectangle carries its
// boundary number (or one per square along it), which the flow run reads as its boundary
// condition (1 open, 2 and 3 wall, 4 to 6 symmetry lines).
//
// Tests that include this link test_bostra_dbase and bostra_restart.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/restart/restart.hpp"
#include "support/bostra_mesh.hpp"

namespace test {

namespace maps {

// (FX(x), FY(y)): a grading along each axis. The lines of the builder's squares stay straight
// and parallel to the axes, so a split side's middle vertex lies on the side it halves.
inline PointMap tensor(std::function<double(double)> FX, std::function<double(double)> FY) {
    return [FX = std::move(FX), FY = std::move(FY)](double x, double y) { return std::array<double, 2>{FX(x), FY(y)}; };
}

// The grading of [0, N] onto [0, LENGTH] whose cells grow by the factor RATIO from 0 on:
// LENGTH (RATIO^t - 1) / (RATIO^N - 1), uniform for RATIO = 1. Half cells of a split follow
// the same law.
inline std::function<double(double)> geometric(int N, double LENGTH, double RATIO) {
    if (N < 1 || !(RATIO > 0)) throw std::invalid_argument("geometric grading: N >= 1 and RATIO > 0");
    if (RATIO == 1) return [=](double t) { return LENGTH * t / N; };
    return [=](double t) { return LENGTH * (std::pow(RATIO, t) - 1) / (std::pow(RATIO, N) - 1); };
}

}  // namespace maps

// The mesh of a flow run: a rectangle of nx x ny squares of the builder with the boundary
// numbers SIDES of its bottom, right, top and left sides, placed by MAP (the builder's own
// squares when empty), then refined by REFINE (given the builder after the hand-over; the
// builder's splits keep the mesh 1-irregular). Linear elements: vertex nodes only.
struct FlowMesh {
    int nx = 1, ny = 1;
    std::array<int, 4> SIDES = {1, 1, 1, 1};
    PointMap MAP = {};
    std::function<void(BostraMesh&)> REFINE = {};
    // When set, the boundary number of the k-th square of side S instead of SIDES
    // (BostraMesh::rectangle).
    std::function<int(int S, int k)> NUMBER = {};
};

// A REFINE that splits every element into four, TIMES times over.
inline std::function<void(BostraMesh&)> split_into_four(int TIMES) {
    return [TIMES](BostraMesh& b) {
        for (int r = 0; r < TIMES; ++r) {
            std::vector<std::pair<int, int>> cuts;
            for (int e : b.active()) cuts.emplace_back(e, 4);
            b.split_all(cuts);
        }
    };
}

// Where a SAVE puts the mesh and how a deck RECOVERs it: the project's own dump
// data/<project>.sav when FILE is empty, else data/FILE (FILE one word of upper-case letters
// and digits, at most 8 characters, as the command reader delivers it); FORM 1 formatted text
// (UNFORM), 0 direct access.
struct FlowMeshFile {
    std::string project = "flow";
    std::string FILE;
    int FORM = 0;

    std::string path() const {
        if (!FILE.empty()) return "data/" + FILE;
        std::string p = project;
        std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "data/" + p + ".sav";
    }
    // The module menu's cards: into STORAGE, RECOVER the file, back to the module menu.
    std::string recover_cards() const {
        std::string line = "RECOVER";
        if (!FILE.empty()) line += ",FILE=" + FILE;
        if (FORM == 1) line += ",UNFORM";
        return "STORAGE\n" + line + "\nEND\n";
    }
};

// Empties the data base and the blocks a SAVE writes besides the mesh: the equation system of
// the four-equation flow problem (all equations coupled, unsymmetric), no boundary kinds, no
// solution flags, zero solutions, TIME and DT.
inline void reset_flow_save_blocks() {
    namespace b = bostra;
    b::cdata = {};
    b::cpoint = {};
    b::celem = {};
    b::ctree = {};
    b::cneig = {};
    b::cnode = {};
    b::cnu = {};
    b::ceqsys = {};
    b::ceqsys.NREQNS = 4;
    b::ceqsys.MAXNREQNS = 4;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) b::ceqsys.icoupl(i, j) = 1;
    b::csymet.ISYM = 2;
    b::cbound = {};
    b::cflags = {};
    b::ctime_ = {};
    for (int L = 1; L <= b::kMaxDofs; ++L)
        for (int k = 1; k <= b::kMaxEquations; ++k) b::cuold.UOLD(L, k) = b::cunew.UNEW(L, k) = 0;
}

// Builds MESH into this process's data base (left there for the caller to inspect) and SAVEs
// it into FILE's path in the current directory; returns the builder with its geometry. Throws
// when the builder or the SAVE fails.
inline BostraMesh save_flow_mesh(const FlowMesh& MESH, const FlowMeshFile& FILE = {}) {
    if (MESH.nx < 1 || MESH.ny < 1 || MESH.nx * MESH.ny > bostra::kMaxIel)
        throw std::invalid_argument("flow mesh: " + std::to_string(MESH.nx) + " x " + std::to_string(MESH.ny) +
                                    " initial elements do not fit the data base");
    reset_flow_save_blocks();
    auto mesh = MESH.NUMBER ? BostraMesh::rectangle(MESH.nx, MESH.ny, MeshOrders{0, 0}, MESH.NUMBER)
                            : BostraMesh::rectangle(MESH.nx, MESH.ny, MeshOrders{0, 0}, MESH.SIDES);
    mesh.hand_over(MESH.MAP);
    if (MESH.REFINE) MESH.REFINE(mesh);
    const int kept = bostra::ciunfor.IUNFOR;
    bostra::ciunfor.IUNFOR = FILE.FORM;
    const bool saved = bostra::dumpout(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, FILE.path());
    bostra::ciunfor.IUNFOR = kept;
    if (!saved) throw std::runtime_error("flow mesh: the SAVE of " + FILE.path() + " failed");
    return mesh;
}

}  // namespace test
