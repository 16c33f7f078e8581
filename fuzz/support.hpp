// Shared set-up of the fuzz targets: one private working directory for the whole run with
// the folders the programs expect, fresh global blocks for every input, and a terminal that
// answers "go" to a bounded number of halts and then reaches its end.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "bostra/menus/run_state/profile.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/window.hpp"
#include "evalexp/blocks.hpp"
#include "evalexp/tables.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/narvel_cards.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace fuzz {

// Makes a private temporary directory the working directory, once per process.
inline void enter_workdir() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "fe2d-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    std::filesystem::current_path(tmpl);
    for (const char* d : {"decks", "DECKS", "data", "files", "print"}) std::filesystem::create_directories(d);
}

inline void write_file(const std::string& path, std::string_view text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The whole of the file at PATH ("" when it cannot be read).
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

enum class Program { bostra, narvel };

// Fresh blocks of the command input, the evaluator and the breakpoint facility, and the
// program's profile and window services.
inline void reset_blocks(Program program) {
    rt::units().close_all();
    test::reset_ffld_blocks();  // bostra's profile and window services, fresh reader blocks
    if (program == Program::narvel) narvel::install_profile();
    evalexp::calc1a = {};
    evalexp::calc1b = {};
    evalexp::evstat = {};
    evalexp::b1 = {};
    evalexp::b2 = {};
    evalexp::b3 = {};
    evalexp::b3a = {};
    evalexp::b4 = {};
    evalexp::b5 = {};
    bostra::reset_run_state();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    narvel::cinout = {};
    ffld::narvel::cdebug = {};
    ffld::narvel::iodati = {};
    ffld::narvel::iodatr = {};
    ffld::narvel::iodatc = {};
}

// Runs BODY, turning a stop of the run into a normal return.
template <class F>
void run(F body) {
    try {
        body();
    } catch (const rt::RunStop&) {
    }
    rt::units().close_all();
}

// Terminal input of N "go" answers.
inline std::string go_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "go\n";
    return s;
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
