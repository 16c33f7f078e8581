// narvel's "files/input" as the start-up reads it: the geometry model (read, echoed and
// checked), the mesh section and the initial mesh, the materials and the order of the initial
// elements. Tables are kept small so that every input runs fast.
#include <array>
#include <complex>

#include "narvel/solve/frsolmod.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/mesh_data/chp2gen.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/listread.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::narvel);
    static bool tables = false;
    if (!tables) {
        rt::TerminalRedirect quiet;
        auto& constraints = narvel::constraint_services();
        constraints.setcnstr = constraints.setcnstrt = constraints.setcnstrq = [] {};
        narvel::const_();  // the quadrature tables of the projections, once
        tables = true;
    }
    narvel::cgeom = {};
    narvel::cgeomr = {};
    narvel::data_structure2D = {};
    narvel::cnsubf = {};
    narvel::chp2gen = {};
    narvel::frsolmod = {};
    narvel::cphysics = {};
    narvel::cwavenum = {};
    narvel::cnelcon = {};
    narvel::comega.OMEGA = 4.0;
    narvel::hp2gen_limits.MAXSLOTS = 400;
    // Dirichlet sides take the data of a plane wave along x.
    narvel::maxwell_services().exactem = [](const std::array<double, 3>& X, const std::array<double, 2>& RT,
                                            std::complex<double>& ZET, std::complex<double>& ZDETDS,
                                            std::complex<double>& ZEX3, std::complex<double>& ZEX4) {
        ZET = std::polar(1.0, 4.0 * X[0]) * RT[1];
        ZDETDS = ZEX3 = ZEX4 = 0.0;
    };
    fuzz::write_file("files/input", fuzz::as_text(data, size));
    rt::TerminalRedirect term(fuzz::go_lines(4));
    fuzz::run([] {
        narvel::opfil();
        narvel::geomdat();
        narvel::hp2gen();
        narvel::physin();
        rt::read_or_stop(narvel::cinout.NIN, "the order flag", narvel::cnelcon.NFLAG);
        const int nrelis = narvel::data_structure2D.NRELIS;
        if (narvel::cnelcon.NFLAG == 1 && nrelis <= narvel::kMaxOrderList) {
            rt::ListIn in(narvel::cinout.NIN);
            for (int i = 1; i <= nrelis; ++i)
                if (!in.get(narvel::cnelcon.NLIST(i))) break;
        }
    });
    narvel::maxwell_services() = {};
    return 0;
}
