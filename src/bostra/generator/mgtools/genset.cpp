// genset: the SETS level, where element sets and profiles are defined; genprof: a level that
// defines profiles only.
#include <string>

#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kSetsMenu = 34;
constexpr int kProfileMenu = 35;
constexpr std::string_view kSetFormat = "*** FORMAT  ADD,I,{LOOP=L},(STEP=S}";
constexpr std::string_view kProfileFormat = "*** FORMAT  ADD,I,SIDE=J,{LOOP=L},(STEP=S}";
// The words of the levels' cards.
constexpr menu::Word kSetsWords[] = {
    {"ELSET", menu::Takes::word}, {"PROFILE", menu::Takes::word}, {"ADD"}, {"SIDE"}, {"LOOP"}, {"STEP"}};

// The topics of an addition card's messages, which differ between the two levels.
struct GensetTopics {
    int SIDE_MISSING, SIDE_VALUE, LOOP, STEP, START_MISSING, START_RANGE, ELEMENT;
};
constexpr GensetTopics kGensetTopics{62, 61, 63, 64, 66, 65, 67};
constexpr GensetTopics kGenprofTopics{55, 54, 53, 56, 58, 57, 59};

// The option KEY of the card: 0 when absent (or only the value of another name), else the field
// after it.
int genset_option(std::string_view KEY) { return menu::keyword(KEY); }

// An addition card ADD,I,{SIDE=J},{LOOP=L},{STEP=S}: checked in the level's order, then (for
// field 1 ADD) its sequence added to the current set or, with PROFILE, to the current profile.
// START_HIGH bounds the starting element. False when the card was refused.
bool genset_addition(bool PROFILE, bool GENPROF, int START_HIGH) {
    const GensetTopics& t = GENPROF ? kGenprofTopics : kGensetTopics;
    const std::string_view format = PROFILE ? kProfileFormat : kSetFormat;
    auto refuse = [format](int TOPIC, std::string_view TEXT) {
        menu::refuse(TOPIC, TEXT);
        ffld::ffldou(0, 5, format);
        return false;
    };
    // A card of a file that is no addition is named with its line, and nothing else is done.
    if (!menu::field1("ADD") && menu::unknown_card()) return false;
    int side = 0, loop = 1, step = 1;
    auto read_side = [&]() {
        const int at = genset_option("SIDE");
        if (at == 0) return refuse(t.SIDE_MISSING, "** SIDE OPTION MISSING");
        if (!frame::number(at)) return refuse(t.SIDE_VALUE, " J  IS NOT DEFINED AFTER \"SIDE\"");
        side = menu::int_value(at);
        // One of the element's four sides; a negative number walks it the other way.
        if (side == 0 || side < -4 || side > 4)
            return refuse(t.SIDE_VALUE, "** SIDE " + menu::number_text(at) + " IS NOT ONE OF 1 .. 4 OR -4 .. -1");
        return true;
    };
    auto read_loop = [&]() {
        const int at = genset_option("LOOP");
        if (at == 0) return true;
        if (!frame::number(at)) return refuse(t.LOOP, "*** NO INDICE AFTER LOOP");
        loop = menu::int_value(at);
        return true;
    };
    if (GENPROF) {
        if (!read_loop() || !read_side()) return false;
    } else if ((PROFILE && !read_side()) || !read_loop()) {
        return false;
    }
    const int step_at = genset_option("STEP");
    if (step_at != 0) {
        if (!frame::number(step_at)) return refuse(t.STEP, " S  IS NOT DEFINED AFTER \"STEP\"");
        step = menu::int_value(step_at);
    }
    if (!frame::number(2)) {
        menu::refuse(t.START_MISSING, "*** STARTING ELEMENT NOT DEFINED ");
        ffld::ffldou(0, 5, format);
        if (!GENPROF && PROFILE) ffld::ffldou(0, 5, kSetFormat);
        return false;
    }
    const int first = menu::int_value(2);
    if (first < 0 || first > START_HIGH) return refuse(t.START_RANGE, "*** STARTING ELEMENT NON EXISTENT ");
    // The sequence runs one way, so the first element outside 0..NGELEM, if any, follows from
    // its last element.
    if (loop > 0) {
        const long long last = first + static_cast<long long>(loop - 1) * step;
        if (last < 0 || last > ccon.NGELEM) {
            const long long k = step > 0 ? (ccon.NGELEM - first) / step + 1 : first / -static_cast<long long>(step) + 1;
            return refuse(t.ELEMENT, "** ELEMENT " + rt::fmt::I(first + k * step, 3) + " NONEXISTENT");
        }
    }
    // Typed, a card that is no addition has been checked as one and is answered with the format:
    // it adds nothing and is not logged (its replay would be a command the level does not know).
    if (!menu::field1("ADD")) {
        ffld::ffldou(0, 5, format);
        return false;
    }
    // The whole sequence goes in, or nothing when the store has no room for it.
    const bool chain = PROFILE ? cprofi.IPROFC >= 1 && cprofi.IPROFC <= kMaxProfiles && cprofi.IPHEAD(cprofi.IPROFC) != 0
                               : csetf.ISETC >= 1 && csetf.ISETC <= kMaxSets && csetf.ISHEAD(csetf.ISETC) != 0;
    if (!chain) return true;  // nothing to add to
    if (loop > 0 && !(PROFILE ? profile_room(loop) : set_room(loop))) {
        const int entries = PROFILE ? kMaxProfileEntries : kMaxSetEntries;
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(entries, 5) + " ENTRIES IN ALL " +
                               std::string(PROFILE ? "PROFILE" : "SET") + "S ***");
        return false;
    }
    for (int k = 0; k < loop; ++k) {
        const int nel = first + k * step;
        if (PROFILE)
            addprof(nel, side);
        else
            addset(nel);
    }
    return true;
}

}  // namespace

void genset() {
    menu::log();
    ffld::iodati.INDENT += 3;
    csetf.ISETC = 0;
    cprofi.IPROFC = 0;
    bool profile_mode = false;
    for (;;) {
        (void)menu::read(kSetsMenu, menu::Numbers::finite);
        menu::level_words(kSetsWords);
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            csetf.ISETC = 1;
            return;
        }
        const auto common = menu::help_or_history();
        if (common == menu::Common::replay) return;
        if (common == menu::Common::answered) continue;
        if (ffld::iodati.NFIELD == 0) continue;
        if (const int at = genset_option("ELSET"); at != 0) {
            int mode = 0;
            fset(at, mode);
            if (mode == 0) {
                profile_mode = false;
                menu::log();
            }
        } else if (const int pat = genset_option("PROFILE"); pat != 0) {
            int mode = 0;
            fprof(pat, mode);
            if (mode == 0) {
                profile_mode = true;
                menu::log();
            }
        } else if (genset_addition(profile_mode, false, ccon.NGELEM)) {
            menu::log();
        }
        if (menu::unwinding()) return;
    }
}

void genprof() {
    menu::log();
    ffld::iodati.INDENT += 3;
    cprofi.IPROFC = 0;
    for (;;) {
        (void)menu::read(kProfileMenu, menu::Numbers::finite);
        menu::level_words(kSetsWords);
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            cprofi.IPROFC = 0;
            return;
        }
        const auto common = menu::help_or_history();
        if (common == menu::Common::replay) return;
        if (common == menu::Common::answered) continue;
        if (ffld::iodati.NFIELD == 0) continue;
        if (const int at = genset_option("PROFILE"); at != 0) {
            int mode = 0;
            fprof(at, mode);
            if (mode == 0) menu::log();
        } else if (cprofi.IPROFC == 0) {
            menu::refuse(52, "** NO PROFILE NAME DEFINED");
            ffld::ffldou(0, 5, "** FORMAT PROFILE=PROFILE-NAME");
        } else if (genset_addition(true, true, cdata.NRELEM)) {
            menu::log();
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
