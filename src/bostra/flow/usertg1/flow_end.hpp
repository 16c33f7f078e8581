// The end of a flow run: what it leaves, the state in memory and the flow dumps it wrote,
// judged once at whatever end the program run takes (the last step and END or QUIT, ADAPTH, a
// stored mesh, a conversion, a stop on an error). The flow driver notes every state it makes
// or reads and every dump it writes; rt::end_run asks flow_end_judge (installed at start-up by
// install_flow_end) at every end of the run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

// The vertices of the active elements whose state holds a pressure or a density below the
// floor that convert raises a pressure to: their count and the worst of them (the lowest
// density where a density is no gas, else the lowest pressure), with its node and place.
struct NegativeStates {
    int count = 0;
    int node = 0;
    bool density = false;
    double value = 0;
    double X = 0, Y = 0;
};

// What UNEW holds at the vertices of the active elements.
NegativeStates negative_states(rt::fmat<const double> UNEW);

// Whether NODE is a vertex of the active element NEL (not a node inside one of its sides).
bool flow_vertex(int node, int NEL);

// Where the state in memory comes from: made by this run (the initial state, a step) or read
// from a dump and not stepped since (a conversion, two dumps side by side, a restart before its
// first step).
enum class FlowSource { none, made, read };

// A flow dump this run wrote, and what the new solution it holds holds.
struct FlowDumpRecord {
    bool written = false;
    bool copy = false;  // a conversion's copy of the dump it read
    int order = 0;      // its place among the dumps the program run wrote (1, 2, ...)
    NegativeStates bad;
};

// The flow run's record of what it leaves, kept for the whole program run (a second EXECUTE
// adds to it).
struct Cflowend {
    bool RAN = false;  // a flow run began
    FlowSource SOURCE = FlowSource::none;
    std::string READ_FROM;  // the dump the state was read from (SOURCE read)
    NegativeStates STATE;   // what the state in memory holds, as last noted
    std::string HELD_BY;    // the dump this run wrote that holds that state (empty: none)
    int STEPS = 0;          // the steps of the run
    int CLIPPED = 0;        // those in which convert raised a negative pressure to its floor
    int LAST_CLIPPED = 0;   // the last of them, by its number among the run's steps
    double LAST_CLIPPED_TIME = 0;
    bool STATE_CLIPPED = false;  // the state in memory is that of a step that was clipped
    std::array<FlowDumpRecord, 2> DUMPS;  // TAPE1 and TAPE2
    int WRITES = 0;                       // the dumps written in the program run
    bool JUDGED = false;
    bool SOUND = true;
};
inline Cflowend cflowend;

// A flow run begins: what it leaves is judged at the end of the program run.
void flow_end_begin();

// The state in memory is new (UNEW its new solution), from SOURCE (FROM the dump it was read
// from; FlowSource::none keeps the source it had: a refinement or an adaptation of the state).
void flow_end_state(rt::fmat<const double> UNEW, FlowSource SOURCE, std::string_view FROM = {});

// A step ended with UNEW its new state, at time TIME; CLIPS the pressures convert raised to its
// floor in it.
void flow_end_step(rt::fmat<const double> UNEW, long CLIPS, double TIME);

// The state in memory (as last noted) was written into the dump NAME ("TAPE1" or "TAPE2");
// COPY for a conversion's copy of the dump it read.
void flow_end_dump(std::string_view NAME, bool COPY = false);

// The line with which a breakdown names what the dumps written after the first SINCE dumps of
// the program run (those of the EXECUTE that broke down: SINCE is cflowend.WRITES at its start)
// hold, from the same records the judgement reads: the one that holds the latest state
// without a negative pressure or density (" ** TAPE2 HOLDS THE LAST SOUND STATE **"), or that
// none does, or that none was written.
std::string flow_end_kept(int SINCE);

// The judgement: writes what the run leaves that is no result, or that it met (steps clipped
// by convert, a dump read that holds a negative state), and returns false when the run must end
// with status 1: the state in memory or a dump this run wrote (not a conversion's copy) holds a
// negative pressure or density, the state made by this run, or the last step was clipped. The
// lines of an unsound end go into the error listing too. Asked again, it answers as before.
bool flow_end_judge();

// Installs flow_end_judge as the judgement of the end of the run.
void install_flow_end();

}  // namespace bostra
