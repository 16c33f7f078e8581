// bostra's reader of an initial mesh: the input is the file data/GRID, loaded with the DATA line
// of a deck. A file that is read whole is then walked as every user of the mesh walks it: the
// active elements in tree order with their rows, neighbours, boundary codes and node points,
// and the solution arrays exchanged and printed. Every file must be refused with a message,
// stop with a PARAMETER message, or give a mesh that these walks can use.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "ffld/reader.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    fuzz::write_file("data/GRID", fuzz::as_text(data, size));
    fuzz::write_file("decks/fz.com", "DATA,GRID\n");
    rt::TerminalRedirect term("FZ\n" + fuzz::go_lines(4));
    fuzz::run([] {
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);  // the project name
        ffld::opfil();
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);  // DATA,GRID
        int ICOLU = 0;
        auto& U = bostra::cuold.UOLD;
        auto& V = bostra::cunew.UNEW;
        bostra::data(U.view(), V.view(), ICOLU);
        if (bostra::cdata.NRELEM < 1) return;
        int NEL = 0;
        rt::Arr1<int, 8> NEIG, IBC;
        rt::Arr2<double, 2, 9> XNOD;
        for (int k = 1; k <= bostra::cdata.NRELEM; ++k) {
            NEL = bostra::nelcon(NEL);
            int row = 0;
            bostra::findno(NEL, row);
            bostra::neigbr(NEL, NEIG);
            bostra::nodcor(NEL, XNOD.view());
            // decod2 stops on a side whose neighbour entry is 0, as the data base does.
            bool numbered = true;
            for (int s = 1; s <= 4; ++s) numbered = numbered && bostra::cneig.NEIG(s, NEL) != 0;
            if (numbered) bostra::decod2(NEL, 4, IBC);
        }
        bostra::transfer(U.view(), V.view());
        bostra::result(U.view(), V.view());
    });
    return 0;
}
