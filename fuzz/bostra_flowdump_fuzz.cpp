// The flow dumps TAPE1 and TAPE2 through EXECUTE's restart paths, in both forms. The first
// byte chooses: bit 0 the text form, bit 1 a patched dump rather than the input itself, bits 2
// and 3 the mesh in the data base (the ramp of the end-to-end tests, the same ramp with
// hanging nodes, the shipped example's mesh), bits 4 and 5 the path: 0 and 3 a restart that
// runs one step (a text dump is first converted to direct access by IUNFOR 1, and the result
// restarts), 1 the conversion into the other form, 2 the two dumps side by side (IUNFOR 4)
// with the input as TAPE2 beside a dump of the mesh as TAPE1.
//
// A patched dump is one that a fresh start on the chosen mesh wrote in this process (two
// steps, in the chosen form), changed by the input as the RECOVER target changes its dumps:
// groups of five bytes, three of an offset and one of a replacing byte (bit 7 of the offset's
// high byte: a whole item at the offset, in the file's form, becomes one of a few telling
// values), and a final shorter group that cuts the file or appends to it.
//
// Every dump must be refused with the data base's files left as they were, or be taken; a
// dump that the run writes after it (the step's TAPE2, the converted TAPE2) must be taken by
// the next restart in its turn.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "flow_run.hpp"
#include "support.hpp"

namespace {

using fuzz::flow::reference_dump;
using fuzz::flow::run;

bool exists(const char* path) { return std::filesystem::exists(path); }

// An item in the file's form at OFFSET: 8 bytes (direct access) or 22 characters (text).
void put_item(std::string& file, std::size_t offset, bool text, double v) {
    if (text) {
        const std::string t = bostra::dump_e22(v);
        if (offset + t.size() <= file.size()) file.replace(offset, t.size(), t);
    } else if (offset + 8 <= file.size()) {
        std::memcpy(file.data() + offset, &v, 8);
    }
}

std::string patched(std::string file, bool text, const std::uint8_t* data, std::size_t size) {
    static constexpr double kValues[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -1.0,
                                         0.0,
                                         1.0e-31,
                                         0.5,
                                         101.0,
                                         8001.0,
                                         7751.0,
                                         16777217.0,
                                         1e300};
    std::size_t i = 1;
    for (; i + 5 <= size; i += 5) {
        const std::size_t off = (data[i] | data[i + 1] << 8 | (data[i + 2] & 0x7F) << 16) % (file.size() + 1);
        if (data[i + 2] & 0x80)
            put_item(file, off, text, kValues[data[i + 3] % std::size(kValues)] * (data[i + 4] & 1 ? -1 : 1));
        else if (off < file.size())
            file[off] = static_cast<char>(data[i + 3]);
    }
    if (i < size) {
        if (data[i] & 1)
            file.append(reinterpret_cast<const char*>(data + i + 1), size - i - 1);
        else
            file.resize(file.size() * data[i] / 256);
    }
    return file;
}

bool refused(const std::string& out) {
    return out.find("FLOW DUMP") != std::string::npos || out.find("THE STORED DATA TOO LARGE") != std::string::npos;
}

// What a run did with the dumps: a refusal leaves both files as they were.
struct FlowdumpFiles {
    std::string tape1 = fuzz::read_file("TAPE1"), tape2 = fuzz::read_file("TAPE2");
    bool tape1_there = exists("TAPE1"), tape2_there = exists("TAPE2");
    void unchanged() const {
        if (exists("TAPE1") != tape1_there || exists("TAPE2") != tape2_there) std::abort();
        if (fuzz::read_file("TAPE1") != tape1 || fuzz::read_file("TAPE2") != tape2) std::abort();
    }
};

// The dump the run just wrote into TAPE2 (form TEXT) is taken by a conversion in its turn.
void written_dump_is_taken(const std::string& mesh, bool text) {
    if (!exists("TAPE2")) return;
    std::filesystem::rename("TAPE2", "TAPE1");
    const std::string out = run(mesh + fuzz::flow::head(text ? 1 : 2, 1) + std::string(fuzz::flow::kStepParameters));
    if (refused(out)) {
        std::fprintf(stderr, "a dump the flow run wrote is refused:\n%s\n", out.c_str());
        std::abort();
    }
}

}  // namespace

// The dumps of the meshes are made before the first input, outside its time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enter_workdir();
    reference_dump(0, 0);  // makes them all
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool text = (data[0] & 1) != 0;
    const int which = ((data[0] >> 2) & 3) % 3;
    const int path = (data[0] >> 4) & 3;
    const std::string mesh = fuzz::flow::mesh_deck(which);
    const std::string input = (data[0] & 2) != 0 ? patched(reference_dump(which, text), text, data, size)
                                                  : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    std::filesystem::remove("TAPE1");
    std::filesystem::remove("TAPE2");
    const std::string params(fuzz::flow::kStepParameters);

    if (path == 1) {
        // The conversion into the other form; the converted dump reads back.
        fuzz::write_file("TAPE1", input);
        const FlowdumpFiles before;
        const std::string out = run(mesh + fuzz::flow::head(text ? 1 : 2, 1) + params);
        if (refused(out)) return before.unchanged(), 0;
        written_dump_is_taken(mesh, !text);
        return 0;
    }
    if (path == 2) {
        // Side by side with a dump of the mesh: the menu once on both, then the end.
        if (text) {
            // The text dump side by side needs TAPE1 in direct access too: the input goes
            // through a conversion first.
            fuzz::write_file("TAPE1", input);
            const std::string out = run(mesh + fuzz::flow::head(1, 1) + params);
            if (refused(out) || !exists("TAPE2")) return 0;
            fuzz::write_file("TAPE1", reference_dump(which, 0));
        } else {
            fuzz::write_file("TAPE1", reference_dump(which, 0));
            fuzz::write_file("TAPE2", input);
        }
        const FlowdumpFiles before;
        const std::string out = run(mesh + fuzz::flow::head(4, 1) + params + "END\nEND\nEND\nEND\n");
        if (refused(out)) before.unchanged();
        return 0;
    }
    // A restart that runs one step; a text dump is converted first.
    fuzz::write_file("TAPE1", input);
    if (text) {
        const FlowdumpFiles before;
        const std::string out = run(mesh + fuzz::flow::head(1, 1) + params);
        if (refused(out)) return before.unchanged(), 0;
        if (!exists("TAPE2")) return 0;
        std::filesystem::rename("TAPE2", "TAPE1");
    }
    const FlowdumpFiles before;
    const std::string out = run(mesh + fuzz::flow::restart(1) + "END\nEND\nEND\n");
    if (refused(out)) return before.unchanged(), 0;
    written_dump_is_taken(mesh, false);
    return 0;
}
