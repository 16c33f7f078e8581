// Test support: a card taken against a declaration, as a level takes the card that draws a plot
// (or names a set, a profile, a region) before the routine under test reads its values from
// ffld::taken(). The card's first word is its command unless it is one of the options (then the
// card is a card of options, as a plot's own line is), and the options are GROUP; OWN declares
// the command's own values (REGION,WING), if any. Returns whether the reader took the card (a
// refusal is said as the level would say it); the shape lives until the next card is taken here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "support/project.hpp"

namespace test {

// A name or a number, which may be left off (SET,LEFT; REGION,7.9; PROFILE): the command's own
// value of a card that names a set, a profile or a region (OWN of take_declared), or an
// option's (SET=, ELSET=, PROFILE=).
inline constexpr ffld::Field kNameOrNumber[] = {
    {"NAME", ffld::Declared{ffld::ValueKind::integer_or_word, {}, ffld::Empty::blank, {}, false}}};
inline constexpr ffld::Option kOwnName{"", kNameOrNumber, 0};

struct DeclaredCard {
    std::string command;
    ffld::CardShape shape;
};
inline DeclaredCard declared_card;

// Takes the current card (made by parse_card, perhaps changed by hand since) as take_declared does.
inline bool take_current(std::span<const ffld::Option> GROUP, ffld::Option OWN = {}) {
    DeclaredCard& d = declared_card;
    d.command.clear();
    if (ffld::iodati.NFIELD >= 1 && ffld::iodati.ITYPE(1) == ffld::kWord) {
        const std::string first(ffld::iodatc.WORD(1).trimmed());
        bool option = false;
        for (const ffld::Option& o : GROUP) option = option || o.WORD == first;
        if (!option) d.command = first;
    }
    d.shape = ffld::CardShape{};
    d.shape.COMMAND = d.command;
    d.shape.OWN = OWN;
    d.shape.OPTIONS = GROUP;
    d.shape.NAME = "THE TEST'S CARD";
    return ffld::take_card(d.shape);
}

inline bool take_declared(const std::string& LINE, std::span<const ffld::Option> GROUP, ffld::Option OWN = {}) {
    parse_card(LINE);
    return take_current(GROUP, OWN);
}

// The options that name a set or a profile: SET=, ELSET=, PROFILE= (a name or a number, which
// may be left off).
inline constexpr ffld::Option kNamingOptions[] = {
    {"SET", kNameOrNumber, 0}, {"ELSET", kNameOrNumber, 0}, {"PROFILE", kNameOrNumber, 0}};

}  // namespace test
