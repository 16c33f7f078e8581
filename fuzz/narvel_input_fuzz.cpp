// narvel's "files/input": the geometry model, read, echoed and checked.
#include "narvel/driver/utilities.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/geometry/geometry.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(rt::Program::narvel);
    narvel::cgeom = {};
    narvel::cgeomr = {};
    fuzz::write_file("files/input", fuzz::as_text(data, size));
    rt::TerminalRedirect term(fuzz::go_lines(4));
    fuzz::run([] {
        narvel::opfil();
        narvel::geomdat();
    });
    return 0;
}
