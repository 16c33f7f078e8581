// Generated cases of the flow run's questions, drawn from what each question declares: for a
// question of the EXECUTE dialogue's table (bostra::flow_questions()), a deck that reaches it on
// a small flow mesh with sound answers, one drawn card in the place of its answer and a sentinel
// after that card. The card is drawn from the question's declaration: a value below or at each
// bound, a fraction for an integer, a value beyond the 32-bit integers, a value more on the
// card (or a display's option word), a word, an empty value, a numeral beyond the largest
// number, an expression that is not finite, a card of empty fields for a bare number, each
// option and a value outside them. What the case expects of its run is worked out from the
// declaration alone: a refused answer writes its reason and its card's line, ends a script's run
// in its reader with status 1 and never reaches the sentinel; at a terminal it is asked again
// and the sound answer typed next is taken; a taken answer is echoed as declared (an integer
// truncated, an option's note after the echo) and the run goes on past it to the sentinel.
//
// The sentinel is an EVAL block assigning FQSENTRY: the command log (decks/fq.out) holds it
// when the run read the lines after the drawn card. The cards come from the deck, or from the
// standard input after the deck hands over with '@' (piped: a script, whose card lines are
// those of the terminal input), or typed at a pseudo-terminal. The questions of a restart (IANS,
// IREFIN, IADAPT, IUPDT, an adaptation's displays and its store question) are asked by a second
// EXECUTE of the same run, after a first one has written TAPE1 on the same mesh.
//
// A question added to the table is drawn like the others; a question the generator knows no
// road to (roads_of() is empty in both programs) is named by the end-to-end test. The end-to-end
// test FlowQuestionSessions runs fixed seeds; the fuzz targets bostra_flow_questions and
// quenby_flow_questions draw the choices from their input.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bostra/flow/usertg1/flow_questions.hpp"
#include "ffld/readers.hpp"
#include "support/session_generator.hpp"

namespace test::flow_questions {

enum class Program { bostra, quenby };
inline const char* program_name(Program p) { return p == Program::bostra ? "bostra" : "quenby"; }

enum class Delivery { deck, piped, typed };
inline const char* delivery_name(Delivery d) {
    return d == Delivery::deck ? "from the deck" : d == Delivery::piped ? "piped after @" : "typed at a terminal";
}

// The roads to the questions: the dialogue's branches a deck takes to reach them.
enum class Road {
    fresh,           // a fresh start, one step
    shock,           // IMPSHOCK=1: the impinging shock's questions
    shock_file,      // IMPSHOCK=2: the card NFILE=
    tip,             // ITIP=1: the box of the blended viscosity
    iterative,       // ISOLVER=2: the subdomains' K2 and L2 at the first step
    box,             // INIREF=1: refinements in a box, then the store question
    restart,         // a second EXECUTE restarting from the first one's TAPE1
    refine_store,    // the restart's IREFIN=1: refinements in a box, then the store question
    adapt_errors,    // the restart's IADAPT=1: the error display
    adapt_elements,  // ... the display of the elements to refine
    adapt_store,     // ... the store question after the adaptation
    walls_store,     // the restart's IADAPT=2: the store question after the walls' adaptation
};

inline const char* road_name(Road r) {
    switch (r) {
        case Road::fresh: return "fresh start";
        case Road::shock: return "impinging shock";
        case Road::shock_file: return "shock file";
        case Road::tip: return "blended viscosity box";
        case Road::iterative: return "iterative solver";
        case Road::box: return "initial refinements";
        case Road::restart: return "restart";
        case Road::refine_store: return "refinements of a restart";
        case Road::adapt_errors: return "adaptation's error display";
        case Road::adapt_elements: return "adaptation's element display";
        case Road::adapt_store: return "adaptation's store question";
        case Road::walls_store: return "walls' adaptation's store question";
    }
    return "?";
}

// The bare questions of bostra, named by their prompts.
inline constexpr std::string_view kErrorsPrompt = "DISPLAY ERRORS ? 0/1";
inline constexpr std::string_view kElementsPrompt = "DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1";
inline constexpr std::string_view kStorePrompt = "STORE NEW MESH? 0/1";

// The questions of the table that no command asks: the store question of the older driver
// (navsto1), which no menu runs.
inline constexpr std::string_view kAskedByNoCommand[] = {"IST"};

// The roads on which PROGRAM asks question NAME (empty: none).
inline std::vector<Road> roads_of(Program P, std::string_view NAME) {
    static const std::map<std::string_view, std::vector<Road>> common = {
        {"IUNFOR", {Road::fresh}},       {"PROBLEM", {Road::fresh}},    {"REYNOLD", {Road::fresh}},
        {"RMACH", {Road::fresh}},        {"THETAINF", {Road::fresh}},   {"THETABOD", {Road::fresh}},
        {"IMPSHOCK", {Road::fresh}},     {"ASHOCK", {Road::shock}},     {"BSHOCK", {Road::shock}},
        {"CSHOCK", {Road::shock}},       {"RO21", {Road::shock}},       {"RMACH21", {Road::shock}},
        {"THETA21", {Road::shock}},      {"ANGLE", {Road::shock}},      {"NFILE", {Road::shock_file}},
        {"ITIP", {Road::fresh}},         {"XTIP", {Road::tip}},         {"YTIP", {Road::tip}},
        {"DXTIP", {Road::tip}},          {"DYTIP", {Road::tip}},        {"LENBUF", {Road::fresh}},
        {"IANS", {Road::restart}},       {"INIREF", {Road::fresh}},     {"ALPHA", {Road::fresh}},
        {"BETA", {Road::fresh}},         {"IVISCFL", {Road::fresh}},    {"VISCOEFF", {Road::fresh}},
        {"ISUPG", {Road::fresh}},        {"ASUPG", {Road::fresh}},      {"CFL", {Road::fresh}},
        {"NOPENAL", {Road::fresh}},      {"EPSPENAL", {Road::fresh}},   {"IREFIN", {Road::restart}},
        {"IADAPT", {Road::restart}},     {"IUPDT", {Road::restart}},    {"MAXTIME", {Road::fresh}},
        {"EPSCON", {Road::fresh}},       {"ISOLVER", {Road::fresh}},    {"GMRESEPS", {Road::fresh}},
        {"IAVE", {Road::fresh}},         {"K2", {Road::iterative}},     {"L2", {Road::iterative}},
    };
    if (const auto it = common.find(NAME); it != common.end()) return it->second;
    // bostra answers the adaptation's displays and its store questions by a bare number (IWS= only
    // after the walls' adaptation); quenby answers them all with IWS=.
    if (P == Program::bostra) {
        if (NAME == kErrorsPrompt) return {Road::adapt_errors};
        if (NAME == kElementsPrompt) return {Road::adapt_elements};
        if (NAME == kStorePrompt) return {Road::box, Road::refine_store, Road::adapt_store};
        if (NAME == "IWS") return {Road::walls_store};
    } else if (NAME == "IWS") {
        return {Road::box, Road::refine_store, Road::adapt_errors, Road::adapt_elements, Road::adapt_store, Road::walls_store};
    }
    return {};
}

// The kinds of drawn card.
enum class Draw {
    sound,            // the road's own answer
    below_low,        // a value below the low bound
    at_low,           // the low bound itself
    above_high,       // a value above the high bound
    at_high,          // the high bound itself
    fraction,         // a number with a fraction
    beyond_high,      // beyond the largest integer (or at its edge)
    beyond_low,       // beyond the smallest integer (or at its edge)
    value_more,       // one more value on the card
    option_word,      // a display's option word after the answer
    word,             // a word
    empty,            // an empty value (NAME=)
    overflow,         // a numeral beyond the largest number
    not_finite,       // an expression that is not finite
    empty_fields,     // a card of empty fields (bare)
    option,           // one of the values the question gives a meaning to
    outside_options,  // an integer outside them
};
inline constexpr int kDraws = 17;

inline const char* draw_name(Draw d) {
    switch (d) {
        case Draw::sound: return "the sound answer";
        case Draw::below_low: return "below the low bound";
        case Draw::at_low: return "at the low bound";
        case Draw::above_high: return "above the high bound";
        case Draw::at_high: return "at the high bound";
        case Draw::fraction: return "a fraction";
        case Draw::beyond_high: return "beyond the largest integer";
        case Draw::beyond_low: return "beyond the smallest integer";
        case Draw::value_more: return "a value more on the card";
        case Draw::option_word: return "a display's option word";
        case Draw::word: return "a word";
        case Draw::empty: return "an empty value";
        case Draw::overflow: return "a numeral beyond the largest number";
        case Draw::not_finite: return "an expression that is not finite";
        case Draw::empty_fields: return "a card of empty fields";
        case Draw::option: return "an option";
        case Draw::outside_options: return "a value outside the options";
    }
    return "?";
}

// The program's free format of a real: the shortest digits that read back as the value, with a
// decimal point in the mantissa and a signed exponent ("2.0", "0.5", "1.0E+10").
inline std::string free_real(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    const std::size_t e = s.find('e');
    std::string mant = s.substr(0, e), ex = e == std::string::npos ? "" : s.substr(e + 1);
    if (mant.find('.') == std::string::npos) mant += ".0";
    if (ex.empty()) return mant;
    if (ex[0] != '-' && ex[0] != '+') ex.insert(0, 1, '+');
    return mant + "E" + ex;
}

inline std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The answer's field as written.
// A quoted word (quoted) holding '/' (slashed): '/' would end its line and continue the card,
// so the reader refuses the line.
struct Field {
    enum Kind { number, word, empty, overflow, expression, quoted, slashed } kind = number;
    std::string text;  // as written: "2.5", "ABC", "", "1E999", "%A", "\"..\"", "\"../X\""
    double value = 0;  // a number's value, or the expression's
};

// A drawn answer: the EVAL block it needs, its field and what follows the field on its card.
struct Drawn {
    std::vector<std::string> before;  // lines before the card (an EVAL block)
    Field field;
    std::vector<Field> extra;  // fields after the value: numbers or words
    bool empty_fields = false;  // the card ","
};

// The card of answer A to question NAME of declaration D.
inline std::string card_of(std::string_view NAME, const ffld::Declared& D, const Drawn& A) {
    if (A.empty_fields) return ",";
    std::string card;
    if (D.kind == ffld::ValueKind::bare) {
        // A '%' in column 1 would switch EVAL mode.
        card = (A.field.kind == Field::expression ? " " : "") + A.field.text;
    } else {
        card = std::string(NAME) + "=" + A.field.text;
    }
    // An option's value follows its word after '=' (LEVEL=5, ELSET=MESH).
    for (std::size_t k = 0; k < A.extra.size(); ++k)
        card += (k > 0 && A.extra[k - 1].kind == Field::word ? "=" : ",") + A.extra[k].text;
    return card;
}

// What a question's declaration makes of an answer.
struct Verdict {
    enum Kind { taken, refused, not_a_number, card_refused } kind = taken;
    std::vector<std::string> why;  // the lines that refuse it, before its place
    std::string echo;              // taken: the echo line (empty for a bare number)
    std::string note;              // taken: the line after the echo for a value outside the options
    int integer = 0;               // taken: an integer's value (truncated)
    double real = 0;               // taken: the value as a real
    std::string word;              // taken: the word
};

inline constexpr std::string_view kIntegers = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647";

// The verdict of declaration D on answer A to question NAME, from the declaration alone.
inline Verdict judge_answer(std::string_view NAME, const ffld::Declared& D, const Drawn& A) {
    using ffld::ValueKind;
    Verdict v;
    const bool bare = D.kind == ValueKind::bare;
    const bool integer = D.kind == ValueKind::integer || bare;
    const std::string name(NAME);
    const std::string head = bare ? std::string() : name + " = ";
    auto shown = [&](double x) { return integer ? std::to_string(static_cast<long long>(std::trunc(x))) : free_real(x); };
    const Field& f = A.field;
    if (A.empty_fields) {
        v.kind = Verdict::not_a_number;
        v.why = {head + "(NOTHING) IS NOT A NUMBER"};
        return v;
    }
    // The card reader refuses a numeral beyond the largest number before any question sees it,
    // and a quoted word holding '/'.
    if (f.kind == Field::overflow) {
        v.kind = Verdict::card_refused;
        v.why = {"INTERNAL WRITE ERROR", "** THE NUMBER " + f.text + " CANNOT BE READ: BEYOND THE LARGEST NUMBER"};
        return v;
    }
    if (f.kind == Field::slashed) {
        v.kind = Verdict::card_refused;
        v.why = {"** '/' CONTINUES THE CARD ON THE NEXT LINE AND CANNOT STAND IN A QUOTED WORD: " + upper(f.text)};
        return v;
    }
    const bool empty = f.kind == Field::empty;
    if (empty && !(D.empty == ffld::Empty::zero && !bare)) {
        v.kind = Verdict::not_a_number;
        v.why = {head + "(NOTHING) IS NOT " + (D.kind == ValueKind::word ? "A WORD" : "A NUMBER")};
        return v;
    }
    // A quoted word is the text between its quotes.
    const std::string written = f.kind == Field::quoted ? f.text.substr(1, f.text.size() - 2) : f.text;
    if ((f.kind == Field::word || f.kind == Field::quoted) && D.kind != ValueKind::word) {
        v.kind = Verdict::not_a_number;
        v.why = {head + upper(written).substr(0, 8) + " IS NOT A NUMBER"};
        return v;
    }
    if (f.kind == Field::expression && !std::isfinite(f.value)) {
        v.kind = Verdict::not_a_number;
        v.why = {head + free_real(f.value) + (bare || D.kind == ValueKind::word ? " IS NOT A FINITE NUMBER" : " IS NOT A NUMBER")};
        return v;
    }
    // The card holds the answer alone, or a display's options after it: words, each with the
    // values that follow it.
    std::string more;
    bool after_word = false;
    for (const Field& x : A.extra) {
        if (D.card_options && x.kind == Field::word) after_word = true;
        if (D.card_options && after_word) continue;
        more += (more.empty() ? "" : ", ") + (x.kind == Field::word ? upper(x.text) : free_real(x.value));
    }
    if (!more.empty()) {
        v.kind = Verdict::refused;
        v.why = {(bare ? "THE ANSWER " + f.text : name) + " TAKES NOTHING MORE ON ITS CARD: " + more};
        return v;
    }
    if (D.kind == ValueKind::word) {
        // A number is the word as written.
        v.word = empty ? std::string() : upper(written).substr(0, 8);
        v.echo = " " + name + " = " + v.word;
        return v;
    }
    double x = empty ? 0.0 : f.value;
    if (integer) {
        x = std::trunc(x);
        if (x < static_cast<double>(INT_MIN) || x > static_cast<double>(INT_MAX)) {
            v.kind = Verdict::refused;
            v.why = {head + f.text + std::string(kIntegers)};
            return v;
        }
    }
    const auto& r = D.range;
    const bool low_fails = r.low && (r.low->open ? !(x > r.low->value) : !(x >= r.low->value));
    const bool high_fails = r.high && (r.high->open ? !(x < r.high->value) : !(x <= r.high->value));
    if (low_fails || high_fails) {
        v.kind = Verdict::refused;
        const std::string h = head + shown(x);
        if (D.kind == ValueKind::integer && r.low && r.high && !r.low->open && !r.high->open)
            v.why = {h + " IS NOT ONE OF " + shown(r.low->value) + " .. " + shown(r.high->value)};
        else if (low_fails)
            v.why = {h + " IS TOO SMALL: IT MUST BE " + (r.low->open ? "ABOVE " : "AT LEAST ") + shown(r.low->value)};
        else
            v.why = {h + " IS TOO LARGE: IT MUST BE " + (r.high->open ? "BELOW " : "AT MOST ") + shown(r.high->value)};
        return v;
    }
    v.integer = integer ? static_cast<int>(x) : 0;
    v.real = x;
    if (!bare) v.echo = " " + name + " = " + shown(x);
    const auto& o = D.options;
    if (!o.otherwise.empty() && std::find(o.values.begin(), o.values.end(), v.integer) == o.values.end())
        v.note = " " + name + " = " + shown(x) + " " + std::string(o.otherwise);
    return v;
}

// The reader whose stop ends a script's run on a refused answer.
inline std::string stop_of(const ffld::Declared& D) {
    switch (D.kind) {
        case ffld::ValueKind::integer: return "READI";
        case ffld::ValueKind::real: return "READR";
        case ffld::ValueKind::word: return "READC";
        case ffld::ValueKind::bare: return "READI0";
        case ffld::ValueKind::integer_or_word: break;  // a card's field, asked by no question
    }
    return "?";
}

inline constexpr std::string_view kProject = "fq";
inline constexpr std::string_view kSentinelName = "FQSENTRY";
inline const std::vector<std::string> kSentinel = {"%", "FQSENTRY=1.", "%"};
inline constexpr std::string_view kEndOfInput = " *** END OF TERMINAL INPUT - RUN ENDED ***";

// COMMAND mode, a monochrome display and the customised problem FLOW.
inline constexpr std::string_view kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\nFLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// A channel of 4 x 2 elements whose floor rises after x = 2 (a wall, boundary 4; the rest open).
inline constexpr std::string_view kMesh =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nPOINT=4,IJ=1,1,5,3,REGION=2\n"
    "2,0,4,0.5,4,1,2,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nEND\n"
    "BOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,5,1\nREGION=2\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,3\nIJ=1,3,5,3\n"
    "REGION=1\nIJ=1,3,5,3\nIJ=1,1,1,3\nEND\nEND\n";

// One case: the program, the question and its drawn card, the files and the terminal's input,
// and what the run must show.
struct Case {
    Program program = Program::bostra;
    std::string question;
    Road road = Road::fresh;
    Draw draw = Draw::sound;
    Delivery delivery = Delivery::deck;
    std::string card;  // the drawn card
    SessionFiles files;
    std::string terminal;

    bool taken = true;            // the declaration takes the drawn answer
    int status = 0;               // the run's status; -1: 0 or 1 (a value whose effect the road does not follow)
    bool sentinel = true;         // the run reads the sentinel
    bool sentinel_open = false;   // ... or not (a value used, and perhaps refused, as soon as it is taken)
    int halts = 0;                // the help halts the run meets
    std::string stop;             // the reader a refused answer ends the run in
    std::vector<std::vector<std::string>> blocks;  // lines the output holds, each block of lines in a row, in order
    std::string last;             // the run's last line begins so (empty: not checked)
    std::string listing;          // the error listing holds this line (empty: not checked)
    std::vector<std::string> never;  // texts the output never holds
    // The lines of each name asked, echoes and prompts (" CFL = 0.5", " STORE NEW MESH? 0/1"), up
    // to the drawn card and its echo: the output's lines of that name begin with these.
    std::map<std::string, std::vector<std::string>> asked;

    std::string text() const {
        std::string t = std::string(program_name(program)) + ": " + question + " on the road of the " + road_name(road) +
                        ", " + draw_name(draw) + " (" + card + "), " + delivery_name(delivery) + "; expected " +
                        (taken ? "taken" : "refused") + ", status " + (status < 0 ? std::string("0 or 1") : std::to_string(status)) +
                        (sentinel_open ? "" : sentinel ? ", the sentinel read" : ", the sentinel unread") + "\n";
        for (const auto& [path, body] : files)
            if (path != "config.sys") t += "---- " + path + "\n" + body;
        return t + "---- terminal\n" + terminal;
    }
};

// What a run of a case left: its status, its output, its error listing and its command log.
struct Run {
    int status = -1;
    bool timed_out = false;
    std::string out;
    std::string err;
    std::string listing;
    std::string log;
    std::string trace;  // the card trace (FE2D_CARD_TRACE)
};

namespace detail {

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The lines of a name: its echoes (" NAME = ...", not a prompt " NAME = ?") or, for a bare
// question, its prompt.
inline bool line_of(const std::string& line, const std::string& key) {
    if (key.empty()) return false;
    if (key[0] != '=') return line == " " + key;
    const std::string head = " " + key.substr(1) + " = ";
    return line.starts_with(head) && line.compare(head.size(), 1, "?") != 0;
}

}  // namespace detail

// Whether the displays an answer leads to (the adaptation's error and element displays) read
// their options from the answer's card through declarations; until they do, a lookup they make
// on a bare number's card is theirs, not the question's.
inline constexpr bool kDisplaysDeclared = false;

// Why RUN is not what case C expects; empty when it is.
inline std::string judge(const Case& c, const Run& run) {
    std::vector<std::string> faults;
    if (run.timed_out) faults.push_back("the run did not end");
    if (c.status >= 0 && run.status != c.status)
        faults.push_back("status " + std::to_string(run.status) + ", not " + std::to_string(c.status));
    if (c.status < 0 && run.status != 0 && run.status != 1) faults.push_back("status " + std::to_string(run.status));
    const std::vector<std::string> lines = detail::lines_of(run.out);
    // Each block in a row, after the block before.
    std::size_t at = 0;
    for (const auto& block : c.blocks) {
        bool found = false;
        for (std::size_t k = at; k + block.size() <= lines.size() && !found; ++k) {
            if (!std::equal(block.begin(), block.end(), lines.begin() + static_cast<long>(k))) continue;
            found = true;
            at = k + block.size();
        }
        if (!found) {
            std::string b;
            for (const std::string& l : block) b += "\n    " + l;
            faults.push_back("the output does not hold, in its place, the lines" + b);
            break;
        }
    }
    // The lines of each name asked, up to the drawn card's.
    for (const auto& [key, want] : c.asked) {
        std::vector<std::string> got;
        for (const std::string& l : lines)
            if (detail::line_of(l, key)) got.push_back(l);
        const std::string name = key.substr(key[0] == '=' ? 1 : 0);
        const bool refused_here = name == c.question && !c.taken && c.delivery != Delivery::typed;
        // A refused answer of a script ends the run: no line of its name follows.
        if (refused_here ? got != want : (got.size() < want.size() || !std::equal(want.begin(), want.end(), got.begin()))) {
            std::string g, w;
            for (const std::string& l : got) g += "\n    " + l;
            for (const std::string& l : want) w += "\n    " + l;
            faults.push_back("the lines of " + name + " are" + (g.empty() ? " none" : g) + "\n  expected" +
                             (refused_here ? "" : " to begin with") + (w.empty() ? " none" : w));
        }
    }
    const int halts = [&] {
        int n = 0;
        for (const std::string& l : lines) n += l == " HELP - type go to continue, anything else ends the run";
        return n;
    }();
    if (halts != c.halts) faults.push_back(std::to_string(halts) + " help halts, not " + std::to_string(c.halts));
    const bool sentinel = run.log.find(kSentinelName) != std::string::npos;
    if (sentinel != c.sentinel && !c.sentinel_open)
        faults.push_back(sentinel ? "the run read the sentinel" : "the run did not read the sentinel");
    if (!c.last.empty()) {
        std::size_t n = lines.size();
        while (n > 0 && lines[n - 1].empty()) --n;
        if (n == 0 || !lines[n - 1].starts_with(c.last)) faults.push_back("the run does not end with \"" + c.last + "\"");
    }
    if (!c.listing.empty() && run.listing.find(c.listing) == std::string::npos)
        faults.push_back("the error listing does not hold \"" + c.listing + "\"");
    for (const std::string& n : c.never)
        if (run.out.find(n) != std::string::npos) faults.push_back("the output holds \"" + n + "\"");
    for (const char* bad : {"runtime error:", "Sanitizer", "INTERNAL ERROR"})
        if (run.out.find(bad) != std::string::npos || run.err.find(bad) != std::string::npos)
            faults.push_back(std::string("the run reports \"") + bad + "\"");
    // An answer's card is read through its question's declaration alone: the card trace holds no
    // name looked up, nor value read, outside a declaration on a card answering a question of the
    // table (NAME=..., or a bare number's card after EXECUTE: a number first), whatever routine
    // did it.
    int execute = 0;
    for (const auto& [path, body] : c.files)
        if (path.starts_with("decks/")) {
            const std::vector<std::string> deck = detail::lines_of(body);
            for (std::size_t k = 0; k < deck.size() && execute == 0; ++k)
                if (deck[k] == "EXECUTE") execute = static_cast<int>(k) + 1;
        }
    for (const std::string& t : detail::lines_of(run.trace)) {
        if (!t.starts_with("UNDECLARED ")) continue;
        const std::size_t colon = t.find(": ", t.find(" LINE "));
        if (colon == std::string::npos || t.find(" LINE ") == std::string::npos) continue;
        const bool terminal = t.find(" OF THE TERMINAL INPUT: ") != std::string::npos;
        const int line = std::atoi(t.c_str() + t.find(" LINE ") + 6);
        const std::string card = t.substr(colon + 2);
        bool answer = kDisplaysDeclared && !card.empty() &&
                      (std::isdigit(static_cast<unsigned char>(card[0])) || card[0] == '-' || card[0] == '.') &&
                      (terminal || line > execute);
        // A card that carries a display's options after its answer (IWS=1,NOART) is the display's too.
        const bool display = card.find(',') != std::string::npos;
        for (const auto& q : bostra::flow_questions())
            answer = answer || (card.find('=') != std::string::npos && q.name == card.substr(0, card.find('=')) &&
                                (kDisplaysDeclared || !display));
        if (answer) faults.push_back("the trace holds \"" + t + "\"");
    }
    std::string all;
    for (const std::string& f : faults) all += (all.empty() ? "" : "; ") + f;
    return all;
}

// The cards of a road, the drawn card in the place of its question's answer, and what the run
// must show.
class Generator {
public:
    Generator(Choices& c, Program P) : c_(c), p_(P) {}

    // A case of a question drawn from those the program asks.
    Case make() {
        std::vector<std::string> names;
        for (const auto& q : bostra::flow_questions())
            if (!roads_of(p_, q.name).empty()) names.emplace_back(q.name);
        return make(names[c_.pick(static_cast<unsigned>(names.size()))]);
    }

    // A case of question NAME on a road drawn from its roads, with a drawn card.
    Case make(std::string_view NAME) {
        const std::vector<Road> roads = roads_of(p_, NAME);
        const Road road = roads[c_.pick(static_cast<unsigned>(roads.size()))];
        const std::vector<Draw> draws = draws_of(bostra::flow_question(NAME), road);
        const Draw draw = draws[c_.pick(static_cast<unsigned>(draws.size()))];
        const unsigned d = c_.pick(4);
        Delivery delivery = d < 2 ? Delivery::deck : d == 2 ? Delivery::piped : Delivery::typed;
        // A word that nothing takes, after an answer that leads to no display, is named by the
        // check of a deck's cards.
        if (draw == Draw::option_word && !displays(road)) delivery = Delivery::deck;
        return build(NAME, road, draw, delivery);
    }

    // The case of question NAME on ROAD with the draw and delivery given.
    Case make(std::string_view NAME, Road ROAD, Draw DRAW, Delivery DELIVERY) { return build(NAME, ROAD, DRAW, DELIVERY); }

    // The road with every answer sound and no sentinel: the lines of every question it asks.
    Case road(Road ROAD) { return build({}, ROAD, Draw::sound, Delivery::deck); }

    // The draws a question of declaration D takes on ROAD.
    static std::vector<Draw> draws_of(const ffld::Declared& D, Road ROAD) {
        using ffld::ValueKind;
        if (D.kind == ValueKind::word) return {Draw::word, Draw::empty, Draw::value_more, Draw::overflow, Draw::not_finite};
        std::vector<Draw> d;
        if (D.range.low) d.insert(d.end(), {Draw::below_low, Draw::at_low});
        if (D.range.high) d.insert(d.end(), {Draw::above_high, Draw::at_high});
        d.insert(d.end(), {Draw::fraction, Draw::beyond_high, Draw::beyond_low, Draw::value_more, Draw::word, Draw::overflow,
                           Draw::not_finite, D.kind == ValueKind::bare ? Draw::empty_fields : Draw::empty});
        if (D.card_options && (displays(ROAD) || D.kind != ValueKind::bare)) d.push_back(Draw::option_word);
        if (!D.options.values.empty()) d.insert(d.end(), {Draw::option, Draw::option, Draw::outside_options});
        return d;
    }

    // Whether an answer 1 of the question on ROAD leads to a display, which reads the options.
    static bool displays(Road ROAD) { return ROAD == Road::adapt_errors || ROAD == Road::adapt_elements; }

private:
    Choices& c_;
    Program p_;

    // --- what is drawn

    static Field number(double v, std::string text) { return Field{Field::number, std::move(text), v}; }
    static Field number(long long v) { return number(static_cast<double>(v), std::to_string(v)); }
    static Field answer_field(const ffld::Declared& D, const std::string& TEXT) {
        if (D.kind == ffld::ValueKind::word) return Field{Field::word, TEXT, 0};
        return number(std::strtod(TEXT.c_str(), nullptr), TEXT);
    }

    // The drawn answer of kind DRAW to a question of declaration D whose sound answer is SOUND.
    Drawn draw_answer(const ffld::Declared& D, Draw DRAW, const std::string& SOUND) {
        using ffld::ValueKind;
        const bool integer = D.kind == ValueKind::integer || D.kind == ValueKind::bare;
        Drawn a;
        const double s = std::strtod(SOUND.c_str(), nullptr);
        // A bound's value, or the next integer (a real: one or a half) beyond it on SIDE.
        auto near = [&](double bound, double side) {
            const double v = bound + side * (integer || c_.one_in(2) ? 1.0 : 0.5);
            return number(v, integer ? std::to_string(static_cast<long long>(v)) : free_real(v));
        };
        switch (DRAW) {
            case Draw::sound: a.field = answer_field(D, SOUND); break;
            case Draw::below_low: a.field = near(D.range.low->value, -1); break;
            case Draw::at_low: a.field = near(D.range.low->value, 0); break;
            case Draw::above_high: a.field = near(D.range.high->value, 1); break;
            case Draw::at_high: a.field = near(D.range.high->value, 0); break;
            case Draw::fraction: {
                // A half or nine tenths from the sound value or an option, either way.
                double base = s;
                if (!D.options.values.empty() && c_.one_in(2))
                    base = D.options.values[c_.pick(static_cast<unsigned>(D.options.values.size()))];
                static const double parts[] = {0.5, 0.9, -0.5, -0.9};
                const double v = std::round((base + parts[c_.pick(4)]) * 10) / 10;
                a.field = number(v, free_real(v));
                break;
            }
            case Draw::beyond_high:
            case Draw::beyond_low: {
                // Beyond the integers, or at their edge with a fraction that truncation drops.
                static const char* const high[] = {"2147483648", "1E10", "2147483647.5", "2147483647"};
                static const char* const low[] = {"-2147483649", "-1E10", "-2147483648.9", "-2147483648"};
                const unsigned k = c_.pick(4);
                const char* w = DRAW == Draw::beyond_high ? high[k] : low[k];
                a.field = number(std::strtod(w, nullptr), w);
                break;
            }
            case Draw::value_more:
                a.field = answer_field(D, SOUND);
                a.extra.push_back(c_.one_in(2) ? number(7) : number(0.5, "0.5"));
                break;
            case Draw::option_word: {
                // An option of the display the answer 1 leads to: the error display's colours and
                // levels, the element display's set (elsewhere a word that nothing takes). NOART
                // keeps either from the questions of the artificial viscosity's box.
                a.field = number(1);
                if (road_ == Road::adapt_elements) {
                    const bool set = c_.one_in(2);
                    a.extra.push_back(Field{Field::word, set ? "ELSET" : "NOART", 0});
                    if (set) a.extra.push_back(Field{Field::word, "MESH", 0});
                } else {
                    static const char* const w[] = {"COLOR", "MONO", "NOART", "LEVEL"};
                    const unsigned k = c_.pick(4);
                    a.extra.push_back(Field{Field::word, w[k], 0});
                    if (k == 3) a.extra.push_back(number(5));
                }
                break;
            }
            case Draw::word: {
                static const char* const w[] = {"ABC", "YES", "NONE", "ABCDEFGHIJK"};
                a.field = Field{Field::word, w[c_.pick(D.kind == ValueKind::word ? 4 : 3)], 0};
                // Where a word is asked, a number is one too, as written.
                if (D.kind == ValueKind::word && c_.one_in(3)) a.field = c_.one_in(2) ? number(5) : number(2.5, "2.5");
                // Names that would leave a folder if they named a file: '..' and '\' are characters
                // of a word, plain or quoted; a quoted '/' is refused by the reader.
                if (D.kind == ValueKind::word && c_.one_in(3)) {
                    static const Field names[] = {{Field::word, "A..B", 0},       {Field::word, "A\\B", 0},
                                                  {Field::quoted, "\"..\"", 0},   {Field::quoted, "\"..\\X\"", 0},
                                                  {Field::slashed, "\"../X\"", 0}, {Field::slashed, "\"A/B\"", 0}};
                    a.field = names[c_.pick(6)];
                }
                break;
            }
            case Draw::empty: a.field = Field{Field::empty, "", 0}; break;
            case Draw::overflow: a.field = Field{Field::overflow, c_.one_in(2) ? "1E999" : "-1E999", 0}; break;
            case Draw::not_finite:
                switch (c_.pick(3)) {
                    case 0:
                        a.before = {"%", "A=1E300*1E300", "%"};
                        a.field = Field{Field::expression, "%A", INFINITY};
                        break;
                    case 1:
                        a.before = {"%", "A=0.-1E300*1E300", "%"};
                        a.field = Field{Field::expression, "%A", -INFINITY};
                        break;
                    default:
                        a.before = {"%", "A=1E300*1E300", "B=A-A", "%"};
                        a.field = Field{Field::expression, "%B", NAN};
                }
                break;
            case Draw::empty_fields: a.empty_fields = true; break;
            case Draw::option: a.field = number(D.options.values[c_.pick(static_cast<unsigned>(D.options.values.size()))]); break;
            case Draw::outside_options: {
                const auto& o = D.options.values;
                a.field = number(c_.one_in(2) ? *std::max_element(o.begin(), o.end()) + 1 + static_cast<long long>(c_.pick(3))
                                              : *std::min_element(o.begin(), o.end()) - 1LL);
                break;
            }
        }
        return a;
    }

    // --- the walk of the dialogue

    // Whether the road follows a question's value where it differs from the sound one (its
    // branches are walked), or not: the run's status is then open, and where the value is used
    // as soon as it is taken (checked), the run may end before it reads the next card.
    enum class Follows { value, nothing, checked };

    Case case_;
    Road road_ = Road::fresh;
    int skip_ = 0;          // the asks of the drawn question to pass first (quenby's IWS)
    bool armed_ = false;    // the part of the run where the drawn question is asked
    bool done_ = false;     // the drawn card is placed
    bool ended_ = false;    // the run ends here: nothing after is read
    bool stopped_ = false;  // a script's run ends at the drawn card
    bool failed_ = false;   // the run fails after the drawn card (taken)
    bool open_ = false;     // the run's status is open
    bool follow_ = true;    // the lines of each name asked are recorded
    bool to_terminal_ = false;
    std::vector<std::string> deck_, terminal_;

    bool bostra() const { return p_ == Program::bostra; }

    void line(const std::string& L) {
        if (!ended_) (to_terminal_ ? terminal_ : deck_).push_back(L);
    }
    void lines(const std::vector<std::string>& L) {
        for (const std::string& l : L) line(l);
    }
    // The place of the card just written: its line of the deck or of the terminal input (the
    // project's name is the terminal's first line).
    std::string place(const std::string& CARD) const {
        if (to_terminal_) return " LINE " + std::to_string(terminal_.size() + 1) + " OF THE TERMINAL INPUT: " + CARD;
        return " LINE " + std::to_string(deck_.size()) + " OF decks/" + std::string(kProject) + ".com: " + CARD;
    }
    void record(const std::string& KEY, const std::string& L) {
        if (follow_ && !L.empty()) case_.asked[KEY].push_back(L);
    }

    // A card that answers no question of the table (a menu's, a routine's of its own).
    void card(const std::string& CARD) { line(CARD); }
    // An integer answer NAME=VALUE of a reader outside the table, echoed as the table's are.
    void other(const std::string& NAME, const std::string& VALUE) {
        line(NAME + "=" + VALUE);
        if (NAME == case_.question) record("=" + NAME, " " + NAME + " = " + VALUE);
    }

    // Question NAME of the table answered SOUND (a bare question: the number alone), or the
    // drawn card where NAME is the drawn question; returns the value the program takes, which
    // the road follows.
    int ask(const std::string& NAME, const std::string& SOUND, Follows F = Follows::value) {
        const ffld::Declared& D = bostra::flow_question(NAME);
        const bool bare = D.kind == ffld::ValueKind::bare;
        const std::string key = bare ? NAME : "=" + NAME;
        const Drawn sound{{}, answer_field(D, SOUND), {}, false};
        const Verdict taken = judge_answer(NAME, D, sound);
        if (!(armed_ && !done_ && NAME == case_.question && skip_-- == 0)) {
            line(card_of(NAME, D, sound));
            record(key, bare ? " " + NAME : taken.echo);
            return taken.integer;
        }
        done_ = true;
        Case& c = case_;
        const Drawn drawn = draw_answer(D, c.draw, SOUND);
        const Verdict v = judge_answer(NAME, D, drawn);
        c.card = card_of(NAME, D, drawn);
        c.stop = stop_of(D);
        if (bare) record(key, " " + NAME);
        // Piped or typed, the deck hands over to the terminal before the drawn card.
        if (c.delivery != Delivery::deck) {
            line("@");
            to_terminal_ = true;
        }
        lines(drawn.before);
        line(c.card);
        const std::string where = c.delivery == Delivery::typed ? std::string() : place(c.card);
        if (v.kind != Verdict::taken) {
            c.taken = false;
            std::vector<std::string> block = v.why;
            if (v.kind == Verdict::not_a_number && !bare) block.push_back("MISSING DATA, NAME: " + NAME);
            // A word as a deck's bare answer is a word nothing takes: named, with its halt.
            const bool unknown =
                v.kind == Verdict::not_a_number && bare && c.delivery == Delivery::deck && drawn.field.kind == Field::word;
            if (unknown) block.push_back("*** UNKNOWN NAME " + upper(drawn.field.text).substr(0, 8) + " ***");
            if (!where.empty()) block.push_back(where);
            c.blocks.push_back(block);
            // The card reader's refusal and a word nothing takes halt; the halt's answer comes from
            // the terminal.
            if (v.kind == Verdict::card_refused || unknown) {
                ++c.halts;
                if (c.delivery == Delivery::deck)
                    terminal_.push_back("go");
                else
                    line("go");
            }
            if (c.delivery == Delivery::typed) {
                // Asked again: the sound answer typed next is taken.
                line(card_of(NAME, D, sound));
                record(key, taken.echo);
                follow_ = false;
                lines(kSentinel);
                return taken.integer;
            }
            // A script's run ends in the question's reader.
            if (v.kind == Verdict::card_refused && !bare) c.blocks.push_back({"MISSING DATA, NAME: " + NAME});
            c.last = " *** RUN TERMINATED IN " + c.stop;
            c.listing = "TERMINATION OCCURED IN ROUTINE--" + c.stop;
            c.sentinel = false;
            stopped_ = true;
            follow_ = false;
            lines(kSentinel);
            // The rest of the road as if the sound answer were given: a program that took the
            // card would run on to its end.
            return taken.integer;
        }
        // Taken: echoed as declared, and the run reads on.
        std::vector<std::string> echo;
        if (!v.echo.empty()) echo.push_back(v.echo);
        if (!v.note.empty()) echo.push_back(v.note);
        for (const std::string& e : echo) record(key, e);
        if (!echo.empty()) c.blocks.push_back(echo);
        follow_ = false;
        lines(kSentinel);
        // An option word after an answer that leads to no display is a word nothing takes: named
        // with the card's line and its halt, and the run fails.
        if (!drawn.extra.empty() && drawn.extra[0].kind == Field::word) {
            const std::string named = "*** UNKNOWN NAME " + upper(drawn.extra[0].text) + " ***";
            if (displays(road_)) {
                c.never.push_back(named);
            } else {
                c.blocks.push_back({named, where});
                ++c.halts;
                terminal_.push_back("go");
                failed_ = true;
            }
        }
        const bool same = D.kind == ffld::ValueKind::word ? v.word == taken.word
                          : D.kind == ffld::ValueKind::real ? v.real == taken.real
                                                            : v.integer == taken.integer;
        if (!same && F != Follows::value) open_ = true;
        if (!same && F == Follows::checked) c.sentinel_open = true;
        return D.kind == ffld::ValueKind::real ? taken.integer : v.integer;
    }

    // The input ends here: the next reader meets its end and the run ends with status 1.
    void end_input() {
        if (ended_) return;
        if (!stopped_) {
            failed_ = true;
            case_.blocks.push_back({std::string(kEndOfInput)});
            case_.last = " *** RUN TERMINATED IN FFLDIN";
        }
        ended_ = true;
    }

    // The store question after a mesh change: 1 stores the mesh and both solutions in TAPE1 and
    // ends the run (an answer drawn there leaves the sentinel after it unread).
    void store(bool AFTER_WALLS) {
        const std::string name = bostra() && !AFTER_WALLS ? std::string(kStorePrompt) : "IWS";
        const bool drawn_here = !done_;
        if (ask(name, "0") != 1) return;
        if (drawn_here && done_ && !stopped_) case_.sentinel = false;
        ended_ = true;
    }

    // The refinements in a box: the element set, then IACT=4 returns.
    void box() {
        card("ELSET=MESH");
        card("IACT=4");
    }

    void step_parameters() {
        ask("ALPHA", "0.5", Follows::nothing);
        ask("BETA", "0.5", Follows::nothing);
        ask("IVISCFL", "1", Follows::nothing);
        ask("VISCOEFF", "0.5", Follows::nothing);
        ask("ISUPG", "0", Follows::nothing);
        ask("ASUPG", "0", Follows::nothing);
        ask("CFL", "0.5", Follows::nothing);
        ask("NOPENAL", "0", Follows::nothing);
        ask("EPSPENAL", "0.001", Follows::nothing);
    }

    // EXECUTE up to IANS; returns IANS taken.
    int head(Road ROAD, const std::string& IANS) {
        card("EXECUTE");
        card("NRBREAKS=0");
        ask("IUNFOR", "0");
        ask("PROBLEM", "RAMP");
        ask("REYNOLD", "1E10", Follows::nothing);
        ask("RMACH", "2", Follows::nothing);
        ask("THETAINF", "1", Follows::nothing);
        ask("THETABOD", "1", Follows::nothing);
        const int shock = ask("IMPSHOCK", ROAD == Road::shock ? "1" : ROAD == Road::shock_file ? "2" : "0");
        if (shock == 1) {
            // A weak shock along y = 0.5, the flow below it a little denser, slower and warmer.
            ask("ASHOCK", "0", Follows::nothing);
            ask("BSHOCK", "1", Follows::nothing);
            ask("CSHOCK", "-0.5", Follows::nothing);
            ask("RO21", "1.1", Follows::nothing);
            ask("RMACH21", "0.95", Follows::nothing);
            ask("THETA21", "1.05", Follows::nothing);
            ask("ANGLE", "0", Follows::nothing);
        } else if (shock == 2) {
            // The shock file's name; a file that cannot be opened is said and the run goes on.
            ask("NFILE", "SHOCKS");
        }
        if (ask("ITIP", ROAD == Road::tip ? "1" : "0") == 1) {
            ask("XTIP", "1", Follows::nothing);
            ask("YTIP", "0", Follows::nothing);
            ask("DXTIP", "0.5", Follows::nothing);
            ask("DYTIP", "0.5", Follows::nothing);
        }
        ask("LENBUF", "10000");
        return ask("IANS", IANS);
    }

    void fresh_start(Road ROAD) {
        if (ask("INIREF", ROAD == Road::box ? "1" : "0") == 1) {
            card("END");
            box();
            card("END");
            store(false);
        }
        step_parameters();
        card("END");
    }

    void restart(Road ROAD) {
        step_parameters();
        if (ask("IREFIN", ROAD == Road::refine_store ? "1" : "0") == 1) {
            box();
            store(false);
        }
        card("END");
        const bool adapt = ROAD == Road::adapt_errors || ROAD == Road::adapt_elements || ROAD == Road::adapt_store;
        const int how = ask("IADAPT", adapt ? "1" : ROAD == Road::walls_store ? "2" : "0");
        if (how == 1) {
            // Each display is asked again until it is answered 0 (the element display: other than 1).
            const std::string errors = bostra() ? std::string(kErrorsPrompt) : "IWS";
            const std::string elements = bostra() ? std::string(kElementsPrompt) : "IWS";
            while (ask(errors, "0") != 0) {
            }
            while (ask(elements, "0") == 1) {
            }
            card("END");
            store(false);
        } else if (how == 2) {
            // The walls' adaptation: its references, the indicators' display, its limits, the
            // display of its elements, refine, the exclusion set, the new mesh's menu and no
            // further refinement.
            card("END");
            card("TAUREF=1");
            card("HFLUXREF=1");
            card("IWD=1");
            other("IWS", "0");
            card("A1=0");
            card("A2=1E30");
            card("B31=0");
            card("B32=0");
            other("IWS", "0");
            other("IWS", "2");
            card("ELSET=MESH");
            card("END");
            other("IWS", "0");
            store(true);
        }
        ask("IUPDT", "1");
    }

    // A block of MAXTIME steps, the menu after it left, and no more steps.
    void loop(const std::string& MAXTIME) {
        const int steps = ask("MAXTIME", MAXTIME);
        // More steps than a case needs would run long: the input ends at the next question.
        if (steps > 2) return end_input();
        ask("EPSCON", "1E-6", Follows::nothing);
        const int solver = ask("ISOLVER", armed_ && road_ == Road::iterative ? "2" : "1");
        ask("GMRESEPS", "1E-6", Follows::nothing);
        ask("IAVE", "0");
        // The iterative solver's subdomains, at its first step; IWS=0 draws none of them.
        if (solver == 2 && steps >= 1) {
            ask("K2", "1", Follows::nothing);
            // The subdomains are cut (or K2 and L2 refused) right after L2.
            ask("L2", "1", Follows::checked);
            other("IWS", "0");
        }
        card("END");
        ask("MAXTIME", "0");
    }

    Case build(std::string_view NAME, Road ROAD, Draw DRAW, Delivery DELIVERY) {
        case_ = Case{};
        Case& c = case_;
        c.program = p_;
        c.question = std::string(NAME);
        c.road = ROAD;
        c.draw = DRAW;
        c.delivery = DELIVERY;
        road_ = ROAD;
        skip_ = bostra() ? 0 : ROAD == Road::adapt_elements ? 1 : ROAD == Road::adapt_store ? 2 : 0;
        armed_ = done_ = ended_ = stopped_ = failed_ = open_ = to_terminal_ = false;
        follow_ = true;
        deck_.clear();
        terminal_.clear();
        for (const std::string& l : detail::lines_of(std::string(kMesh))) card(l);
        const bool restarts = ROAD == Road::restart || ROAD == Road::refine_store || ROAD == Road::adapt_errors ||
                              ROAD == Road::adapt_elements || ROAD == Road::adapt_store || ROAD == Road::walls_store;
        if (restarts) {
            // A first run writes TAPE1 (direct access) after two steps.
            head(Road::fresh, "0");
            fresh_start(Road::fresh);
            loop("2");
        }
        armed_ = true;
        if (head(ROAD, restarts ? "1" : "0") == 0)
            fresh_start(ROAD);
        else
            restart(ROAD);
        loop("1");
        card("END");
        card("END");
        card("END");
        if (c.question.empty()) {
            c.sentinel = false;
        } else if (!done_) {
            throw std::logic_error(c.question + " is not asked on the road of the " + road_name(ROAD));
        }
        c.status = stopped_ || failed_ ? 1 : open_ ? -1 : 0;
        if (c.status == 1 && c.listing.empty()) c.listing = "*** RUN TERMINATED WITHOUT COMPLETION ***";
        c.files.push_back({"config.sys", std::string(kConfig)});
        std::string deck;
        for (const std::string& l : deck_) deck += l + "\n";
        c.files.push_back({"decks/" + std::string(kProject) + ".com", deck});
        c.terminal = std::string(kProject) + "\n";
        for (const std::string& l : terminal_) c.terminal += l + "\n";
        return c;
    }
};

// A case of a question drawn by C for PROGRAM.
inline Case generate_case(Choices& C, Program P) { return Generator(C, P).make(); }

}  // namespace test::flow_questions
