// narvel's card reader (ffldin_narvel), the opening of "files/debug" and the field queries.
#include "narvel/blocks/reader.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

void initffld() {
    cdebug = ffld::narvel::Cdebug{};
    // The script is only read: a missing one is an error, never created empty.
    std::string err;
    if (!rt::units().open(kDebugUnit, rt::OpenSpec{"files/debug", rt::Form::formatted, rt::Access::sequential,
                                                   rt::Status::old, rt::Action::read},
                          &err))
        rt::fail_run(" *** UNABLE TO OPEN FILE " + err);
}

namespace {

const char* field_message(int code) {
    switch (code) {
        case ffld::kFieldExtraPoint: return "ffldin:  EXTRA DECIMAL POINT IN FIELD ";
        case ffld::kFieldPointInExponent: return "ffldin:  DECIMAL POINT IN EXPONENT IN FIELD ";
        case ffld::kFieldDoubleE: return "ffldin:  DOUBLE OCCURANCE OF E IN NUMERIC FIELD";
        case ffld::kFieldExtraExponentSign: return "ffldin:  EXTRA SIGN IN EXPONENT IN FIELD ";
        case ffld::kFieldInvalidCharacter: return "ffldin:  INVALID CHARACTER IN NUMERIC FIELD ";
        case ffld::kFieldReadError: return "ffldin:  INTERNAL READ ERROR";
        case ffld::kFieldWriteError: return "ffldin:  INTERNAL WRITE ERROR";
        default: return "ffldin:  UNKNOWN ERROR";
    }
}

// End of the reader's input, or input that cannot be read: the run cannot go on without its
// answers.
[[noreturn]] void end_of_input(int IN, rt::IoStat why) {
    const std::string path = rt::units().path(IN);
    const std::string file = path.empty() ? "ON UNIT " + std::to_string(IN) : path;
    if (why == rt::IoStat::error) {
        if (IN == cdebug.ITERM) rt::fail_run("ffldin: THE TERMINAL INPUT CANNOT BE READ - RUN ENDED");
        rt::fail_run("ffldin: INPUT FILE " + file + " CANNOT BE READ - RUN ENDED");
    }
    if (IN == cdebug.ITERM) rt::fail_run(rt::kEndOfTerminalInput);
    rt::fail_run("ffldin: END OF INPUT FILE " + file + " - RUN ENDED");
}

}  // namespace

namespace {

// The cards that end the run or a menu: END anywhere on the card (the keyword loop looks for it
// in every field), QUIT as the first field.
constexpr ffld::Option kEndWord[] = {ffld::Option{"END", {}}};
constexpr ffld::CardShape kEndCard{.OPTIONS = kEndWord, .NAME = "END"};
constexpr ffld::CardShape kQuitCards[] = {ffld::CardShape{.COMMAND = "QUIT"}};

}  // namespace

const ffld::CardShape& end_card() { return kEndCard; }
const ffld::CardShape& quit_card() { return kQuitCards[0]; }

void ffldin_narvel(int& IN, int /*IOUT*/, int /*MENU*/, int& IERR) {
    // A new card: nothing of it is taken yet.
    ffld::ccardvalues.TAKEN = {};
    for (int i = 1; i <= kMaxCardFields; ++i) {
        iodati.ITYPE(i) = 0;
        iodatr.VALUE(i) = 0;
        iodatc.WORD(i).clear();
        ffld::narvel::cfieldtext.TEXT(i).clear();
    }
    IERR = 0;
    iodati.NFIELD = 0;
    iodati.NLINE = 0;
    place_start(IN);
    for (;;) {
        std::string raw;
        if (IN == cdebug.ITERM) rt::units().flush_all();
        if (!rt::units().is_open(IN)) end_of_input(IN, rt::IoStat::eof);
        const bool after_refused = !rt::units().refusal(IN).empty();
        if (const rt::IoStat s = rt::units().read_line(IN, raw); s == rt::IoStat::refused) {
            // A line that is no text is a refused card, as one too long is; the next card
            // comes from the same file. The file was not read as written: the run fails.
            ++iodati.NLINE;
            rt::note_failure();
            rt::term_write("ffldin: ** " + rt::units().refusal(IN));
            place_start(IN);
            place_line(rt::units().lines_read(IN), {});
            IERR = 1;
            return;
        } else if (s != rt::IoStat::ok) {
            // The script ends on a refused line: the answer it meant to give is lost, and the
            // terminal's next answer, meant for a later question, is not read in its place.
            if (s == rt::IoStat::eof && IN == kDebugUnit && after_refused)
                rt::fail_run("ffldin: END OF files/debug AFTER A REFUSED LINE - RUN ENDED");
            // The user is at the terminal: when the script of answers runs out, the answers
            // come from there.
            if (s == rt::IoStat::eof && IN == kDebugUnit && cdebug.ITERM != kDebugUnit) {
                if (cdebug.IN == kDebugUnit) {
                    rt::term_write("ffldin: END OF files/debug - THE ANSWERS NOW COME FROM THE TERMINAL");
                    cdebug.IN = cdebug.ITERM;
                }
                IN = cdebug.ITERM;
                place_start(IN);
                continue;
            }
            end_of_input(IN, s);
        }
        ++iodati.NLINE;
        if (!raw.empty() && raw[0] == '%') continue;
        const long line_no = rt::units().lines_read(IN);
        const auto note_line = [&] { place_line(line_no, raw); };
        // A card is never cut: a line whose useful part goes beyond column 80 is refused.
        if (const std::size_t last = ffld::useful_length(raw); last > static_cast<std::size_t>(ffld::kCardColumns)) {
            rt::term_write("ffldin: ** TOO MANY CHARACTERS ON THE LINE");
            rt::term_write("ffldin: ** LIMIT=80   CURRENT NUMBER=" + std::to_string(last));
            note_line();
            refused_card();
            IERR = 1;
            return;
        }
        ffld::CardLine card(raw);
        ffld::upper(card);
        std::array<int, ffld::kNarvelLineFields> ibeg{}, iend{};
        int nf = 0, last = 0;
        ffld::prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
        if (last == 0) continue;
        note_line();
        const bool cont = card(static_cast<std::size_t>(last)) == '/';
        // A '/' continues the card on the next line: text after it on its line would be lost
        // unread, and the card is refused.
        if (cont) {
            std::string after;
            for (std::size_t k = static_cast<std::size_t>(last) + 1; k <= ffld::kCardColumns; ++k) {
                const char c = card(k);
                if (c == rt::profile().cards.comment) break;
                after += c;
            }
            if (const std::string text(rt::trim(after)); !text.empty()) {
                rt::term_write("ffldin: ** '/' CONTINUES THE CARD ON THE NEXT LINE: NOTHING MAY FOLLOW IT ON ITS LINE: " + text);
                refused_card();
                IERR = 1;
                return;
            }
        }
        for (int j = 1; j <= nf && j <= ffld::kNarvelLineFields; ++j) {
            if (ibeg[static_cast<std::size_t>(j - 1)] == 0) continue;
            int len = iend[static_cast<std::size_t>(j - 1)] - ibeg[static_cast<std::size_t>(j - 1)] + 1;
            if (len < 1) continue;
            if (iodati.NFIELD >= kMaxCardFields) {
                rt::term_write("ffldin: ERROR !! MAXIMUM NUMBER OF FIELDS EXCEEDED !");
                rt::halt_go("PAUSE - type go to continue, anything else ends the run");
                IERR = 1;
                // The card is refused; a script's halt read nothing, and its next line is a
                // card of its own.
                refused_card();
                return;
            }
            int n = ++iodati.NFIELD;
            int start = ibeg[static_cast<std::size_t>(j - 1)];
            int ierr = 0, nskip = 0;
            std::string why, written;
            for (int k = 0; k < len; ++k)
                if (card(static_cast<std::size_t>(start + k)) != ' ') written += card(static_cast<std::size_t>(start + k));
            ffld::pfield(card.data() + (start - 1), static_cast<int>(ffld::CardLine::size()) - start + 1, len,
                         iodati.ITYPE(n), iodatr.VALUE(n), iodatc.WORD(n), ierr, 30, nskip, &why);
            if (iodati.ITYPE(n) == ffld::kNumber) ffld::narvel::cfieldtext.TEXT(n) = written;
            if (ierr != ffld::kFieldOk) {
                rt::term_write(field_message(ierr));
                // A number text that does not convert: the numeral reader's line says why.
                if (!why.empty()) rt::term_write("ffldin: " + why);
                // A word cut to 8 characters is taken; a line says what was kept of it (two
                // long names alike in their first 8 characters are one name).
                if (ierr == ffld::kFieldTextCut)
                    rt::term_write("ffldin: ** THE WORD " + written + " KEEPS ITS FIRST 8 CHARACTERS: " +
                                   std::string(iodatc.WORD(n).trimmed()));
                if (ierr != ffld::kFieldTextCut) IERR = 1;
            }
        }
        if (cont) continue;
        break;
    }
    // A card with a field that cannot be read is refused as a whole.
    if (IERR == 1) refused_card();
    if (ffld::is_command(kQuitCards, "QUIT")) {
        if (ending_card_alone("QUIT")) rt::stop_run(rt::kStatusOk, "QUIT");
        IERR = 1;
    }
}

void place_start(int UNIT) { ccardfrom = Ccardfrom{UNIT, 0, 0, {}}; }

void place_line(long LINE, const std::string& RAW, bool CARD) {
    auto& c = ccardfrom;
    // As read, within the card's columns; control bytes (taken at the terminal) as '?'.
    std::string shown = RAW.substr(0, static_cast<std::size_t>(ffld::kCardColumns));
    for (char& ch : shown)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ch == '\t' ? ' ' : '?';
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const std::size_t useful = CARD ? ffld::useful_length(RAW) : RAW.find_last_not_of(" \t\r") + 1;
    if (RAW.size() > shown.size() && useful > shown.size()) shown += " ...";
    // A line holding nothing is part of a place only when it is all there is (a refused line).
    if (shown.empty() && c.FIRST != 0) return;
    if (c.FIRST == 0) c.FIRST = LINE;
    c.LAST = LINE;
    if (!shown.empty()) c.TEXT += (c.TEXT.empty() ? "" : " ") + shown;
}

namespace {

std::string unit_name(int UNIT) {
    if (UNIT == cdebug.ITERM) return "THE TERMINAL INPUT";
    const std::string path = rt::units().path(UNIT);
    return path.empty() ? "UNIT " + std::to_string(UNIT) : path;
}

}  // namespace

std::string card_place() {
    const auto& c = ccardfrom;
    std::string where = c.FIRST == c.LAST ? "LINE " + std::to_string(c.LAST)
                                          : "LINES " + std::to_string(c.FIRST) + " TO " + std::to_string(c.LAST);
    where += " OF " + unit_name(c.UNIT);
    if (!c.TEXT.empty()) where += ": " + c.TEXT;
    return " " + where;
}

void refused_card() {
    rt::term_write(card_place());
    if (!answer_typed()) rt::note_failure();
}

CommandCard command_card() {
    cnotdone.NOT_DONE = false;
    return CommandCard{card_place(), answer_typed()};
}

void not_done() { cnotdone.NOT_DONE = true; }

void end_if_not_done(const CommandCard& CARD) {
    const bool failed = cnotdone.NOT_DONE;
    cnotdone.NOT_DONE = false;
    if (!failed || CARD.TYPED) return;
    rt::fail_run({std::string_view(CARD.PLACE), std::string_view(" *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED")});
}

bool ending_card_alone(std::string_view WORD) {
    if (WORD == "QUIT") return ffld::take_card(kQuitCards[0]);
    if (WORD != "END") rt::fail_run(" ** NO CARD ENDS WITH " + std::string(WORD) + " **");
    return ffld::take_card(kEndCard);
}

namespace {

// The type of field IPOS of the current card, for the refusals' words.
int midtype(int IPOS) { return (IPOS >= 1 && IPOS <= kMaxCardFields) ? iodati.ITYPE(IPOS) : 0; }

}  // namespace

// The field as the user wrote it, for a refusal.
std::string field_shown(int IPOS) {
    if (IPOS < 1 || IPOS > kMaxCardFields) return "(nothing)";
    if (iodati.ITYPE(IPOS) == ffld::kNumber) {
        const double v = iodatr.VALUE(IPOS);
        // A whole number as the user typed it; others in the free form.
        if (v == std::trunc(v) && std::abs(v) < 1.0e15) return std::to_string(static_cast<long long>(v));
        return rt::fmt::free(v).substr(1);
    }
    const std::string w(iodatc.WORD(IPOS).trimmed());
    return w.empty() ? "(nothing)" : w;
}

std::string joined(const std::vector<std::string>& ITEMS) {
    std::string s;
    for (const std::string& t : ITEMS) s += (s.empty() ? "" : ", ") + t;
    return s;
}

std::string option_names(std::span<const ffld::Option> OPTIONS) {
    std::string s;
    for (const ffld::Option& o : OPTIONS) s += " " + std::string(o.WORD);
    return s.empty() ? " NONE" : s;
}

std::string no_command_words() {
    return (midtype(1) == ffld::kWord ? "UNKNOWN COMMAND " : "NO COMMAND: ") + field_shown(1);
}

namespace {

// True when WORD (a field's first 8 characters) stands on the current card as NAME=...: the
// field after it is its value rather than a field of its own.
bool written_with_value(const std::string& WORD) {
    std::string text;
    for (char c : ccardfrom.TEXT)
        if (c != ' ' && c != '\t') text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t at = text.find(WORD); at != std::string::npos; at = text.find(WORD, at + 1)) {
        if (at > 0 && text[at - 1] != ',' && text[at - 1] != '/') continue;
        std::size_t k = at + WORD.size();
        while (k < text.size() && text[k] != ',' && text[k] != '=' && text[k] != '/' && text[k] != '%') ++k;
        return k < text.size() && text[k] == '=';
    }
    return false;
}

}  // namespace

Untaken untaken(const ffld::CardFault& FAULT) {
    std::vector<int> at = FAULT.UNTAKEN;
    // An option that stands once: its later places (with their values) are more than the card
    // takes.
    const auto& items = ffld::ccardvalues.TAKEN.ITEMS;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ffld::TakenOption& it = items[k];
        if (it.AT == 0 || it.OPTION->REPEAT != ffld::Repeat::once) continue;
        const bool later = std::any_of(items.begin(), items.begin() + static_cast<long>(k),
                                       [&it](const ffld::TakenOption& e) { return e.OPTION == it.OPTION; });
        if (!later) continue;
        at.push_back(it.AT);
        for (const ffld::Value& v : it.VALUES)
            if (v.FIELD != 0) at.push_back(v.FIELD);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    Untaken u;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const int i = at[k];
        u.all.push_back(field_shown(i));
        if (midtype(i) != ffld::kWord) {
            u.values.push_back(field_shown(i));
            continue;
        }
        u.words.push_back(field_shown(i));
        // The value written after NAME= is the word's.
        if (k + 1 < at.size() && at[k + 1] == i + 1 && written_with_value(field_shown(i))) u.all.push_back(field_shown(at[++k]));
    }
    return u;
}

namespace {

// What a field of declaration D takes, for a refusal.
std::string what_it_takes(const ffld::Declared& D) {
    using ffld::ValueKind;
    auto shown = [](double v) { return std::to_string(static_cast<long long>(v)); };
    if (D.kind == ValueKind::integer || D.kind == ValueKind::integer_or_word) {
        if (D.range.low && D.range.high)
            return "AN INTEGER FROM " + shown(D.range.low->value) + " TO " + shown(D.range.high->value);
        return "AN INTEGER";
    }
    if (D.kind == ValueKind::word) return "A WORD IS NEEDED";
    return "A NUMBER IS NEEDED";
}

// " NAME = X REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 200".
std::string value_refusal(const ffld::CardFault& F, const ffld::Refusal* OWN) {
    const ffld::Declared D = F.FIELD ? F.FIELD->declared() : ffld::Declared{};
    const std::string takes = OWN && !OWN->TEXT.empty() ? std::string(OWN->TEXT) : what_it_takes(D);
    const char* why = F.KIND != ffld::CardFault::bad ? "OUT OF RANGE" : F.NOT_WHOLE ? "NOT AN INTEGER" : "NOT A NUMBER";
    const std::string name = F.FIELD && !F.FIELD->NAME.empty() ? std::string(F.FIELD->NAME) : F.NAME;
    return " " + name + " = " + (F.AT != 0 ? field_shown(F.AT) : std::string("(nothing)")) + " REFUSED: " + why + ", " +
           takes;
}

void refuse(const ffld::CardShape& S, const ffld::CardFault& F) {
    using K = ffld::CardFault;
    const ffld::Refusal* own = nullptr;
    if (F.OPTION && F.KIND == K::bad) own = &F.OPTION->BAD;
    if (F.OPTION && (F.KIND == K::range || F.KIND == K::beyond)) own = &F.OPTION->RANGE;
    std::vector<std::string> lines;
    if (F.KIND == K::bad || F.KIND == K::range || F.KIND == K::beyond) {
        lines.push_back(value_refusal(F, own));
    } else if (F.KIND == K::missing) {
        lines.push_back(" *** " + F.NAME + " IS MISSING ***");
    } else if (S.UNTAKEN_WORDS) {
        lines = S.UNTAKEN_WORDS(S, F);
    } else {
        const std::string name(S.COMMAND.empty() ? S.NAME : S.COMMAND);
        const std::string all = joined(untaken(F).all);
        lines.push_back(S.MORE_WORDS ? S.MORE_WORDS(name, all)
                                     : " *** " + name + " TAKES NOTHING MORE ON ITS CARD: " + all + " ***");
        if (!S.AFTER.empty()) lines.emplace_back(S.AFTER);
    }
    // A card that ends the run or a menu with more on it ends a script's run: its writer meant
    // to end there.
    if ((&S == &kEndCard || &S == &kQuitCards[0]) && !answer_typed()) {
        lines.push_back(card_place());
        rt::fail_run(std::span<const std::string>(lines));
    }
    for (const std::string& l : lines) rt::term_write(l);
    refused_card();
    if (own && !own->AFTER.empty()) rt::term_write(own->AFTER);
}

}  // namespace

const ffld::CardWords& card_words() {
    static const ffld::CardWords kWords{refuse, true};
    return kWords;
}

}  // namespace narvel
