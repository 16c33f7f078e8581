// custom: the menu of the customised problems.
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"

namespace bostra {

namespace {

constexpr int kCustomMenu = 20;

// A card that names a problem: its name in field 1, and nothing more.
std::string problem_more_words(std::string_view, std::string_view EXTRA) {
    return std::string(ffld::taken().word("").trimmed()) + " TAKES NOTHING MORE ON ITS CARD: " + std::string(EXTRA);
}
constexpr ffld::Field kProblemName[] = {{"PROBLEM", ffld::Declared{ffld::ValueKind::word, {}, ffld::Empty::refused, {}, false}}};
constexpr ffld::CardShape kProblemCard{{}, ffld::Option{"", kProblemName}, {}, {}, "PROBLEM", {}, 0, nullptr, problem_more_words};
constexpr ffld::CardShape kCustomCards[] = {ffld::kHelpCard, ffld::kHistoryCard, ffld::CardShape{"END"}, kProblemCard};

// The first customised problem whose name is NAME, or 0. The reader upper-cases every line, so
// a name written in lower case in "config.sys" is compared in upper case.
int find_problem(const rt::Text8& NAME) {
    for (int i = 1; i <= custo.ncust; ++i) {
        rt::Text8 name = custo.name(i);
        ffld::upper(name);
        if (name == NAME) return i;
    }
    return 0;
}

void choose(int i) {
    const int neq = custo.neq(i);
    ceqsys.NREQNS = neq;
    ceqsys.MAXNREQNS = neq;
    csymet.ISYM = custo.isym(i);
    for (int J = 1; J <= neq; ++J)
        for (int K = 1; K <= neq; ++K) ceqsys.icoupl(J, K) = custo.couple(i, J, K);
    cmode.ICUST = 1;
    cmode.IPROB = i;
    cmode.NPROB = 2 + i;
}

// Both modes list the problems.
void list_problems() {
    menu::list({"VALID OPTIONS ARE", " "});
    for (int i = 1; i <= custo.ncust; ++i) ffld::ffldou(0, 5, custo.name(i).str() + "   " + custo.desc(i).str());
    menu::list({" END      RETURN TO MAIN MENU"});
}

}  // namespace

std::span<const ffld::CardShape> custom_cards() { return kCustomCards; }

void custom() {
    menu::log();
    const std::span<const ffld::CardShape> cards = custom_cards();
    for (;;) {
        menu::read(kCustomMenu);
        const ffld::CardShape* card = ffld::which(cards);
        if (const auto c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        // A card of "?", H or END, or a problem's name (the card without a command word, which
        // a word in field 1 does not find). Nothing typed (an input that ended) and an INCLUDE
        // or EVAL card the reader returned (its file could not be read) name no problem.
        if (ffld::blank_card() || (!card && ffld::which(ffld::reader_cards()))) {
            menu::unknown_card();
            list_problems();
            continue;
        }
        if (!card) card = &kProblemCard;
        if (!ffld::take_card(*card)) continue;
        if (card != &kProblemCard) {
            menu::log();
            return;
        }
        if (const int i = find_problem(ffld::taken().word("")); i > 0) {
            choose(i);
            process();
            if (menu::unwinding()) return;
            continue;
        }
        // A name of no problem; from a file it is named with its line.
        menu::unknown_card();
        list_problems();
    }
}

}  // namespace bostra
