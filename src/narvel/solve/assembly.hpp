// The element system that the frontal solver assembles: the modified element of an active
// element (its dofs those of its actual nodes, Dirichlet dofs eliminated), handed over
// transposed.
//
// Modified numbering (the order of the element's nickname list): all E dofs first, the
// mid-side nodes NOD2 in list order and then the middle node; then all P dofs, the vertices
// NOD1, the mid-side nodes, the middle node. A node's d-th E (P) dof is its d-th E (P) value in
// its zdofs (E values first).
#pragma once

#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// The static pin of bcmodem, asked for once per run: IROUT4 = 100 once asked; |NODEXTBC| the
// mid-side node whose first E dof is fixed, its sign the form (negative: penalty), EVAL the
// value. Tests reset the block.
struct Cbcmod {
    int IROUT4 = 0;
    int NODEXTBC = 0;
    double EVAL = 0;
};
inline Cbcmod cbcmod;

// Imposes the Dirichlet condition on the modified element system ZASTIF (NRDOFMOD x NRDOFMOD,
// column-major with leading dimension NRDOFMOD, the element's modified dof count) and ZBLOAD:
// every dof of every actual node with bcond 1 is eliminated with the value stored in the
// node's zdofs; the eliminated row and column end with 1 on the diagonal, the load with the
// value, whatever the order of elimination. In a static problem (OMEGA <= 1.0e-10) also the
// pin: the first E dof of mid-side node |NODEXTBC| (asked for once, "BCMOD: SET NOD,EVAL=?",
// by the keyword readers) is fixed to EVAL, by elimination or (NODEXTBC < 0) by a penalty.
// Ends the run when ZASTIF or ZBLOAD is shorter than the element needs.
void bcmodem(int NEL, rt::fvec<const int> NOD1, int NVERT, rt::fvec<const int> NOD2, rt::fvec<const int> NDOF2E,
             rt::fvec<const int> NDOF2P, int NMSID, int NOD3, int NDOF3E, int NDOF3P,
             rt::fvec<std::complex<double>> ZASTIF, rt::fvec<std::complex<double>> ZBLOAD);

// The same condition by a penalty: the diagonal of each Dirichlet dof becomes 1.0e4 and its
// load the value divided by 1.0e-4; no pin. Nothing calls it.
void bcmodem1(int NEL, rt::fvec<const int> NOD1, int NVERT, rt::fvec<const int> NOD2, rt::fvec<const int> NDOF2E,
              rt::fvec<const int> NDOF2P, int NMSID, int NOD3, int NDOF3E, int NDOF3P,
              rt::fvec<std::complex<double>> ZASTIF, rt::fvec<std::complex<double>> ZBLOAD);

// The modified element of active element NEL for the solver: the local system of melemem and
// bcelemem, formed in the caller's ZALOC (MAXDOF x MAXDOF, MAXDOF its leading dimension) and
// ZBLOC (MAXDOF), taken to the modified numbering with the constraint rows of logicem (C^T K C
// and C^T F, real coefficients, no conjugation), the Dirichlet conditions imposed by bcmodem,
// and the matrix transposed in place. ZASTIF gets NRDOFS x NRDOFS entries (leading dimension
// NRDOFS), ZBLOAD NRDOFS; NRDOFS returns their count. Traced under "CELEMEM" (switch 1: every
// element, with the debug solves that end the run; -NEL: the element number).
void celemem(int NEL, rt::fmat<std::complex<double>> ZALOC, rt::fvec<std::complex<double>> ZBLOC,
             rt::fvec<std::complex<double>> ZASTIF, rt::fvec<std::complex<double>> ZBLOAD, int& NRDOFS);

}  // namespace narvel
