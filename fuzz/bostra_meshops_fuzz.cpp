// The MESH level of the GEOMETRY module on a real mesh: the input's first line picks the mesh
// (SQUARE: 2 x 2 elements, ARC: four elements under a curved boundary, RAMP: the shipped flow
// example's 48 elements in two regions with an element set; any other line picks one by its
// bytes), the rest are the MESH level's lines (REFINE, UNREFINE, ENRICH with element numbers,
// GLOBAL, ELSET=, BOUNDARY=, ORDER=, INCREMENT=, PLOT with its labels, COMPONENT=). Every line
// must change the mesh, or be refused with a message, and leave a mesh the next line can use.
#include "bostra_session.hpp"

namespace {

constexpr std::string_view kSquare =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\n"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nBOUNDARY=2\nIJ=3,3,1,3\nIJ=1,3,1,1\nEND\nMESH\n";

constexpr std::string_view kArc =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nARC\nPOINT=5,IJ=1,1,5,1\n0,0,1,-0.2,2,-0.3,3,-0.2,4,0\n"
    "POINT=2,IJ=1,2,5,2\n0,1,4,1\nEND\nEND\n"
    "ELEMENT\nILOOP=4\nLINEAR,1,1\nEND\n"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=5,1,5,2\nIJ=5,2,1,2\nIJ=1,2,1,1\nEND\nMESH\n";

// The flow example's GEOMETRY, with a set of the ramp's elements, up to its MESH.
std::string ramp() {
    std::string deck = fuzz::example_file("bostra-flow/decks/flow.com");
    deck = deck.substr(0, deck.find("EXECUTE\n"));
    const std::size_t at = deck.rfind("END\nEND\n");
    if (at == std::string::npos) std::abort();
    deck.replace(at, 8, "END\nSETS\nELSET=RAMP\nADD,17,LOOP=8,STEP=4\nEND\nMESH\n");
    return "STANDARD\nHEAT\n" + deck.substr(deck.find("GEOMETRY\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::size_t eol = std::min(text.find('\n'), text.size());
    const std::string_view first = text.substr(0, eol);
    unsigned pick = 0;
    if (first == "SQUARE") pick = 0;
    else if (first == "ARC") pick = 1;
    else if (first == "RAMP") pick = 2;
    else
        for (char c : first) pick += static_cast<unsigned char>(c);
    const std::string head = pick % 3 == 0 ? std::string(kSquare) : pick % 3 == 1 ? std::string(kArc) : ramp();
    const std::string lines(text.substr(std::min(eol + 1, text.size())));
    fuzz::bostra_session({{"config.sys", std::string(fuzz::kSessionConfig)},
                          {"decks/fz.com", head + lines + "\nEND\nEND\nEND\nEND\n"}},
                         "fz\n" + fuzz::go_lines(12), 20);
    return 0;
}
