// The EXECUTE dialogue: the input is the cards that follow EXECUTE in a deck on a small mesh.
// The first byte chooses the mesh (the ramp of the end-to-end tests, the same ramp with hanging
// nodes, the shipped example's mesh) and whether TAPE1 and TAPE2 hold a dump of it (written by
// a fresh start in this process, in direct access or as text) for a restart, a conversion or
// the two dumps side by side; the rest is the deck after EXECUTE. The terminal answers a few
// halts and then ends.
//
// So that every input runs in a moment, every step count of the input is cut to at most 2:
// on a card that names MAXTIME, expressions, exponents and decimal points are dropped and
// every run of digits becomes its last digit modulo 3.
#include <cctype>
#include <string>

#include "flow_run.hpp"
#include "support.hpp"

namespace {

using fuzz::flow::reference_dump;
using fuzz::flow::run;

// The deck with every step count cut to at most 2.
std::string few_steps(std::string_view cards) {
    std::string out;
    std::size_t at = 0;
    while (at < cards.size()) {
        std::size_t eol = cards.find('\n', at);
        if (eol == std::string_view::npos) eol = cards.size();
        const std::string line(cards.substr(at, eol - at));
        at = eol + 1;
        std::string upper = line;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find("MAXTIME") == std::string::npos) {
            out += line + '\n';
            continue;
        }
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (upper.compare(k, 7, "MAXTIME") == 0) {
                out += line.substr(k, 7);
                k += 6;
                continue;
            }
            const char c = upper[k];
            if (c == '%' || c == 'E' || c == '.') continue;
            const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
            if (digit && k + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[k + 1]))) continue;
            out += digit ? static_cast<char>('0' + (c - '0') % 3) : line[k];
        }
        out += '\n';
    }
    return out;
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
    const int which = (data[0] & 3) % 3;
    std::filesystem::remove("TAPE1");
    std::filesystem::remove("TAPE2");
    if (data[0] & 4) {
        const bool text = (data[0] & 8) != 0;
        fuzz::write_file("TAPE1", reference_dump(which, text));
        fuzz::write_file("TAPE2", reference_dump(which, text));
    }
    const std::string cards = few_steps(fuzz::as_text(data + 1, size - 1));
    run(fuzz::flow::mesh_deck(which) + "EXECUTE\n" + cards);
    return 0;
}
