// Service routines of the mesh data base outside refinement: the exchange of the two solution
// arrays, the print-out of the whole data base into the error listing, and the reader of an
// initial mesh from a text file.
//
// The solution arrays are passed as views whose leading dimension is the data base's ICOLU.
#pragma once


#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "ffld/cards.hpp"
#include "runtime/farray.hpp"
#include "runtime/listread.hpp"

namespace bostra {

// Exchanges A and B on every degree-of-freedom location of every node of the active elements,
// components 1 to NREQNS; each node once.
void transfer(rt::fmat<double> A, rt::fmat<double> B);

// Prints the whole data base into the error listing.
void result(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Prints the element vectors of the old solution of every active element into the error
// listing, and those of the new solution too when the node routines fill both arrays.
void wrtsol(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The card data() takes: DATA,NAME (no command of any level leads to data(); its callers hand
// it the card).
const ffld::CardShape& data_card();

// Loads an initial mesh from the file data/NAME of the current card (DATA,NAME, data_card()). The whole file is
// read before anything is cleared: an unreadable, short or malformed file is reported and the
// mesh stays as it was. ICOLU becomes 8000, and so does the global ICOLU.
void data(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& ICOLU);

// The contents of an initial-mesh file: the equation system, then the initial elements with
// their nicknames and neighbours, then the node coordinates.
struct GridFile {
    int NREQNS = 0;
    int MAXNREQNS = 0;
    int ISYM = 0;
    rt::Arr2<int, kMaxEquations, kMaxEquations> icoupl;
    int nrelin = 0;
    int NRNODE = 0;
    rt::Arr2<int, 9, kMaxIel> nick;
    rt::Arr2<int, 4, kMaxIel> NEIG;
    rt::Arr2<double, 2, kMaxNodes> XNODE;
};

// Reads the initial-mesh file open on the include unit into G. More than 500 initial elements
// or 7999 nodes stop the run ("PARAMETER ... TOO SMALL!", status 1); any other fault of the
// file is reported naming it, and the result is false.
bool readdat(GridFile& G);

// Clears the nicknames, the neighbours, the tree, the node coordinates and both solutions.
void initilz(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Mesh files are read in staged records: each record is one read (it may
// spread over several lines; the rest of its last line is skipped), and a fault is reported as
// a kind-2 message naming the file, WHAT was read and why, after which the reader gives up.
bool mesh_file_refuse(int unit, const std::string& what, const rt::ReadResult& r);
bool mesh_file_refuse(int unit, const std::string& what, const std::string& detail);

// One record of N values into V(1), V(STRIDE + 1), ...; false after the message.
template <class T>
bool mesh_file_record(int unit, const std::string& what, T* v, int n, int stride = 1) {
    rt::ListIn in(unit);
    for (int i = 0; i < n; ++i) {
        const rt::ReadResult r = in.get(v[static_cast<long>(i) * stride]);
        if (!r) return mesh_file_refuse(unit, what, r);
    }
    return true;
}

// One record of mixed values, read in order; false after the message.
template <class... T>
bool mesh_file_values(int unit, const std::string& what, T&... v) {
    rt::ListIn in(unit);
    rt::ReadResult r;
    ((r ? (r = in.get(v), 0) : 0), ...);
    return r ? true : mesh_file_refuse(unit, what, r);
}

// A placeholder: reports that it is not available and stops the run.
[[noreturn]] void nelbac(int NEL);

}  // namespace bostra
