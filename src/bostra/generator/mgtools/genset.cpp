// genset: the SETS level, where element sets and profiles are defined; genprof: a level that
// defines profiles only.
#include <span>
#include <string>
#include <string_view>

#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kSetsMenu = 34;
constexpr int kProfileMenu = 35;
constexpr std::string_view kSetFormat = "*** FORMAT  ADD,I,{LOOP=L},(STEP=S}";
constexpr std::string_view kProfileFormat = "*** FORMAT  ADD,I,SIDE=J,{LOOP=L},(STEP=S}";

// The topics of an addition card's messages, which differ between the two levels.
struct GensetTopics {
    int SIDE_MISSING, SIDE_VALUE, LOOP, STEP, START_MISSING, START_RANGE, ELEMENT;
};
constexpr GensetTopics kGensetTopics{62, 61, 63, 64, 66, 65, 67};
constexpr GensetTopics kGenprofTopics{55, 54, 53, 56, 58, 57, 59};

using ffld::CardShape;
using ffld::Declared;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;

constexpr Declared kAnyInteger{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};
// A set's or profile's name or number; fset and fprof answer a card that holds neither.
constexpr Declared kNameOrNumber{ffld::ValueKind::integer_or_word, {}, ffld::Empty::blank, {}, false};
constexpr Field kSetName[] = {{"ELSET", kNameOrNumber}};
constexpr Field kProfileName[] = {{"PROFILE", kNameOrNumber}};
// ADD,I: the starting element (the level says one that is missing, or outside 0 to NGELEM);
// LOOP=L (0 or less: no element), STEP=S (0 repeats I), SIDE=J (1 to 4 or -4 to -1, which the
// level checks).
constexpr Field kStart[] = {{"I", kAnyInteger}};
constexpr Field kLoop[] = {{"LOOP", kAnyInteger}};
constexpr Field kStep[] = {{"STEP", kAnyInteger}};
constexpr Field kSide[] = {{"SIDE", kAnyInteger}};

constexpr Option loop_option(const GensetTopics& T, std::string_view FORMAT) {
    return Option{"LOOP", kLoop, -1, ffld::Repeat::once, {}, Refusal{"*** NO INDICE AFTER LOOP", T.LOOP, FORMAT}};
}
constexpr Option step_option(const GensetTopics& T, std::string_view FORMAT) {
    return Option{"STEP", kStep, -1, ffld::Repeat::once, {}, Refusal{" S  IS NOT DEFINED AFTER \"STEP\"", T.STEP, FORMAT}};
}
constexpr Option side_option(const GensetTopics& T) {
    return Option{"SIDE", kSide, -1, ffld::Repeat::once, Refusal{"** SIDE OPTION MISSING", T.SIDE_MISSING, kProfileFormat},
                  Refusal{" J  IS NOT DEFINED AFTER \"SIDE\"", T.SIDE_VALUE, kProfileFormat}};
}

// The options in the order the level checks them: in SETS the side first, in the profile level
// the loop.
constexpr Option kSetAddOptions[] = {loop_option(kGensetTopics, kSetFormat), step_option(kGensetTopics, kSetFormat)};
constexpr Option kProfileAddOptions[] = {side_option(kGensetTopics), loop_option(kGensetTopics, kProfileFormat),
                                         step_option(kGensetTopics, kProfileFormat)};
constexpr Option kGenprofAddOptions[] = {loop_option(kGenprofTopics, kProfileFormat), side_option(kGenprofTopics),
                                         step_option(kGenprofTopics, kProfileFormat)};

// The starting element is declared optional so that the level, which checks it after the
// options, says a missing one with the reminders of its mode (in SETS' profile mode both).
constexpr CardShape add_card(std::span<const Option> OPTIONS, const GensetTopics& T, std::string_view FORMAT) {
    return CardShape{"ADD",
                     Option{"", kStart, 0, ffld::Repeat::once, {}, Refusal{"*** STARTING ELEMENT NOT DEFINED ", T.START_MISSING, FORMAT}},
                     OPTIONS,
                     {},
                     {},
                     FORMAT,
                     0,
                     nullptr,
                     nullptr};
}
constexpr CardShape named(std::string_view COMMAND, std::span<const Field> NAME) {
    return CardShape{COMMAND, Option{"", NAME, 0}, {}, {}, {}, {}, 0, nullptr, nullptr};
}
constexpr CardShape kEnd{"END", {}, {}, {}, {}, {}, 0, nullptr, nullptr};

constexpr CardShape kSetModeCards[] = {
    ffld::kHelpCard, ffld::kHistoryCard, kEnd, named("ELSET", kSetName), named("PROFILE", kProfileName),
    add_card(kSetAddOptions, kGensetTopics, kSetFormat),
};
constexpr CardShape kProfileModeCards[] = {
    ffld::kHelpCard, ffld::kHistoryCard, kEnd, named("ELSET", kSetName), named("PROFILE", kProfileName),
    add_card(kProfileAddOptions, kGensetTopics, kProfileFormat),
};
constexpr CardShape kGenprofCards[] = {
    ffld::kHelpCard, ffld::kHistoryCard, kEnd, named("PROFILE", kProfileName),
    add_card(kGenprofAddOptions, kGenprofTopics, kProfileFormat),
};

// The addition card of a level's cards (its last).
const CardShape& addition_card(std::span<const CardShape> CARDS) { return CARDS.back(); }

// The addition card just taken: checked in the level's order (what the declaration leaves to
// the level: the side's value, the starting element, the sequence), then, with ADD, its
// sequence added to the current set or, with PROFILE, to the current profile. Without ADD (a
// typed card of another word, taken as an addition card) it is answered with the format.
// START_HIGH bounds the starting element. False when the card was refused.
bool genset_addition(bool PROFILE, bool GENPROF, int START_HIGH, bool ADD) {
    const GensetTopics& t = GENPROF ? kGenprofTopics : kGensetTopics;
    const std::string_view format = PROFILE ? kProfileFormat : kSetFormat;
    auto refuse = [format](int TOPIC, std::string_view TEXT) {
        menu::refuse(TOPIC, TEXT);
        ffld::ffldou(0, 5, format);
        return false;
    };
    const ffld::Taken& card = ffld::taken();
    int side = 0;
    if (PROFILE) {
        side = card.integer("SIDE");
        // One of the element's four sides; a negative number walks it the other way.
        if (side == 0 || side < -4 || side > 4)
            return refuse(t.SIDE_VALUE, "** SIDE " + card.value("SIDE").written + " IS NOT ONE OF 1 .. 4 OR -4 .. -1");
    }
    const int loop = card.has("LOOP") ? card.integer("LOOP") : 1;
    const int step = card.has("STEP") ? card.integer("STEP") : 1;
    if (!card.given_value("")) {
        menu::refuse(t.START_MISSING, "*** STARTING ELEMENT NOT DEFINED ");
        ffld::ffldou(0, 5, format);
        if (!GENPROF && PROFILE) ffld::ffldou(0, 5, kSetFormat);
        return false;
    }
    const int first = card.integer("");
    if (first < 0 || first > START_HIGH) return refuse(t.START_RANGE, "*** STARTING ELEMENT NON EXISTENT ");
    // The sequence runs one way, so the first element outside 0..NGELEM, if any, follows from
    // its last element (the starting element itself when it lies outside, or the step is 0).
    if (loop > 0) {
        const long long last = first + static_cast<long long>(loop - 1) * step;
        if (last < 0 || last > ccon.NGELEM) {
            long long k = 0;
            if (first <= ccon.NGELEM && step != 0)
                k = step > 0 ? (ccon.NGELEM - first) / step + 1 : first / -static_cast<long long>(step) + 1;
            return refuse(t.ELEMENT, "** ELEMENT " + rt::fmt::I(first + k * step, 3) + " NONEXISTENT");
        }
    }
    // Typed, a card that is no addition has been checked as one and is answered with the format:
    // it adds nothing and is not logged (its replay would be a command the level does not know).
    if (!ADD) {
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

// A card that is none of the level's: from a file it is named with its line; typed, it is taken
// and checked as an addition card, and answered with the format.
void genset_other(std::span<const CardShape> CARDS, bool PROFILE, bool GENPROF, int START_HIGH) {
    if (menu::unknown_card()) return;
    if (ffld::take_card(addition_card(CARDS))) genset_addition(PROFILE, GENPROF, START_HIGH, false);
}

}  // namespace

std::span<const ffld::CardShape> sets_cards(bool PROFILE_MODE) {
    if (PROFILE_MODE) return kProfileModeCards;
    return kSetModeCards;
}
std::span<const ffld::CardShape> profile_cards() { return kGenprofCards; }

void genset() {
    menu::log();
    ffld::iodati.INDENT += 3;
    csetf.ISETC = 0;
    cprofi.IPROFC = 0;
    bool profile_mode = false;
    for (;;) {
        (void)menu::read(kSetsMenu, menu::Numbers::finite);
        const std::span<const CardShape> cards = sets_cards(profile_mode);
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (ffld::blank_card()) continue;
        if (!card) {
            genset_other(cards, profile_mode, false, ccon.NGELEM);
            if (menu::unwinding()) return;
            continue;
        }
        // A card the reader refused (with its place from a script) does nothing.
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            csetf.ISETC = 1;
            return;
        }
        if (ffld::is_command(cards, "ELSET")) {
            int mode = kSetCreate;
            fset(ffld::taken().value(""), mode);
            if (mode == 0) {
                profile_mode = false;
                menu::log();
            }
        } else if (ffld::is_command(cards, "PROFILE")) {
            int mode = kSetCreate;
            fprof(ffld::taken().value(""), mode);
            if (mode == 0) {
                profile_mode = true;
                menu::log();
            }
        } else if (genset_addition(profile_mode, false, ccon.NGELEM, true)) {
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
        const std::span<const CardShape> cards = profile_cards();
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (ffld::blank_card()) continue;
        if (card && !ffld::take_card(*card)) continue;
        if (card && ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            cprofi.IPROFC = 0;
            return;
        }
        if (card && ffld::is_command(cards, "PROFILE")) {
            int mode = kSetCreate;
            fprof(ffld::taken().value(""), mode);
            if (mode == 0) menu::log();
        } else if (cprofi.IPROFC == 0) {
            menu::refuse(52, "** NO PROFILE NAME DEFINED");
            ffld::ffldou(0, 5, "** FORMAT PROFILE=PROFILE-NAME");
        } else if (!card) {
            genset_other(cards, true, true, cdata.NRELEM);
        } else if (genset_addition(true, true, cdata.NRELEM, true)) {
            menu::log();
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
