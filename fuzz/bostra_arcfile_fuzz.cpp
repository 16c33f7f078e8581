// The point file of the GEOMETRY module's ARC with FILE=: the input is data/pts, which two ARC
// cards read (the second in a turned and shifted frame). A mesh of four elements is then laid
// between the first curve and a straight line, with the curve as boundary 1, handed to the
// data base and refined twice, enriched and unrefined, so that new boundary nodes are placed on
// the recorded spline. Every file must be refused with a message or give a line of nodes the
// session can go on with.
#include "bostra_session.hpp"

namespace {

constexpr std::string_view kArcDeck =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nARC\n"
    "FILE=PTS,IJ=1,1,5,1\n"
    "POINT=2,IJ=1,2,5,2\n0,1,4,1\n"
    "CS,2,3,30,FILE=PTS,IJ=1,4,1,8,GEOPROG=1.5\n"
    "END\nEND\n"
    "ELEMENT\nILOOP=4\nLINEAR,1,1\nEND\n"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=5,1,5,2\nIJ=5,2,1,2\nIJ=1,2,1,1\nEND\n"
    "MESH\nREFINE,GLOBAL\nREFINE,BOUNDARY=1\nENRICH,GLOBAL,ORDER=3\nUNREFINE,GLOBAL\nEND\n"
    "END\nEND\nEND\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::bostra_session({{"config.sys", std::string(fuzz::kSessionConfig)},
                          {"decks/fz.com", std::string(kArcDeck)},
                          {"data/pts", std::string(fuzz::as_text(data, size))}},
                         "fz\n" + fuzz::go_lines(12), 10);
    return 0;
}
