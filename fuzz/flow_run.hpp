// Shared by the fuzz targets of the flow run: whole bostra runs of the customised flow problem
// in this process, on one of three small meshes built by GEOMETRY (and MESH) in the deck, with
// the flow state of the previous run cleared first.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/menus/main/main_menu.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "support.hpp"

namespace fuzz::flow {

constexpr std::string_view kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// The ramp of the end-to-end tests: 4 x 2 squares before the corner, 4 x 2 after it.
constexpr std::string_view kRamp =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nPOINT=4,IJ=1,1,5,3,REGION=2\n"
    "2,0,4,0.5,4,1,2,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nEND\n"
    "BOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,5,1\nREGION=2\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,3\nIJ=1,3,5,3\n"
    "REGION=1\nIJ=1,3,5,3\nIJ=1,1,1,3\nEND\n";

// The shipped example's ramp: 4 x 4 squares, then 8 x 4 elements up the 10 degree ramp.
constexpr std::string_view kExample =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\n0,0,1,0,1,1,0,1\nPOINT=4,IJ=1,1,9,5,REGION=2\n"
    "1,0,3,0.35265396,3,1,1,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=4\nLINEAR,1,1,REGION=1\nILOOP=8\n"
    "LINEAR,1,1,REGION=2\nEND\nBOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,5,1\nBOUNDARY=3\nREGION=2\nIJ=1,1,9,1\n"
    "BOUNDARY=1\n"
    "IJ=9,1,9,5\nIJ=1,5,9,5\nREGION=1\nIJ=1,5,5,5\nIJ=1,1,1,5\nEND\n";

// The deck that leaves the module menu with mesh WHICH in the data base: 0 the ramp, 1 the
// ramp with two elements refined (hanging nodes inside, on the wall and next to the corner),
// 2 the example's mesh.
inline std::string mesh_deck(int WHICH) {
    switch (WHICH % 3) {
        case 1: return std::string(kRamp) + "MESH\nREFINE,6\nREFINE,4\nEND\nEND\n";
        case 2: return std::string(kExample) + "END\n";
        default: return std::string(kRamp) + "END\n";
    }
}

// The dialogue up to IANS.
inline std::string head(int IUNFOR, int IANS) {
    return "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) +
           "\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=" +
           std::to_string(IANS) + "\n";
}

constexpr std::string_view kStepParameters =
    "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\n";

inline std::string loop(int MAXTIME) {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\n";
}

// A fresh start of MAXTIME steps that returns to the module menu.
inline std::string fresh(int IUNFOR, int MAXTIME) {
    return head(IUNFOR, 0) + "INIREF=0\n" + std::string(kStepParameters) + "END\n" + loop(MAXTIME) + "END\nMAXTIME=0\n";
}

// A restart from TAPE1 that runs MAXTIME steps.
inline std::string restart(int MAXTIME) {
    return head(0, 1) + std::string(kStepParameters) + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=0\n" + loop(MAXTIME) +
           "END\nMAXTIME=0\n";
}

// One whole run of bostra on project "fz" with DECK; the terminal answers the project prompt,
// then TYPED, then a few "go" lines, then ends. Returns what the run wrote on the terminal.
inline std::string run(const std::string& deck, const std::string& typed = "") {
    fuzz::reset_blocks(fuzz::Program::bostra);  // every block of bostra's registry too
    fuzz::write_file("config.sys", kConfig);
    fuzz::write_file("decks/fz.com", deck);
    rt::TerminalRedirect term("FZ\n" + typed + fuzz::go_lines(4));
    fuzz::run([] { bostra::main_program(); });
    return term.output();
}

// The dumps (TAPE1) of two fresh steps on each mesh, direct access and text: dump(mesh, text),
// made by the first call in the process.
inline const std::string& reference_dump(int mesh, int text) {
    static std::string dump[3][2];
    static bool made = false;
    if (!made) {
        for (int m = 0; m < 3; ++m)
            for (int t = 0; t < 2; ++t) {
                std::filesystem::remove("TAPE1");
                run(mesh_deck(m) + fresh(t, 2) + "END\nEND\nEND\n");
                dump[m][t] = read_file("TAPE1");
                if (dump[m][t].empty()) std::abort();
            }
        made = true;
    }
    return dump[mesh][text];
}

}  // namespace fuzz::flow
