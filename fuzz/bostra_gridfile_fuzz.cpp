// The GEOMETRY module's grid file reader: the input is the file data/grid, read by a FILE=
// line of the GEOMETRY level, whose END then writes the mesh to output.grid. A file that is
// read whole is walked as the users of the mesh walk it: the active elements in tree order with
// their rows, neighbours and node points. Every file must be refused with a message, leaving
// the data base as it was, or give a mesh these walks can use.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "ffld/reader.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    bostra::csetgeom = {};
    fuzz::write_file("data/grid", fuzz::as_text(data, size));
    fuzz::write_file("decks/fz.com", "FILE=GRID\nEND\n");
    rt::TerminalRedirect term("FZ\n" + fuzz::go_lines(4));
    fuzz::run([] {
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);  // the project name
        ffld::opfil();
        int IFIRST = 0;
        bostra::setgeom(IFIRST);
        if (bostra::csetgeom.igrid != 1 || bostra::cdata.NRELEM < 1) return;
        int NEL = 0;
        rt::Arr1<int, 8> NEIG;
        rt::Arr2<double, 2, 9> XNOD;
        for (int k = 1; k <= bostra::cdata.NRELEM; ++k) {
            NEL = bostra::nelcon(NEL);
            int row = 0;
            bostra::findno(NEL, row);
            bostra::neigbr(NEL, NEIG);
            bostra::nodcor(NEL, XNOD.view());
        }
    });
    return 0;
}
