// The initial mesh generator, and the dump of the whole mesh to "files/dump".
#pragma once

namespace narvel {

// Reads the mesh section of "files/input" (the frontal solver's work length, the sizes of
// the element and node tables, subdivision counts, orders and boundary flags of every figure,
// the order in which the figures are meshed), allocates the tables and builds the initial hp
// mesh: n * n triangles per triangle figure, N1 * N2 quadrilaterals per rectangle figure,
// every node created once with its geometry coefficients projected from the geometry model
// and its solution coefficients zero or, on Dirichlet curves, interpolated from the exact
// field; then links the neighbours across every side. Runs once, after geomdat and const_.
// Every refused input ends the run with a message (status 1).
void hp2gen();

// Largest table sizes (MAXNODS, MAXELES) the generator accepts; a harness that must stay fast
// (fuzzing) lowers it.
struct Hp2genLimits {
    int MAXSLOTS = 1000000;
};
inline Hp2genLimits hp2gen_limits;
// Largest number of elements of one figure: an initial element's father code is
// -(figure * 10000 + position).
inline constexpr int kMaxFigureElements = 9999;
// Columns of the generator's solution buffer: a "mdlq" node of code 99 has 261.
inline constexpr int kGeneratorDofColumns = 261;

// Writes the whole mesh (counters, every node slot up to the free chain's head with its
// coefficients, every element slot up to the head) to "files/dump". Asks IWS (1: each slot
// preceded by its number) through the integer keyword reader.
void dumpsout();

// Replaces the mesh by the one in "files/dump", written with the same IWS. The current
// tables must be at least as large as the dumped ones; the free chains are rebuilt above the
// restored heads up to the current sizes.
void dumpsin();

// The print-out of the data structure: not in operation; ends the run.
void result();

}  // namespace narvel
