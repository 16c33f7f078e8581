// bostra's unit table (unitno) and the opening of a project's files (opfil).
#include "ffld/units.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

void unitno() {
    cinout = Cinout{};
    cdecks = Cdecks{};
}

std::string name_fault(std::string_view NAME) {
    if (NAME.empty()) return "NOTHING IS LEFT OF THE NAME";
    for (char c : NAME) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) return "A NAME MAY NOT HOLD CONTROL CHARACTERS";
    }
    if (NAME.find(' ') != std::string_view::npos) return "A NAME MAY NOT HOLD BLANKS";
    return folder_fault(NAME);
}

std::string folder_fault(std::string_view NAME) {
    if (NAME.find('/') != std::string_view::npos || NAME.find('\\') != std::string_view::npos ||
        NAME.find("..") != std::string_view::npos)
        return std::string(kOutsideFolder);
    return {};
}

std::string shown_name(std::string_view NAME) {
    std::string s;
    for (char c : NAME) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20) {
            s += '^';
            s += static_cast<char>('@' + b);
        } else if (b == 0x7f) {
            s += "^?";
        } else {
            s += c;
        }
    }
    return s;
}

namespace {

void build_names(const std::string& name) {
    cflnam.NAME(1) = "decks/" + name + ".com";
    cflnam.NAME(2) = "decks/" + name + ".err";
    cflnam.NAME(3).clear();
    cflnam.NAME(4) = "data/" + name + ".sav";
    cflnam.NAME(5) = "decks/" + name + ".out";
}

// The project's name (project_card()).
constexpr Field kProjectName[] = {{"PROJECT", Declared{ValueKind::word, {}, Empty::blank, {}, false}}};
constexpr CardShape kProjectCard{{}, Option{"", kProjectName, 0}, {}, {}, "PROJECT"};

// Takes the current card against kProjectCard; false after its refusal.
bool project_card_taken() { return take_card(kProjectCard); }

// The project answer of the current card (taken): FROM_DECK when it is a word, NAME the project
// name (lower case, without a trailing ".com"). Returns the name's fault, empty when usable.
std::string project_answer(std::string& name, bool& from_deck) {
    const Value& answer = taken().value("");
    // A word of blanks ("   ") stands in field 1 but holds nothing: it names no file.
    from_deck = (answer.GIVEN && !answer.NUMBER) || (answer.FIELD != 0 && !answer.GIVEN);
    name = "deck";
    if (!from_deck) return {};
    name = std::string(answer.word.trimmed());
    // A word longer than 8 characters is kept whole in the title block.
    if (ctitle.LTITLE > 8 && ctitle.TITLE.sub(1, 8) == answer.word.view()) name = std::string(ctitle.TITLE.trimmed());
    lower(name);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".com") == 0) name.resize(name.size() - 4);
    return name_fault(name);
}


// A folder the project's files lie in; a missing one ends the run.
void need_folder(const char* folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return;
    rt::fail_run(std::string(" *** THE FOLDER ") + folder +
                 "/ IS MISSING: THE PROGRAM NEEDS THE FOLDERS decks/, DECKS/ AND data/ IN ITS WORKING DIRECTORY");
}

// Opens one of the project's files; a failing open ends the run with a message.
void must_open(int unit, const rt::OpenSpec& spec) {
    std::string err;
    if (!rt::units().open(unit, spec, &err)) rt::fail_run(" *** UNABLE TO OPEN FILE " + err);
}

// The lines of the text file on UNIT that are left to read and hold a card (not blanks, not a
// comment line): reads them, and gives the first and last line's number (0 when none is left).
void lines_left(int UNIT, long& FIRST, long& LAST) {
    FIRST = LAST = 0;
    if (!rt::units().is_open(UNIT)) return;
    for (std::string line;;) {
        const rt::IoStat s = rt::units().read_line(UNIT, line);
        if (s == rt::IoStat::eof || s == rt::IoStat::error) return;
        const std::size_t k = line.find_first_not_of(" \t");
        // A refused line (a control character) held something.
        const bool card = s == rt::IoStat::refused || (k != std::string::npos && line[0] != '#' && line[0] != '$');
        if (!card) continue;
        LAST = rt::units().lines_read(UNIT);
        if (FIRST == 0) FIRST = LAST;
    }
}

// DATABASE leaves the file it was read from, and the deck when that was an include file, for
// the project NAME: the lines of each left unread are named (a deck that goes on after the
// project's name loses its cards, its SAVE say), and the run will end with status 1. Each file
// is read to its end (the deck stays open there, for a reader's '@'); the include file is closed.
void leave_files(const std::string& NAME) {
    std::vector<std::string> lost;
    auto leave = [&](int UNIT) {
        if (!rt::units().is_open(UNIT)) return;
        const std::string path = rt::units().path(UNIT);
        long first = 0, last = 0;
        lines_left(UNIT, first, last);
        if (UNIT == cinout.IINC) rt::units().close(UNIT);
        if (first == 0) return;
        lost.push_back("** DATABASE LEAVES " + path + " FOR THE PROJECT " + NAME + ": ITS " +
                       (first == last ? "LINE " + std::to_string(first) + " IS"
                                      : "LINES " + std::to_string(first) + " TO " + std::to_string(last) + " ARE") +
                       " NOT READ");
    };
    if (cinout.IN == cinout.IINC) leave(cinout.IINC);
    leave(kDeckUnit);
    if (lost.empty()) return;
    rt::note_failure();
    ffldou_at(22, lost[0], lost.size() > 1 ? lost[1] : std::string(), {});
}

}  // namespace

void refuse_project_name(std::string_view NAME, std::string_view FAULT, std::string_view PLACE) {
    std::string name(NAME);
    lower(name);
    const std::string message = "** PROJECT NAME '" + shown_name(name) + "' REFUSED: " + std::string(FAULT);
    if (PLACE.empty()) {
        ffldou(22, 2, message);
        return;
    }
    rt::note_failure();
    ffldou_unhalted(22, message);
    rt::term_write(PLACE);
}

const CardShape& project_card() { return kProjectCard; }

bool project_answer_ok() {
    // A card that holds more than the name was refused, with its message.
    if (!project_card_taken()) return false;
    std::string name;
    bool from_deck = false;
    const std::string fault = project_answer(name, from_deck);
    if (fault.empty()) return true;
    refuse_project_name(name, fault, script_card_place());
    return false;
}

void opfil() {
    iodati.MAXFLD = 128;
    std::string name = "deck";
    bool from_deck = false;
    if (!project_card_taken()) {
        // Refused (said): the default project.
    } else if (const std::string fault = project_answer(name, from_deck); !fault.empty()) {
        refuse_project_name(name, fault, {});
        name = "deck";
        from_deck = false;
    }
    leave_files(name);
    cpname.PNAME = name;
    build_names(name);
    need_folder("decks");
    need_folder("data");

    const std::string deck(cflnam.NAME(1).trimmed());
    const bool read_before = std::find(cdecks.READ.begin(), cdecks.READ.end(), deck) != cdecks.READ.end();
    if (!from_deck) {
        cinout.IN = cinout.ITERM;
    } else if (read_before && cinout.IN != cinout.ITERM) {
        // Asked for by a command that was itself read from a file: reading the deck again would
        // bring the run back to this command for ever.
        cinout.IN = cinout.ITERM;
        ffldou(22, 2, "** THE DECK " + deck + " WAS READ ALREADY IN THIS RUN: COMMANDS NOW COME FROM THE TERMINAL");
    } else {
        // The deck is only read: a missing one is created empty (its reader meets its end at
        // once), but it is never opened for writing. A missing deck is named, since a misspelt
        // project leaves the run at the terminal.
        std::error_code ec;
        if (!std::filesystem::exists(deck, ec))
            rt::term_write(" ** THE DECK " + deck + " DOES NOT EXIST: THE COMMANDS COME FROM THE TERMINAL");
        std::string err;
        if (rt::units().open(kDeckUnit,
                             rt::OpenSpec{deck, rt::Form::formatted, rt::Access::sequential, rt::Status::unknown,
                                          rt::Action::read},
                             &err)) {
            cinout.IN = kDeckUnit;
            if (!read_before) cdecks.READ.push_back(deck);
        } else {
            cinout.IN = cinout.ITERM;
            file_failed(22, "** UNKNOWN DECK NAME ** (" + err + ")");
            ffldou(0, 5, "** DEFAULT NAME TAKEN    DECK.COM");
            build_names(name);
        }
    }

    using rt::Access;
    using rt::Form;
    using rt::OpenSpec;
    using rt::Status;
    must_open(cinout.ILOG, OpenSpec{std::string(cflnam.NAME(5).trimmed())});
    must_open(cinout.IREPLAY,
              OpenSpec{"for50", Form::unformatted, Access::direct, Status::unknown, rt::Action::readwrite, 256});
    must_open(cinout.IERRL, OpenSpec{std::string(cflnam.NAME(2).trimmed())});
    must_open(cinout.ISCR40, OpenSpec{"", Form::formatted, Access::sequential, Status::scratch});
    must_open(cinout.ISCR80,
              OpenSpec{"", Form::unformatted, Access::direct, Status::scratch, rt::Action::readwrite, 20000});
    must_open(kScratch15, OpenSpec{"", Form::formatted, Access::sequential, Status::scratch});
    must_open(cinout.ISCR66,
              OpenSpec{"", Form::unformatted, Access::direct, Status::scratch, rt::Action::readwrite, 600});
    must_open(kFrontUnit, OpenSpec{"data/front", Form::unformatted});
}

}  // namespace ffld
