// Generated sessions of the levels' cards, drawn from what each level declares: for a level whose
// cards are declared (ffld::CardShape tables, exposed by the level's header), a deck that reaches
// the level on a small mesh (its road), one card drawn from one of the level's declarations, a
// sentinel after it (an EVAL block assigning CSSENTRY, which the command log holds once the run
// has read it), and the way back to the main menu's END. The card is drawn from the declaration
// alone: for one of its fields, each bound and a value past it, a fraction, a value beyond the
// 32-bit integers, a word where a number is declared, an empty value, an expression that is not
// finite, a numeral beyond the largest number, and names of files going up or across folders
// ('..', '/', '\', quoted); for the card, a value more, a required field missing, a required
// option missing, an option given twice, a word nothing takes and text after the '/' that
// continues the card. What the run must show is worked out from the declaration alone: a card
// the declaration refuses is refused in the reader's words (or the level's own message where
// the declaration gives one), from a deck with its line, the help halt and status 1, and
// nothing of it is done (the log does not hold it); typed at a terminal it is said, the halt
// answered go, and the sound card typed next is taken. A card it takes goes on to the sentinel.
//
// Every run writes the card trace (FE2D_CARD_TRACE): the drawn card's verdict there must be the
// one its declaration gives ("CARD REFINE REFUSED MORE <place>"), and no name may be looked up,
// nor a value read, outside a declaration ("UNDECLARED ..."), except on lines read by a level
// whose cards are not declared yet (the road passes through such levels while the conversions
// are in flight; pending() names them). The runner checks too that no file was written outside
// the run's folder, whatever name a card gave.
//
// The cards come from the deck, or typed at a pseudo-terminal after the deck hands over with
// '@', in bostra and quenby. The end-to-end test CardSessions runs fixed seeds; the fuzz targets
// bostra_card_sessions and quenby_card_sessions draw the choices from their input.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bostra/generator/mgdriver/mesh_ops.hpp"
#include "ffld/cards.hpp"
#include "support/flow_question_generator.hpp"
#include "support/session_generator.hpp"

namespace test::card_sessions {

using flow_questions::free_real;
using flow_questions::Program;
using flow_questions::program_name;
using flow_questions::upper;

enum class Delivery { deck, typed };
inline const char* delivery_name(Delivery d) { return d == Delivery::deck ? "from the deck" : "typed at a terminal"; }

// --- the readers of a session's lines

// Who reads a line of a session: a level (its cards), the evaluator (an EVAL block), a help
// halt (its answer). A level is declared when its cards are read against declarations that its
// header exposes (cards_of); the road passes through levels whose cards are still read by hand
// (pending): a lookup noted on their lines is let pass, and named as pending.
enum class Reader {
    config,         // config.sys
    main_menu,      // DATABASE, STANDARD, CUSTOM, END
    standard_menu,  // the standard problems: HEAT, ...
    module,         // a problem's module menu: GEOMETRY, STORAGE, SOLVE, EXECUTE, END
    custom_menu,    // the customised problems: FLOW
    geometry,       // GEOMETRY: NODES, ELEMENT, BOUNDARY, SETS, MESH, END
    nodes,          // NODES: GRID, POINT, ARC, ...
    grid_block,     // a GRID block's POINT cards and point lists
    element,        // ELEMENT: ILOOP, JLOOP, LINEAR, ...
    boundary,       // BOUNDARY: BOUNDARY=, REGION=, IJ=
    sets,           // SETS
    mesh,           // GEOMETRY's MESH
    mesh_labels,    // the label line after MESH's PLOT
    storage,        // STORAGE
    execute,        // the EXECUTE dialogue's questions (the flow run's table)
    post,           // the flow run's post-processing menu
    flow_mesh,      // its MESH menu
    flow_labels,    // the label line after the flow MESH menu's PLOT (quenby)
    eval,           // an EVAL block's lines
    halt,           // the answer of a help halt
};

inline const char* reader_name(Reader r) {
    switch (r) {
        case Reader::config: return "config.sys";
        case Reader::main_menu: return "the main menu";
        case Reader::standard_menu: return "the standard problems' menu";
        case Reader::module: return "the module menu";
        case Reader::custom_menu: return "the customised problems' menu";
        case Reader::geometry: return "GEOMETRY";
        case Reader::nodes: return "NODES";
        case Reader::grid_block: return "the GRID block";
        case Reader::element: return "ELEMENT";
        case Reader::boundary: return "BOUNDARY";
        case Reader::sets: return "SETS";
        case Reader::mesh: return "MESH";
        case Reader::mesh_labels: return "MESH's label line";
        case Reader::storage: return "STORAGE";
        case Reader::execute: return "the EXECUTE dialogue";
        case Reader::post: return "the post-processing menu";
        case Reader::flow_mesh: return "the flow mesh menu";
        case Reader::flow_labels: return "the flow mesh menu's label line";
        case Reader::eval: return "an EVAL block";
        case Reader::halt: return "a help halt";
    }
    return "?";
}

// The declarations of a level's cards in program P (empty: the level's cards are not declared
// yet, or it is no level of cards).
inline std::span<const ffld::CardShape> cards_of(Reader r, Program p) {
    namespace m = bostra::meshops;
    switch (r) {
        case Reader::mesh: return m::generator_mesh_cards();
        case Reader::mesh_labels: return m::label_cards(false);
        // bostra's flow mesh menu takes the labels on its PLOT line, quenby's on a line of their own.
        case Reader::flow_mesh: return m::flow_mesh_cards(p == Program::bostra);
        case Reader::flow_labels: return p == Program::quenby ? m::label_cards(true) : std::span<const ffld::CardShape>{};
        default: return {};
    }
}

// Whether a lookup on a line that R reads is let pass: R's cards are still read by hand (the
// EXECUTE dialogue's questions are declared in the flow run's table, an EVAL block and a halt's
// answer are no cards and look nothing up).
inline bool pending(Reader r) {
    switch (r) {
        case Reader::execute:
        case Reader::eval:
        case Reader::halt: return false;
        case Reader::mesh:
        case Reader::mesh_labels:
        case Reader::flow_mesh:
        case Reader::flow_labels: return false;
        default: return cards_of(r, Program::bostra).empty() && cards_of(r, Program::quenby).empty();
    }
}

// One line of a session and its reader.
struct Line {
    std::string text;
    Reader reader;
};
using Lines = std::vector<Line>;

// --- the roads

inline constexpr std::string_view kProject = "cs";
inline constexpr std::string_view kSentinelName = "CSSENTRY";
// COMMAND mode, a monochrome display and the customised problem FLOW (the flow question
// sessions' configuration).
inline constexpr std::string_view kConfig = flow_questions::kConfig;

inline Lines tagged(Reader r, std::initializer_list<const char*> texts) {
    Lines l;
    for (const char* t : texts) l.push_back({t, r});
    return l;
}
inline void append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

// The standard heat problem's GEOMETRY on a square of 2 x 2 elements, boundaries 1 (below and
// right) and 2 (above and left), up to GEOMETRY's menu.
inline Lines heat_geometry() {
    Lines l = tagged(Reader::main_menu, {"STANDARD"});
    append(l, tagged(Reader::standard_menu, {"HEAT"}));
    append(l, tagged(Reader::module, {"GEOMETRY"}));
    append(l, tagged(Reader::geometry, {"NODES"}));
    append(l, tagged(Reader::nodes, {"GRID"}));
    append(l, tagged(Reader::grid_block, {"POINT=4,IJ=1,1,3,3", "0,0,1,0,1,1,0,1", "END"}));
    append(l, tagged(Reader::nodes, {"END"}));
    append(l, tagged(Reader::geometry, {"ELEMENT"}));
    append(l, tagged(Reader::element, {"ILOOP=2", "JLOOP=2", "LINEAR,1,1", "END"}));
    append(l, tagged(Reader::geometry, {"BOUNDARY"}));
    append(l, tagged(Reader::boundary, {"BOUNDARY=1", "IJ=1,1,3,1", "IJ=3,1,3,3", "BOUNDARY=2", "IJ=3,3,1,3", "IJ=1,3,1,1", "END"}));
    return l;
}
// From GEOMETRY's menu back to the program's end.
inline Lines heat_geometry_back() {
    Lines l = tagged(Reader::geometry, {"END"});
    append(l, tagged(Reader::module, {"END"}));
    append(l, tagged(Reader::standard_menu, {"END"}));
    append(l, tagged(Reader::main_menu, {"END"}));
    return l;
}

// The flow question sessions' channel (4 x 2 elements, a wall below), EXECUTE and its answers
// up to the post-processing menu before the first step.
inline Lines flow_post() {
    Lines l = tagged(Reader::main_menu, {"CUSTOM"});
    append(l, tagged(Reader::custom_menu, {"FLOW"}));
    append(l, tagged(Reader::module, {"GEOMETRY"}));
    append(l, tagged(Reader::geometry, {"NODES"}));
    append(l, tagged(Reader::nodes, {"GRID"}));
    append(l, tagged(Reader::grid_block, {"POINT=4,IJ=1,1,5,3", "0,0,2,0,2,1,0,1", "POINT=4,IJ=1,1,5,3,REGION=2",
                                          "2,0,4,0.5,4,1,2,1", "END"}));
    append(l, tagged(Reader::nodes, {"END"}));
    append(l, tagged(Reader::geometry, {"ELEMENT"}));
    append(l, tagged(Reader::element, {"ILOOP=4", "JLOOP=2", "LINEAR,1,1,REGION=1", "LINEAR,1,1,REGION=2", "END"}));
    append(l, tagged(Reader::geometry, {"BOUNDARY"}));
    append(l, tagged(Reader::boundary, {"BOUNDARY=4", "REGION=1", "IJ=1,1,5,1", "REGION=2", "IJ=1,1,5,1", "BOUNDARY=1",
                                        "IJ=5,1,5,3", "IJ=1,3,5,3", "REGION=1", "IJ=1,3,5,3", "IJ=1,1,1,3", "END"}));
    append(l, tagged(Reader::geometry, {"END"}));
    append(l, tagged(Reader::module, {"EXECUTE"}));
    append(l, tagged(Reader::execute,
                     {"NRBREAKS=0", "IUNFOR=0", "PROBLEM=RAMP", "REYNOLD=1E10", "RMACH=2", "THETAINF=1", "THETABOD=1",
                      "IMPSHOCK=0", "ITIP=0", "LENBUF=10000", "IANS=0", "INIREF=0", "ALPHA=0.5", "BETA=0.5", "IVISCFL=1",
                      "VISCOEFF=0.5", "ISUPG=0", "ASUPG=0", "CFL=0.5", "NOPENAL=0", "EPSPENAL=0.001"}));
    return l;
}
// From the post-processing menu back to the program's end: no steps.
inline Lines flow_post_back() {
    Lines l = tagged(Reader::post, {"END"});
    append(l, tagged(Reader::execute, {"MAXTIME=0", "EPSCON=1E-6", "ISOLVER=1", "GMRESEPS=1E-6", "IAVE=0"}));
    append(l, tagged(Reader::post, {"END"}));
    append(l, tagged(Reader::execute, {"MAXTIME=0"}));
    append(l, tagged(Reader::module, {"END"}));
    append(l, tagged(Reader::custom_menu, {"END"}));
    append(l, tagged(Reader::main_menu, {"END"}));
    return l;
}

// A level where cards are drawn: its road, its way back, and what it needs of a card to act on
// it soundly.
struct Level {
    Reader reader;
    Lines road;  // the deck's lines up to the level
    Lines back;  // from the level to the program's end
    // Sound values of fields by their names (what the level acts on without a fault on the
    // road's mesh); a field not named takes a value its declaration takes.
    std::map<std::string, std::string> sound;
    // A card of the level that is taken and acted on without a fault, typed after a refused one.
    std::string sound_card;
    // The lines a taken card of a command reads after it (MESH's PLOT reads its label line).
    std::map<std::string, Lines> follows;
    // Commands whose taken cards leave the level or replay lines: drawn only to be refused.
    std::set<std::string> refused_only;
    // Typed, the road's last lines typed too (a PLOT typed at the terminal asks for its label
    // line there).
    int typed_road = 0;
    // A refused card is asked again from a deck too (a label line): the sound card follows it.
    bool asks_again = false;
};

// The levels cards are drawn at in program P.
inline std::vector<Level> levels(Program p) {
    std::vector<Level> out;
    const std::map<std::string, std::string> mesh_sound = {
        {"NEL", "1"},   {"ELSET", "1"},    {"BOUNDARY", "1"}, {"COMPONENT", "0"}, {"ORDER", "2"}, {"INCREMENT", "1"},
        {"LASER", "PIC"}, {"XMIN", "0"},   {"YMIN", "0"},     {"XMAX", "1"},      {"YMAX", "1"},  {"DIVISION", "2"},
        {"LEVEL", "5"}, {"YMULT", "1"},    {"TG", "0"},       {"X1", "0"},        {"X2", "4"},    {"Y1", "0"},
        {"Y2", "1"},    {"TOPIC", "MESH"}, {"H", "0"}};
    const std::set<std::string> leave = {"END", "?", "H"};
    {
        Level l{Reader::mesh, heat_geometry(), {}, mesh_sound, "REFINE,1", {}, leave};
        l.road.push_back({"MESH", Reader::geometry});
        l.back = tagged(Reader::mesh, {"END"});
        append(l.back, heat_geometry_back());
        l.follows["PLOT"] = tagged(Reader::mesh_labels, {"NO-LABEL"});
        out.push_back(l);
    }
    {
        Level l{Reader::mesh_labels, heat_geometry(), {}, mesh_sound, "NO-LABEL", {}, leave, 1, true};
        append(l.road, {{"MESH", Reader::geometry}, {"PLOT", Reader::mesh}});
        l.back = tagged(Reader::mesh, {"END"});
        append(l.back, heat_geometry_back());
        out.push_back(l);
    }
    {
        Level l{Reader::flow_mesh, flow_post(), {}, mesh_sound, "REFINE,1", {}, leave};
        l.road.push_back({"MESH", Reader::post});
        l.back = tagged(Reader::flow_mesh, {"END"});
        append(l.back, flow_post_back());
        // The flow's components: 1 .. 12 (COMPONENT=0 draws the bare mesh).
        if (p == Program::quenby) l.follows["PLOT"] = tagged(Reader::flow_labels, {"NO-LABEL"});
        out.push_back(l);
    }
    if (p == Program::quenby) {
        Level l{Reader::flow_labels, flow_post(), {}, mesh_sound, "NO-LABEL", {}, leave, 1, true};
        append(l.road, {{"MESH", Reader::post}, {"PLOT", Reader::flow_mesh}});
        l.back = tagged(Reader::flow_mesh, {"END"});
        append(l.back, flow_post_back());
        out.push_back(l);
    }
    return out;
}

// --- what is drawn

enum class Draw {
    sound,             // the declaration's fields with sound values
    below_low,         // a value below the low bound
    at_low,            // the low bound itself
    above_high,        // a value above the high bound
    at_high,           // the high bound itself
    fraction,          // an integer with a fraction (truncated)
    beyond_high,       // beyond the largest integer (or at its edge)
    beyond_low,        // beyond the smallest integer (or at its edge)
    word,              // a word where a number is declared (or a name where a name may stand)
    empty,             // an empty value
    not_finite,        // an expression that is not finite
    overflow,          // a numeral beyond the largest number
    path_name,         // a name going up or across folders: '..', '/', '\', quoted
    value_more,        // a value no field takes
    field_missing,     // a required field left off at the card's end
    option_missing,    // an option the card must hold left off
    option_repeated,   // an option given twice
    unknown_word,      // a word that nothing takes
    text_after_slash,  // text after the '/' that continues the card on the next line
};
inline constexpr int kDraws = 19;

inline const char* draw_name(Draw d) {
    switch (d) {
        case Draw::sound: return "sound values";
        case Draw::below_low: return "below the low bound";
        case Draw::at_low: return "at the low bound";
        case Draw::above_high: return "above the high bound";
        case Draw::at_high: return "at the high bound";
        case Draw::fraction: return "a fraction";
        case Draw::beyond_high: return "beyond the largest integer";
        case Draw::beyond_low: return "beyond the smallest integer";
        case Draw::word: return "a word";
        case Draw::empty: return "an empty value";
        case Draw::not_finite: return "an expression that is not finite";
        case Draw::overflow: return "a numeral beyond the largest number";
        case Draw::path_name: return "a name going out of its folder";
        case Draw::value_more: return "a value more";
        case Draw::field_missing: return "a field missing";
        case Draw::option_missing: return "an option missing";
        case Draw::option_repeated: return "an option repeated";
        case Draw::unknown_word: return "an unknown word";
        case Draw::text_after_slash: return "text after '/'";
    }
    return "?";
}

// A '/' inside quotes is refused with its place once the card reader does so (until then it
// continues the card, which then swallows the lines after it: the run's end is open).
inline constexpr bool kSlashInQuotesRefused = false;

// What the reader makes of a card: the verdict the trace writes for it ("TAKEN", or
// "REFUSED <kind>"); refused by the card reader itself before any declaration sees it; or open
// (a name whose use the level judges).
enum class Verdict { taken, refused, reader_refused, open };

// The expectation of a drawn card.
struct Expect {
    Verdict verdict = Verdict::taken;
    std::string kind;     // refused: UNKNOWN, MORE, REPEATED, MISSING, BAD, RANGE, BEYOND
    std::vector<std::string> message;  // the refusal's lines before the place (empty: not known)
    bool run_open = false;  // the run's status, halts and sentinel are open (a card that swallows lines)
    bool next_alone = false;  // refused, its next line is read as a card of its own
};

// One field of a drawn card as written.
struct Value {
    std::string text;
    const ffld::Field* field = nullptr;
};

// An option (or the command's own values) on a drawn card.
struct Item {
    const ffld::Option* option = nullptr;
    bool own = false;
    std::vector<Value> values;
};

// One case: the program, the level and its drawn card, the files and the terminal's input, and
// what the run must show.
struct Case {
    Program program = Program::bostra;
    Reader level = Reader::mesh;
    std::string shape;  // the drawn card's command (or name)
    Draw draw = Draw::sound;
    Delivery delivery = Delivery::deck;
    std::string card;   // the drawn card's lines as written
    Expect expect;
    SessionFiles files;
    std::string terminal;
    std::vector<Line> deck_lines, terminal_lines;  // every line and its reader
    std::string place;        // the drawn card's place (as the trace and a refusal give it)
    std::string sound_place;  // typed, refused: the place of the sound card typed next
    std::string sound_shape;  // and its shape's name
    int status = 0;           // -1: 0 or 1
    int halts = 0;            // -1: open
    bool sentinel = true;     // the run reads the sentinel
    bool sentinel_open = false;

    std::string text() const {
        std::string t = std::string(program_name(program)) + ": " + reader_name(level) + ", " + shape + ", " + draw_name(draw) +
                        " (" + card + "), " + delivery_name(delivery) + "; expected " +
                        (expect.verdict == Verdict::taken     ? "taken"
                         : expect.verdict == Verdict::refused ? "refused " + expect.kind
                         : expect.verdict == Verdict::open    ? "taken or refused"
                                                              : "refused by the card reader") +
                        ", status " + (status < 0 ? std::string("0 or 1") : std::to_string(status)) + "\n";
        for (const auto& [path, body] : files)
            if (path != "config.sys") t += "---- " + path + "\n" + body;
        return t + "---- terminal\n" + terminal;
    }
};

// What a run of a case left: its status, its output, its command log, the card trace, and the
// files written outside the run's folder.
struct Run {
    int status = -1;
    bool timed_out = false;
    std::string out;
    std::string err;
    std::string log;
    std::string trace;
    std::vector<std::string> escaped;
};

inline constexpr std::string_view kIntegers = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647";
inline constexpr std::string_view kHalt = " HELP - type go to continue, anything else ends the run";

namespace detail {

inline bool integral(const ffld::Declared& D) {
    return D.kind == ffld::ValueKind::integer || D.kind == ffld::ValueKind::integer_or_word;
}
inline bool numeric(const ffld::Declared& D) { return integral(D) || D.kind == ffld::ValueKind::real; }

inline std::string shape_name(const ffld::CardShape& S) { return std::string(S.COMMAND.empty() ? S.NAME : S.COMMAND); }
inline std::string item_name(const ffld::CardShape& S, const Item& I) { return I.own ? shape_name(S) : std::string(I.option->WORD); }

inline int field_count(const ffld::Option& O) { return static_cast<int>(O.FIELDS.size()); }
inline int required_count(const ffld::Option& O) {
    if (O.REPEAT == ffld::Repeat::groups) return 0;
    return O.REQUIRED < 0 ? field_count(O) : std::min(O.REQUIRED, field_count(O));
}

// The range words of the readers: "NAME = 5 IS NOT ONE OF 1 .. 4", "... IS TOO SMALL: IT MUST
// BE ABOVE 0", ...; empty when V lies in D's range.
inline std::string range_words(const std::string& NAME, const ffld::Declared& D, double v) {
    const auto& r = D.range;
    const bool low_fails = r.low && (r.low->open ? !(v > r.low->value) : !(v >= r.low->value));
    const bool high_fails = r.high && (r.high->open ? !(v < r.high->value) : !(v <= r.high->value));
    if (!low_fails && !high_fails) return {};
    const bool whole = integral(D);
    auto shown = [&](double x) { return whole ? std::to_string(static_cast<long long>(x)) : free_real(x); };
    const std::string h = (NAME.empty() ? std::string() : NAME + " = ") + shown(v);
    if (whole && r.low && r.high && !r.low->open && !r.high->open)
        return h + " IS NOT ONE OF " + shown(r.low->value) + " .. " + shown(r.high->value);
    if (low_fails) return h + " IS TOO SMALL: IT MUST BE " + (r.low->open ? "ABOVE " : "AT LEAST ") + shown(r.low->value);
    return h + " IS TOO LARGE: IT MUST BE " + (r.high->open ? "BELOW " : "AT MOST ") + shown(r.high->value);
}

// A number's text as a card field reads it.
inline bool number_text(const std::string& t, double& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end != t.c_str() && *end == '\0' && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '.' || t[0] == '+');
}

}  // namespace detail

// The name of the shape of LEVEL that a card CARD is (its command word's, or the card without a
// command word's).
inline std::string shape_of(std::span<const ffld::CardShape> LEVEL, const std::string& CARD) {
    const std::string word = upper(CARD.substr(0, CARD.find_first_of(",=")));
    for (const ffld::CardShape& s : LEVEL)
        if (!s.COMMAND.empty() && s.COMMAND == word) return std::string(s.COMMAND);
    for (const ffld::CardShape& s : LEVEL)
        if (s.COMMAND.empty()) return std::string(s.NAME);
    return word;
}

// --- the generator

class Generator {
public:
    Generator(Choices& c, Program P) : c_(c), p_(P) {}

    // A case drawn at one of the program's levels.
    Case make() {
        std::vector<Level> ls = levels(p_);
        std::erase_if(ls, [&](const Level& l) { return cards_of(l.reader, p_).empty(); });
        const Level& l = ls[c_.pick(static_cast<unsigned>(ls.size()))];
        return make(l.reader);
    }

    // A case drawn at level R.
    Case make(Reader R) {
        const Level& l = level(R);
        const std::vector<const ffld::CardShape*> shapes = drawable(l);
        const ffld::CardShape& s = *shapes[c_.pick(static_cast<unsigned>(shapes.size()))];
        return make(R, detail::shape_name(s), Draw::sound, true);
    }

    // A case of command COMMAND (a shape's name) at level R; with ANY_DRAW a draw the shape
    // takes, else DRAW (or, when the shape cannot take it, the sound card).
    Case make(Reader R, const std::string& COMMAND, Draw DRAW, bool ANY_DRAW, Delivery DELIVERY = Delivery::deck,
              bool ANY_DELIVERY = true) {
        const Level& l = level(R);
        const ffld::CardShape* shape = nullptr;
        for (const ffld::CardShape& s : cards_of(R, p_))
            if (detail::shape_name(s) == COMMAND) shape = &s;
        if (!shape) throw std::logic_error(COMMAND + " is no card of " + reader_name(R));
        std::vector<Draw> draws = draws_of(l, *shape);
        Draw d = DRAW;
        if (ANY_DRAW)
            d = draws[c_.pick(static_cast<unsigned>(draws.size()))];
        else if (std::find(draws.begin(), draws.end(), DRAW) == draws.end())
            throw std::logic_error(std::string(draw_name(DRAW)) + " is no draw of " + COMMAND);
        Delivery delivery = DELIVERY;
        if (ANY_DELIVERY) delivery = c_.one_in(3) ? Delivery::typed : Delivery::deck;
        Case c = build(l, *shape, d, delivery);
        // A card that would leave the level or replay the history is drawn only to be refused.
        if (l.refused_only.contains(c.shape) && c.expect.verdict != Verdict::refused && c.expect.verdict != Verdict::reader_refused)
            c = build(l, *shape, Draw::value_more, delivery);
        return c;
    }

    // The draws card SHAPE of level L takes.
    std::vector<Draw> draws_of(const Level& L, const ffld::CardShape& S) {
        std::vector<Draw> d;
        const bool refusing_only = L.refused_only.contains(detail::shape_name(S));
        if (!refusing_only) d.push_back(Draw::sound);
        // The field draws: those some field of the shape takes.
        std::set<Draw> fields;
        auto scan = [&](const ffld::Option& O) {
            if (O.HOW_MANY) return;
            for (const ffld::Field& f : O.FIELDS) {
                const ffld::Declared& D = f.D;
                if (detail::numeric(D)) {
                    if (D.range.low) fields.insert({Draw::below_low, Draw::at_low});
                    if (D.range.high) fields.insert({Draw::above_high, Draw::at_high});
                    fields.insert({Draw::word, Draw::empty, Draw::not_finite, Draw::overflow});
                    if (detail::integral(D)) fields.insert({Draw::fraction, Draw::beyond_high, Draw::beyond_low});
                } else {
                    fields.insert({Draw::empty, Draw::path_name});
                }
                if (D.kind == ffld::ValueKind::integer_or_word) fields.insert(Draw::path_name);
            }
        };
        scan(S.OWN);
        for (std::span<const ffld::Option> group : {S.OPTIONS, S.MORE})
            for (const ffld::Option& o : group) scan(o);
        for (const Draw f : fields)
            if (!refusing_only || refuses(f)) d.push_back(f);
        d.insert(d.end(), {Draw::value_more, Draw::unknown_word});
        bool required_field = false, missing = false, once = false;
        for (const ffld::Option& o : S.OPTIONS) {
            missing = missing || o.MISSING.given();
            once = once || (o.REPEAT == ffld::Repeat::once && !o.HOW_MANY);
            required_field = required_field || (!o.HOW_MANY && detail::required_count(o) > 0);
        }
        for (const ffld::Option& o : S.MORE) {
            once = once || o.REPEAT == ffld::Repeat::once;
            required_field = required_field || (!o.HOW_MANY && detail::required_count(o) > 0);
        }
        if (!S.OWN.HOW_MANY && detail::required_count(S.OWN) > 0 && !missing) required_field = true;
        if (required_field) d.push_back(Draw::field_missing);
        if (missing) d.push_back(Draw::option_missing);
        if (once) d.push_back(Draw::option_repeated);
        const bool any_field = !S.OWN.FIELDS.empty() || !S.OPTIONS.empty() || !S.MORE.empty();
        if (!refusing_only && any_field) d.push_back(Draw::text_after_slash);
        return d;
    }

private:
    Choices& c_;
    Program p_;
    std::vector<Level> levels_ = levels(p_);

    const Level& level(Reader R) const {
        for (const Level& l : levels_)
            if (l.reader == R) return l;
        throw std::logic_error(std::string("no road to ") + reader_name(R) + " in " + program_name(p_));
    }

    // The level's cards a draw may take: not "?", which the card reader answers before any level
    // sees the card.
    std::vector<const ffld::CardShape*> drawable(const Level& L) const {
        std::vector<const ffld::CardShape*> out;
        for (const ffld::CardShape& s : cards_of(L.reader, p_))
            if (s.COMMAND != ffld::kHelpCard.COMMAND) out.push_back(&s);
        return out;
    }

    // Whether a field draw of kind D can refuse (the draws a card drawn only to be refused takes).
    static bool refuses(Draw D) {
        return D != Draw::sound && D != Draw::at_low && D != Draw::at_high && D != Draw::fraction && D != Draw::path_name;
    }

    // --- the card

    // A sound value of field F at level L.
    static std::string sound_value(const Level& L, const ffld::Field& F) {
        if (const auto it = L.sound.find(std::string(F.NAME)); it != L.sound.end()) return it->second;
        const ffld::Declared& D = F.D;
        if (!detail::numeric(D)) return "W";
        double v = 1;
        if (D.range.low) v = D.range.low->value + (D.range.low->open ? 1 : 0);
        if (D.range.high && v > D.range.high->value) v = D.range.high->value;
        if (detail::integral(D)) return std::to_string(static_cast<long long>(v));
        return free_real(v);
    }

    // The items of a card of SHAPE with sound values: the command's own required values (and now
    // and then its optional ones), every option the card must hold, and now and then others.
    std::vector<Item> sound_items(const Level& L, const ffld::CardShape& S, bool VARIED) {
        std::vector<Item> items;
        auto values_of = [&](const ffld::Option& O, int n) {
            std::vector<Value> v;
            if (O.REPEAT == ffld::Repeat::groups) {
                // One group (two now and then).
                const int groups = VARIED && c_.one_in(3) ? 2 : 1;
                for (int g = 0; g < groups; ++g)
                    for (const ffld::Field& f : O.FIELDS) v.push_back({sound_value(L, f), &f});
                return v;
            }
            for (int k = 0; k < n; ++k) v.push_back({sound_value(L, O.FIELDS[static_cast<std::size_t>(k)]), &O.FIELDS[static_cast<std::size_t>(k)]});
            return v;
        };
        auto count = [&](const ffld::Option& O) {
            const int req = detail::required_count(O), all = detail::field_count(O);
            // The sound card gives the command its own values.
            if (!VARIED && &O == &S.OWN) return all;
            if (!VARIED || req == all) return req;
            return req + static_cast<int>(c_.pick(static_cast<unsigned>(all - req + 1)));
        };
        if (!S.OWN.FIELDS.empty() && !S.OWN.HOW_MANY) {
            const int n = count(S.OWN);
            if (n > 0 || S.OWN.REPEAT == ffld::Repeat::groups) items.push_back({&S.OWN, true, values_of(S.OWN, n)});
        }
        // Two options the card need not hold at most: a card stays within its 80 columns.
        int optional = 0;
        for (std::span<const ffld::Option> group : {S.OPTIONS, S.MORE})
            for (const ffld::Option& o : group) {
                if (o.HOW_MANY) continue;
                const bool must = o.MISSING.given();
                if (!must && (optional == 2 || !(VARIED && c_.one_in(group.data() == S.MORE.data() ? 6 : 4)))) continue;
                if (!must) ++optional;
                items.push_back({&o, false, values_of(o, count(o))});
            }
        // A card without a command word holds one option at least (one without values where there is one).
        if (S.COMMAND.empty() && items.empty() && !S.OPTIONS.empty()) {
            const ffld::Option* pick = &S.OPTIONS[0];
            for (const ffld::Option& o : S.OPTIONS)
                if (o.FIELDS.empty()) pick = &o;
            items.push_back({pick, false, values_of(*pick, detail::required_count(*pick))});
        }
        // An option with a list of groups goes first: the values after it would join its list.
        std::stable_partition(items.begin() + (items.empty() || !items[0].own ? 0 : 1), items.end(),
                              [](const Item& i) { return i.option->REPEAT == ffld::Repeat::groups; });
        return items;
    }

    // The card's text: its command, then its items (an option's first value after '=').
    static std::string text_of(const ffld::CardShape& S, const std::vector<Item>& items) {
        std::string t(S.COMMAND);
        for (const Item& i : items) {
            if (!i.own) t += (t.empty() ? "" : ",") + std::string(i.option->WORD);
            for (std::size_t k = 0; k < i.values.size(); ++k)
                t += (t.empty() ? "" : !i.own && k == 0 ? "=" : ",") + i.values[k].text;
        }
        return t;
    }

    // Whether the last item of a card takes no further value: all its fields given, no list of
    // groups of one value.
    static bool closed(const Item& I) {
        const ffld::Option& o = *I.option;
        if (o.REPEAT == ffld::Repeat::groups) return o.FIELDS.size() > 1;
        return static_cast<int>(I.values.size()) == detail::field_count(o);
    }
    // Gives the item every field it declares.
    void complete(const Level& L, Item& I) {
        const ffld::Option& o = *I.option;
        if (o.REPEAT == ffld::Repeat::groups) return;
        for (std::size_t k = I.values.size(); k < o.FIELDS.size(); ++k) I.values.push_back({sound_value(L, o.FIELDS[k]), &o.FIELDS[k]});
    }

    // --- the verdict of a field's value

    // The verdict of the declaration on value V of field F, item I of card S.
    static Expect judge_value(const ffld::CardShape& S, const Item& I, const Value& V, bool REQUIRED) {
        Expect e;
        const ffld::Declared& D = V.field->D;
        const std::string name = V.field->NAME.empty() ? detail::item_name(S, I) : std::string(V.field->NAME);
        auto bad = [&](const std::string& written) {
            e.verdict = Verdict::refused;
            e.kind = "BAD";
            const ffld::Refusal& own = I.option->BAD;
            if (own.MAKE)
                e.message.clear();
            else if (own.given())
                e.message = {std::string(own.TEXT)};
            else
                e.message = {name + " = " + written + (D.kind == ffld::ValueKind::word ? " IS NOT A WORD" : " IS NOT A NUMBER")};
            return e;
        };
        if (V.text.empty()) {
            if (!REQUIRED) return e;
            if (D.empty == ffld::Empty::zero) return e;
            return bad("(NOTHING)");
        }
        double v = 0;
        const bool number = detail::number_text(V.text, v);
        if (D.kind == ffld::ValueKind::word) return e;
        if (!number) {
            if (D.kind == ffld::ValueKind::integer_or_word) return e;
            return bad(upper(V.text));
        }
        if (detail::integral(D)) {
            v = std::trunc(v);
            if (v < static_cast<double>(INT_MIN) || v > static_cast<double>(INT_MAX)) {
                e.verdict = Verdict::refused;
                e.kind = "BEYOND";
                e.message = {name + " = " + upper(V.text) + std::string(kIntegers)};
                return e;
            }
        }
        if (const std::string r = detail::range_words(name, D, v); !r.empty()) {
            e.verdict = Verdict::refused;
            e.kind = "RANGE";
            const ffld::Refusal& own = I.option->RANGE;
            if (own.MAKE)
                e.message.clear();
            else if (own.given())
                e.message = {std::string(own.TEXT)};
            else
                e.message = {r};
            return e;
        }
        return e;
    }

    // --- the draws

    // A numeral for V as a field of declaration D writes it.
    static std::string numeral(const ffld::Declared& D, double v) {
        if (detail::integral(D)) return std::to_string(static_cast<long long>(v));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }

    struct Drawn {
        std::vector<Item> items;
        std::vector<std::string> before;  // lines before the card (an EVAL block)
        std::string card;                 // its line(s), '\n' between
        Expect expect;
    };

    // The value of draw DRAW for field F (its sound value SOUND), with its EVAL block.
    std::string field_text(Draw DRAW, const ffld::Field& F, const std::string& SOUND, std::vector<std::string>& before) {
        const ffld::Declared& D = F.D;
        const double step = detail::integral(D) ? 1.0 : (c_.one_in(2) ? 1.0 : 0.5);
        switch (DRAW) {
            case Draw::below_low: return numeral(D, D.range.low->value - step);
            case Draw::at_low: return numeral(D, D.range.low->value);
            case Draw::above_high: return numeral(D, D.range.high->value + step);
            case Draw::at_high: return numeral(D, D.range.high->value);
            case Draw::fraction: {
                // The sound value and a part that truncation drops, or, below a closed low bound
                // of 1 or more, the bound less a half.
                if (D.range.low && !D.range.low->open && D.range.low->value >= 1 && c_.one_in(2))
                    return free_real(D.range.low->value - 0.5);
                double s = 0;
                detail::number_text(SOUND, s);
                static const double parts[] = {0.5, 0.9};
                const double part = parts[c_.pick(2)];
                return free_real(s < 0 ? s - part : s + part);
            }
            case Draw::beyond_high: {
                static const char* const high[] = {"2147483648", "1E10", "2147483647.5", "3E9"};
                return high[c_.pick(4)];
            }
            case Draw::beyond_low: {
                static const char* const low[] = {"-2147483649", "-1E10", "-2147483648.9", "-3E9"};
                return low[c_.pick(4)];
            }
            case Draw::word: {
                static const char* const w[] = {"ABC", "YES", "QXZ", "ABCDEFGHIJK"};
                return w[c_.pick(4)];
            }
            case Draw::empty: return "";
            case Draw::not_finite:
                switch (c_.pick(3)) {
                    case 0: before = {"%", "A=1E300*1E300", "%"}; return "%A";
                    case 1: before = {"%", "A=0.-1E300*1E300", "%"}; return "%A";
                    default: before = {"%", "A=1E300*1E300", "B=A-A", "%"}; return "%B";
                }
            case Draw::overflow: return c_.one_in(2) ? "1E999" : "-1E999";
            case Draw::path_name: {
                // Up or across folders, unquoted where no '/' continues the card, quoted else.
                static const char* const names[] = {"..",          "..\\ESC",          "A\\B",          "\"..\"",
                                                    "\"../ESC\"",   "\"../../ESC\"",    "\"A/B\"",        "\"..\\\\ESC\"",
                                                    "\"../../../esc\"", "\"x/../../esc\""};
                return names[c_.pick(10)];
            }
            default: return SOUND;
        }
    }

    static bool quoted_slash(const std::string& t) { return t.size() > 1 && t[0] == '"' && t.find('/') != std::string::npos; }

    Drawn draw(const Level& L, const ffld::CardShape& S, Draw DRAW) {
        Drawn d;
        const bool field_draw = DRAW != Draw::sound && DRAW != Draw::value_more && DRAW != Draw::field_missing &&
                                DRAW != Draw::option_missing && DRAW != Draw::option_repeated && DRAW != Draw::unknown_word &&
                                DRAW != Draw::text_after_slash;
        std::vector<Item> items = sound_items(L, S, DRAW != Draw::sound);
        if (field_draw) {
            // The fields the draw takes; an option that holds one is put on the card when it is not.
            struct Target {
                const ffld::Option* option;
                bool own;
                std::size_t k;
            };
            std::vector<Target> targets;
            auto takes = [&](const ffld::Field& f) {
                const ffld::Declared& D = f.D;
                switch (DRAW) {
                    case Draw::below_low:
                    case Draw::at_low: return detail::numeric(D) && D.range.low.has_value();
                    case Draw::above_high:
                    case Draw::at_high: return detail::numeric(D) && D.range.high.has_value();
                    case Draw::fraction:
                    case Draw::beyond_high:
                    case Draw::beyond_low: return detail::integral(D);
                    case Draw::word:
                    case Draw::not_finite:
                    case Draw::overflow: return detail::numeric(D);
                    case Draw::path_name: return !detail::numeric(D) || D.kind == ffld::ValueKind::integer_or_word;
                    default: return true;
                }
            };
            auto scan = [&](const ffld::Option& O, bool own) {
                if (O.HOW_MANY) return;
                for (std::size_t k = 0; k < O.FIELDS.size(); ++k)
                    if (takes(O.FIELDS[k])) targets.push_back({&O, own, k});
            };
            scan(S.OWN, true);
            for (std::span<const ffld::Option> group : {S.OPTIONS, S.MORE})
                for (const ffld::Option& o : group) scan(o, false);
            const Target t = targets[c_.pick(static_cast<unsigned>(targets.size()))];
            auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.option == t.option; });
            if (it == items.end()) {
                Item i{t.option, t.own, {}};
                if (t.own)
                    it = items.insert(items.begin(), i);
                else {
                    items.push_back(i);
                    it = items.end() - 1;
                }
            }
            // Every field up to the target stands.
            const ffld::Option& o = *t.option;
            if (o.REPEAT == ffld::Repeat::groups) {
                if (it->values.size() < o.FIELDS.size())
                    for (const ffld::Field& f : o.FIELDS) it->values.push_back({sound_value(L, f), &f});
            } else {
                while (it->values.size() <= t.k) it->values.push_back({sound_value(L, o.FIELDS[it->values.size()]), &o.FIELDS[it->values.size()]});
            }
            Value& v = it->values[t.k];
            const std::string sound = v.text;
            v.text = field_text(DRAW, *v.field, sound, d.before);
            const bool required = static_cast<int>(t.k) < detail::required_count(o) || o.REPEAT == ffld::Repeat::groups;
            d.items = items;
            d.card = text_of(S, items);
            d.expect = expect_field(S, *it, v, required, DRAW);
            return d;
        }
        switch (DRAW) {
            case Draw::value_more:
            case Draw::unknown_word: {
                // After a closed item (or the bare command), a value or word no field takes; the
                // command's own values stand whole when nothing follows them.
                if (items.empty() && !S.OWN.FIELDS.empty() && !S.OWN.HOW_MANY) items.push_back({&S.OWN, true, {}});
                if (!items.empty() && !closed(items.back())) complete(L, items.back());
                if (!items.empty() && !closed(items.back())) {
                    // A list of single values takes any number: another item closes the card.
                    items.erase(items.end() - 1);
                }
                const std::string after = items.empty() ? detail::shape_name(S) : detail::item_name(S, items.back());
                const std::string base = text_of(S, items);
                const std::string sep = base.empty() ? "" : ",";
                if (DRAW == Draw::value_more) {
                    const std::string extra = c_.one_in(2) ? "7" : "0.5";
                    d.card = base + sep + extra;
                    d.expect.verdict = Verdict::refused;
                    d.expect.kind = "MORE";
                    d.expect.message = {S.MORE_WORDS ? S.MORE_WORDS(after, extra) : after + " TAKES NOTHING MORE ON ITS CARD: " + extra};
                } else {
                    const bool named = c_.one_in(2);
                    d.card = base + sep + (named ? "ZORK=3" : "ZORK");
                    d.expect.verdict = Verdict::refused;
                    d.expect.kind = "UNKNOWN";
                    d.expect.message = {"*** UNKNOWN NAME ZORK ***"};
                    // After a list of groups a word is a value of the list: refused as a value more or
                    // as no number.
                    if (!items.empty() && items.back().option->REPEAT == ffld::Repeat::groups) {
                        d.expect.kind.clear();
                        d.expect.message.clear();
                    }
                }
                break;
            }
            case Draw::field_missing: {
                // An item with a required field goes last with its last required field left off.
                std::vector<std::size_t> can;
                const bool own_only = std::none_of(items.begin(), items.end(), [](const Item& i) { return !i.own && i.option->MISSING.given(); });
                for (std::size_t k = 0; k < items.size(); ++k)
                    if (detail::required_count(*items[k].option) > 0 && (!items[k].own || own_only)) can.push_back(k);
                if (can.empty()) {
                    // Put on an option with a required field.
                    for (std::span<const ffld::Option> group : {S.OPTIONS, S.MORE})
                        for (const ffld::Option& o : group)
                            if (!o.HOW_MANY && detail::required_count(o) > 0 &&
                                std::none_of(items.begin(), items.end(), [&](const Item& i) { return i.option == &o; })) {
                                items.push_back({&o, false, {}});
                                for (int k = 0; k < detail::required_count(o); ++k)
                                    items.back().values.push_back({sound_value(L, o.FIELDS[static_cast<std::size_t>(k)]), &o.FIELDS[static_cast<std::size_t>(k)]});
                                can.push_back(items.size() - 1);
                                break;
                            }
                    if (can.empty()) can.push_back(0);  // the command's own values
                }
                const std::size_t k = can[c_.pick(static_cast<unsigned>(can.size()))];
                Item it = items[k];
                if (it.own) {
                    // The command's own values last: no option after them.
                    std::vector<Item> kept;
                    for (Item& i : items)
                        if (!i.own) kept.push_back(i);
                    items = {it};
                } else {
                    items.erase(items.begin() + static_cast<long>(k));
                    items.push_back(it);
                }
                const int req = detail::required_count(*it.option);
                items.back().values.resize(static_cast<std::size_t>(req - 1));
                const ffld::Field& f = it.option->FIELDS[static_cast<std::size_t>(req - 1)];
                d.card = text_of(S, items);
                // Nothing where the declaration takes nothing as 0 or blanks is that value.
                if (f.D.empty == ffld::Empty::zero) break;
                const std::string name = f.NAME.empty() ? detail::item_name(S, it) : std::string(f.NAME);
                d.expect.verdict = Verdict::refused;
                d.expect.kind = "BAD";
                const ffld::Refusal& own = it.option->BAD;
                if (own.MAKE)
                    d.expect.message.clear();
                else if (own.given())
                    d.expect.message = {std::string(own.TEXT)};
                else
                    d.expect.message = {name + " = (NOTHING)" + (f.D.kind == ffld::ValueKind::word ? " IS NOT A WORD" : " IS NOT A NUMBER")};
                // An option word there is taken as the value a word field declares: none follows.
                break;
            }
            case Draw::option_missing: {
                std::vector<const ffld::Option*> must;
                for (const Item& i : items)
                    if (!i.own && i.option->MISSING.given()) must.push_back(i.option);
                const ffld::Option* gone = must[c_.pick(static_cast<unsigned>(must.size()))];
                std::erase_if(items, [&](const Item& i) { return i.option == gone; });
                d.card = text_of(S, items);
                d.expect.verdict = Verdict::refused;
                d.expect.kind = "MISSING";
                if (!gone->MISSING.MAKE) d.expect.message = {std::string(gone->MISSING.TEXT)};
                // Another option the card must hold may be missing before it in the declaration's order.
                break;
            }
            case Draw::option_repeated: {
                std::vector<const ffld::Option*> once;
                for (std::span<const ffld::Option> group : {S.OPTIONS, S.MORE})
                    for (const ffld::Option& o : group)
                        if (o.REPEAT == ffld::Repeat::once && !o.HOW_MANY) once.push_back(&o);
                const ffld::Option* o = once[c_.pick(static_cast<unsigned>(once.size()))];
                auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.option == o; });
                if (it == items.end()) {
                    items.push_back({o, false, {}});
                    it = items.end() - 1;
                }
                complete(L, *it);
                if (o->REPEAT == ffld::Repeat::groups && it->values.empty())
                    for (const ffld::Field& f : o->FIELDS) it->values.push_back({sound_value(L, f), &f});
                const Item twice = *it;
                items.push_back(twice);
                d.card = text_of(S, items);
                d.expect.verdict = Verdict::refused;
                d.expect.kind = "REPEATED";
                d.expect.message = {std::string(o->WORD) + " STANDS MORE THAN ONCE ON ITS CARD"};
                break;
            }
            case Draw::text_after_slash: {
                // The card cut at one of its separators, "/ 7" in the separator's place: the card
                // reader refuses the line with its place, and reads the next line as a card of its
                // own (the level's sound card follows).
                if (items.empty()) {
                    const ffld::Option* o = S.OPTIONS.empty() ? &S.MORE[0] : &S.OPTIONS[0];
                    if (!S.OWN.FIELDS.empty() && !S.OWN.HOW_MANY) o = &S.OWN;
                    items.push_back({o, o == &S.OWN, {}});
                    complete(L, items.back());
                    if (o->REPEAT == ffld::Repeat::groups)
                        for (const ffld::Field& f : o->FIELDS) items.back().values.push_back({sound_value(L, f), &f});
                }
                // A card of one option alone gets another: it needs a separator to cut at.
                if (S.COMMAND.empty() && items.size() == 1 && items[0].values.empty())
                    for (std::span<const ffld::Option> group : {S.OPTIONS, S.MORE})
                        for (const ffld::Option& o : group)
                            if (items.size() == 1 && &o != items[0].option && !o.HOW_MANY && o.REPEAT != ffld::Repeat::groups) {
                                items.push_back({&o, false, {}});
                                complete(L, items.back());
                            }
                const std::string whole = text_of(S, items);
                std::vector<std::size_t> cuts;
                bool quoted = false;
                for (std::size_t k = 0; k < whole.size(); ++k) {
                    if (whole[k] == '"') quoted = !quoted;
                    if (!quoted && (whole[k] == ',' || whole[k] == '=')) cuts.push_back(k);
                }
                if (cuts.empty()) throw std::logic_error("no place to cut the card " + whole);
                const std::size_t at = cuts[c_.pick(static_cast<unsigned>(cuts.size()))];
                d.card = whole.substr(0, at) + "/ 7";
                d.expect.verdict = Verdict::reader_refused;
                d.expect.message = {"** '/' CONTINUES THE CARD ON THE NEXT LINE: NOTHING MAY FOLLOW IT ON ITS LINE: 7"};
                d.expect.next_alone = true;
                d.items = items;
                return d;
            }
            default: d.card = text_of(S, items);
        }
        d.items = items;
        return d;
    }

    // The expectation of a field draw: the declaration's verdict on the drawn value, and what
    // the card reader refuses before it.
    static Expect expect_field(const ffld::CardShape& S, const Item& I, const Value& V, bool REQUIRED, Draw DRAW) {
        Expect e;
        if (DRAW == Draw::overflow) {
            e.verdict = Verdict::reader_refused;
            e.message = {"INTERNAL WRITE ERROR", "** THE NUMBER " + V.text + " CANNOT BE READ: BEYOND THE LARGEST NUMBER"};
            return e;
        }
        if (DRAW == Draw::not_finite) {
            // Refused by the card reader where a level refuses every number that is not finite, or
            // by the declaration: a number is declared.
            e.verdict = Verdict::reader_refused;
            e.kind = "BAD";
            return e;
        }
        if (DRAW == Draw::path_name) {
            // '..' unquoted is no numeral the reader can read; a quoted '/' continues the card until
            // the reader refuses it; the level judges the name.
            e.verdict = Verdict::open;
            if (V.text[0] != '"' && V.text.starts_with("..")) e.verdict = Verdict::reader_refused;
            if (quoted_slash(V.text)) e.run_open = !kSlashInQuotesRefused;
            return e;
        }
        e = judge_value(S, I, V, REQUIRED);
        return e;
    }

    // --- the session

    Case build(const Level& L, const ffld::CardShape& S, Draw DRAW, Delivery DELIVERY) {
        Case c;
        c.program = p_;
        c.level = L.reader;
        c.shape = detail::shape_name(S);
        c.draw = DRAW;
        c.delivery = DELIVERY;
        Drawn d = draw(L, S, DRAW);
        const bool refused = d.expect.verdict == Verdict::refused || d.expect.verdict == Verdict::reader_refused;
        // A card taken with other values than the level's sound ones (or a name the level judges, or
        // a card that swallows lines) is acted on as the level decides, which its declaration does
        // not say: its run's status and halts are open, and it comes from the deck, where a halt's
        // answer cannot be taken for the next card. A refused card is judged whole.
        const bool determinate = (refused && !d.expect.run_open) ||
                                 (DRAW == Draw::sound && detail::shape_name(S) == shape_of(cards_of(L.reader, p_), L.sound_card));
        if (!determinate) c.delivery = Delivery::deck;
        c.card = d.card;
        c.expect = d.expect;
        for (const std::string& l : flow_questions::detail::lines_of(d.card))
            if (l.size() > 79) throw std::logic_error("a card beyond the 79 columns a card's line holds: " + l);
        const bool typed = c.delivery == Delivery::typed;
        // Typed, the deck ends at the level and the reader goes on at the terminal.
        Lines deck = L.road, terminal;
        terminal.push_back({upper(std::string(kProject)), Reader::main_menu});
        if (typed && L.typed_road > 0) {
            terminal.insert(terminal.end(), deck.end() - L.typed_road, deck.end());
            deck.erase(deck.end() - L.typed_road, deck.end());
        }
        Lines& at = typed ? terminal : deck;
        for (const std::string& b : d.before) at.push_back({b, Reader::eval});
        // The drawn card's lines: its place is that of its first line (and last).
        const std::size_t first = at.size() + 1;
        std::vector<std::string> card_lines = flow_questions::detail::lines_of(d.card);
        for (const std::string& l : card_lines) at.push_back({l, L.reader});
        const std::size_t last = at.size();
        std::string joined;
        for (const std::string& l : card_lines) joined += (joined.empty() ? "" : " ") + upper(l);
        const std::string where = typed ? " OF THE TERMINAL INPUT: " : " OF decks/" + std::string(kProject) + ".com: ";
        c.place = (first == last ? " LINE " + std::to_string(first) : " LINES " + std::to_string(first) + " TO " + std::to_string(last)) +
                  where + joined;
        c.status = refused && !typed ? 1 : 0;
        c.halts = refused ? 1 : 0;
        // A number that is not finite is refused typed as from a file, failing the run either way
        // where the card reader refuses it (the mesh generator's levels), not where the
        // declaration does.
        if (typed && DRAW == Draw::not_finite) c.status = -1;
        if (!determinate) {
            c.status = -1;
            c.halts = -1;
        }
        if (refused && (typed || L.asks_again || d.expect.next_alone)) {
            // Said and halted; go, and the sound card typed next is taken (a deck's next card,
            // where the level asks again from a deck too).
            if (typed) terminal.push_back({"go", Reader::halt});
            const std::size_t n = at.size() + 1;
            at.push_back({L.sound_card, L.reader});
            c.sound_place = " LINE " + std::to_string(n) + where + upper(L.sound_card);
            c.sound_shape = shape_of(cards_of(L.reader, p_), L.sound_card);
            if (const auto f = L.follows.find(c.sound_shape); f != L.follows.end()) append(at, f->second);
        }
        if (!refused || d.expect.verdict == Verdict::open) {
            // A card taken reads what its command reads after it.
            if (const auto f = L.follows.find(c.shape); f != L.follows.end()) append(at, f->second);
        }
        for (const std::string& s : flow_questions::kSentinel) at.push_back({s == "FQSENTRY=1." ? std::string(kSentinelName) + "=1." : s, Reader::eval});
        append(at, L.back);
        if (d.expect.run_open) {
            c.status = -1;
            c.halts = -1;
            c.sentinel_open = true;
        }
        c.deck_lines = deck;
        c.terminal_lines = terminal;
        std::string deck_text;
        for (const Line& l : deck) deck_text += l.text + "\n";
        c.files.push_back({"config.sys", std::string(kConfig)});
        c.files.push_back({"decks/" + std::string(kProject) + ".com", deck_text});
        for (const Line& l : terminal) c.terminal += l.text + "\n";
        // The halts of a deck are answered from the terminal (and some more, unread when none
        // comes).
        if (!typed)
            for (int h = 0; h < 3 + std::max(c.halts, 0); ++h) c.terminal += "go\n";
        return c;
    }
};

// A case drawn by C for program P.
inline Case generate_case(Choices& C, Program P) { return Generator(C, P).make(); }

// --- the judge

namespace detail {

// The reader of the line a trace's place names (" LINE 12 OF decks/cs.com: ...", " LINES 3 TO 4
// OF THE TERMINAL INPUT: ..."), or none.
inline bool reader_at(const Case& c, const std::string& place, Reader& r) {
    std::size_t l = place.find(" LINE");
    while (l != std::string::npos && !(place.compare(l, 6, " LINE ") == 0 || place.compare(l, 7, " LINES ") == 0)) l = place.find(" LINE", l + 1);
    if (l == std::string::npos) return false;
    std::size_t at = place.find(' ', l + 1);
    const int n = std::atoi(place.c_str() + at + 1);
    const bool terminal = place.find(" OF THE TERMINAL INPUT: ") != std::string::npos;
    const bool deck = place.find(" OF decks/" + std::string(kProject) + ".com: ") != std::string::npos;
    const std::string text = place.substr(place.find(": ") + 2);
    if (terminal) {
        // config.sys's lines are placed as the terminal's.
        const std::vector<std::string> config = flow_questions::detail::lines_of(std::string(kConfig));
        if (n >= 1 && n <= static_cast<int>(c.terminal_lines.size()) && text.starts_with(upper(c.terminal_lines[static_cast<std::size_t>(n - 1)].text))) {
            r = c.terminal_lines[static_cast<std::size_t>(n - 1)].reader;
            return true;
        }
        if (n >= 1 && n <= static_cast<int>(config.size()) && text.starts_with(upper(config[static_cast<std::size_t>(n - 1)]).substr(0, 8))) {
            r = Reader::config;
            return true;
        }
        // A halt's answer typed after the deck's: the terminal's lines after those the case wrote.
        if (n > static_cast<int>(c.terminal_lines.size())) {
            r = Reader::halt;
            return true;
        }
        return false;
    }
    if (deck && n >= 1 && n <= static_cast<int>(c.deck_lines.size())) {
        r = c.deck_lines[static_cast<std::size_t>(n - 1)].reader;
        return true;
    }
    return false;
}

// Whether a trace's place lies after the drawn card's first line (in the deck, or at the
// terminal where the card is typed there).
inline bool after_card(const Case& c, const std::string& place) {
    auto number = [](const std::string& p) {
        std::size_t l = p.find(" LINE");
        while (l != std::string::npos && !(p.compare(l, 6, " LINE ") == 0 || p.compare(l, 7, " LINES ") == 0)) l = p.find(" LINE", l + 1);
        return l == std::string::npos ? 0 : std::atoi(p.c_str() + p.find(' ', l + 1) + 1);
    };
    const bool terminal = place.find(" OF THE TERMINAL INPUT: ") != std::string::npos;
    const bool card_terminal = c.place.find(" OF THE TERMINAL INPUT: ") != std::string::npos;
    if (terminal != card_terminal) return terminal;
    return number(place) >= number(c.place);
}

}  // namespace detail

// Why RUN is not what case C expects; empty when it is. PENDING collects the readers whose
// undeclared lookups were let pass.
inline std::string judge(const Case& c, const Run& run, std::set<Reader>* PENDING = nullptr) {
    std::vector<std::string> faults;
    if (run.timed_out) faults.push_back("the run did not end");
    if (c.status >= 0 && run.status != c.status)
        faults.push_back("status " + std::to_string(run.status) + ", not " + std::to_string(c.status));
    if (c.status < 0 && run.status != 0 && run.status != 1) faults.push_back("status " + std::to_string(run.status));
    const std::vector<std::string> lines = flow_questions::detail::lines_of(run.out);
    const bool typed = c.delivery == Delivery::typed;
    const bool refused = c.expect.verdict == Verdict::refused || c.expect.verdict == Verdict::reader_refused;
    // The refusal: its lines, then (from the deck) the card's place, then the halt.
    if (refused) {
        std::vector<std::string> block = c.expect.message;
        if (!typed) block.push_back(c.place);
        // Compared without trailing blanks (a message's own are not written).
        auto rtrim = [](std::string t) {
            while (!t.empty() && t.back() == ' ') t.pop_back();
            return t;
        };
        bool found = false;
        for (std::size_t k = 0; k + block.size() <= lines.size() && !found; ++k)
            found = std::equal(block.begin(), block.end(), lines.begin() + static_cast<long>(k),
                               [&](const std::string& a, const std::string& b) { return rtrim(a) == rtrim(b); }) &&
                    (block.size() > c.expect.message.size() || k + block.size() < lines.size());
        if (!found) {
            std::string b;
            for (const std::string& l : block) b += "\n    " + l;
            faults.push_back("the output does not hold the lines" + b);
        }
    }
    if (!refused && c.expect.verdict != Verdict::open && c.halts == 0)
        for (const std::string& l : lines)
            if (l == c.place) faults.push_back("the taken card's place is named: " + l);
    const int halts = static_cast<int>(std::count(lines.begin(), lines.end(), std::string(kHalt)));
    if (c.halts >= 0 && halts != c.halts) faults.push_back(std::to_string(halts) + " help halts, not " + std::to_string(c.halts));
    const bool sentinel = run.log.find(kSentinelName) != std::string::npos;
    if (!c.sentinel_open && sentinel != c.sentinel)
        faults.push_back(sentinel ? "the run read the sentinel" : "the run did not read the sentinel");
    // A refused card is not done: the log does not hold it.
    if (refused && !c.expect.run_open)
        for (const std::string& l : flow_questions::detail::lines_of(run.log)) {
            const std::size_t b = l.find_first_not_of(' ');
            if (b != std::string::npos && upper(l.substr(b)) == upper(flow_questions::detail::lines_of(c.card)[0]))
                faults.push_back("the log holds the refused card: " + l);
        }
    // The trace: the drawn card's verdict, the sound card typed after a refused one, and no
    // lookup outside a declaration.
    const std::vector<std::string> trace = flow_questions::detail::lines_of(run.trace);
    std::string verdict;
    int sound_taken = 0;
    for (const std::string& t : trace) {
        if (t.starts_with("CARD ") && t.ends_with(c.place)) verdict = t.substr(0, t.size() - c.place.size());
        if (!c.sound_place.empty() && t == "CARD " + c.sound_shape + " TAKEN" + c.sound_place) ++sound_taken;
        if (t.starts_with("UNDECLARED ")) {
            std::size_t at = t.find(" LINE");
            while (at != std::string::npos && !(t.compare(at, 6, " LINE ") == 0 || t.compare(at, 7, " LINES ") == 0)) at = t.find(" LINE", at + 1);
            Reader r{};
            if (at != std::string::npos && detail::reader_at(c, t.substr(at), r) && pending(r)) {
                if (PENDING) PENDING->insert(r);
                continue;
            }
            // A card that swallows the lines after it leaves their readers unknown.
            if (c.expect.run_open && at != std::string::npos && detail::after_card(c, t.substr(at))) continue;
            faults.push_back("the trace holds \"" + t + "\"" +
                             (at != std::string::npos && detail::reader_at(c, t.substr(at), r) ? std::string(", on a line of ") + reader_name(r) : ""));
        }
    }
    const std::string card_name = "CARD " + c.shape;
    switch (c.expect.verdict) {
        case Verdict::taken:
            if (verdict != card_name + " TAKEN") faults.push_back("the trace's verdict is \"" + verdict + "\", not TAKEN");
            break;
        case Verdict::refused:
            if (c.expect.kind.empty() ? !verdict.starts_with(card_name + " REFUSED ") : verdict != card_name + " REFUSED " + c.expect.kind)
                faults.push_back("the trace's verdict is \"" + verdict + "\", not REFUSED " + c.expect.kind);
            break;
        case Verdict::reader_refused:
            // Refused before the level takes it (or, where the level takes it, by its declaration).
            if (!verdict.empty() && (c.expect.kind.empty() || verdict != card_name + " REFUSED " + c.expect.kind))
                faults.push_back("the trace's verdict is \"" + verdict + "\", where the card reader refuses the card");
            break;
        case Verdict::open: break;
    }
    if (!c.sound_place.empty() && sound_taken != 1) faults.push_back("the sound card typed after the refused one is not taken");
    for (const std::string& e : run.escaped) faults.push_back("a file written outside the run's folder: " + e);
    for (const char* bad : {"runtime error:", "Sanitizer", "INTERNAL ERROR"})
        if (run.out.find(bad) != std::string::npos || run.err.find(bad) != std::string::npos)
            faults.push_back(std::string("the run reports \"") + bad + "\"");
    std::string all;
    for (const std::string& f : faults) all += (all.empty() ? "" : "; ") + f;
    return all;
}

}  // namespace test::card_sessions
