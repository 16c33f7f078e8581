// Generated narvel sessions, each with one mistake where a script answers or commands, and a
// sentinel card after it: the proof that a script's wrong answer is judged where it stands.
//
// A session runs a shipped example headless (narvel-square, narvel-ring or narvel-scatter):
// "files/debug" (the breakpoint setup and the cards of the breakpoint loop it enters, REFINE's
// commands and lists, ADAPT's display answer) and
// the terminal (OMEGA, the problem number, the angle, the ring, the keyword loop's cards, the
// error map's card), with the answers' correct forms varied as a user may write them (values
// over lines, blank lines between answers, blanks or commas, a trailing comma, lower case, IWS
// other than 1, a negative or empty NRBREAKS). At one question, list, card or pause a script
// reaches, the session gives a wrong form: too many values on a line, a word after them, a value
// out of range, a value that is not finite, a line meant for the next question (or for a pause,
// which reads nothing from a script), the end of the input in mid-answer, or a control byte.
// Then comes the sentinel, "MESH,LASER=sentinel" (it writes the file SENTINEL), and END. A
// sixth of the sessions make no mistake.
//
// Each session says how its run must end, and judge() holds a run to it: its status, the line
// it names, and whether the sentinel ran (the run went on past a refused menu card) or not (the
// run ended at the mistake). The end-to-end test NarvelSessions runs fixed seeds; the fuzz
// target narvel_session draws the choices from its input.
#pragma once

#include <string>
#include <vector>

#include "support/session_generator.hpp"

namespace test::narvel_sessions {

// How a run must end.
enum class Outcome {
    clean,         // no mistake: status 0, the sentinel ran
    ended,         // a refused answer of a script: named with its line, the run ends there (1)
    end_of_input,  // the input ended in mid-answer: the run ends with the message REASON (1)
    passed_over,   // a refused card of a menu: named with its line, the sentinel runs, status 1
    not_done,      // a command that was not done: its card named, the run ends there (1)
};

inline const char* outcome_name(Outcome o) {
    switch (o) {
        case Outcome::clean: return "clean";
        case Outcome::ended: return "ended at the mistake";
        case Outcome::end_of_input: return "ended by the end of the input";
        case Outcome::passed_over: return "refused card passed over";
        case Outcome::not_done: return "command not done";
    }
    return "?";
}

struct Session {
    std::string example;   // the shipped example, "narvel-square"
    std::string debug;     // files/debug
    std::string terminal;  // the standard input
    Outcome outcome = Outcome::clean;
    std::string place;     // the place the run names, " LINE 5 OF THE TERMINAL INPUT" (not for clean)
    std::string reason;    // a line the refusal writes (end_of_input: the run's last line)
    std::string mistake;   // what was wrong, for a report
    std::string text() const {
        return "example " + example + "; mistake: " + (mistake.empty() ? "none" : mistake) + "; expected: " +
               outcome_name(outcome) + place + "\n---- files/debug\n" + debug + "---- terminal\n" + terminal;
    }
};

inline const std::string kEnded = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
inline const std::string kNotDone = " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n";
inline const std::string kSentinel = "MESH,LASER=sentinel";
inline const std::string kSentinelFile = "SENTINEL";

// Why the run of S (its exit STATUS, its standard output OUT, whether it wrote the sentinel's
// file) is not what S expects; empty when it is.
inline std::string judge(const Session& s, int status, const std::string& out, bool sentinel_ran) {
    std::vector<std::string> faults;
    const int want_status = s.outcome == Outcome::clean ? 0 : 1;
    if (status != want_status) faults.push_back("status " + std::to_string(status) + ", not " + std::to_string(want_status));
    const bool want_sentinel = s.outcome == Outcome::clean || s.outcome == Outcome::passed_over;
    if (sentinel_ran != want_sentinel)
        faults.push_back(sentinel_ran ? "the sentinel ran after the mistake" : "the sentinel did not run");
    // The place begins a line of its own (its text follows), or the reader's refusal of a line
    // holding a control character names it.
    auto names = [&](const std::string& text) { return out.find(text) != std::string::npos; };
    if (!s.place.empty() &&
        !(names("\n" + s.place + ":") || names("\n" + s.place + "\n") || names(s.place + " HOLDS A CONTROL CHARACTER")))
        faults.push_back("the line is not named:" + s.place);
    if (!s.reason.empty() && out.find(s.reason) == std::string::npos) faults.push_back("no line \"" + s.reason + "\"");
    switch (s.outcome) {
        case Outcome::ended:
            if (!out.ends_with(kEnded)) faults.push_back("the run did not end at the refused answer");
            break;
        case Outcome::end_of_input:
            if (!out.ends_with(s.reason + "\n")) faults.push_back("the run did not end with \"" + s.reason + "\"");
            break;
        case Outcome::not_done:
            if (!out.ends_with(kNotDone)) faults.push_back("the run did not end at the command not done");
            break;
        case Outcome::clean:
        case Outcome::passed_over:
            if (out.find(" RUN ENDED") != std::string::npos) faults.push_back("the run ended early");
            break;
    }
    if (out.find("INTERNAL ERROR") != std::string::npos) faults.push_back("an internal error");
    std::string all;
    for (const std::string& f : faults) all += (all.empty() ? "" : "; ") + f;
    return all;
}

// The wrong forms.
enum class Form { too_many, word_after, out_of_range, not_finite, next_question, end_of_input, control_byte };
inline constexpr int kForms = 7;

inline const char* form_name(Form f) {
    switch (f) {
        case Form::too_many: return "too many values on a line";
        case Form::word_after: return "a word after the values";
        case Form::out_of_range: return "a value out of range";
        case Form::not_finite: return "a value that is not finite";
        case Form::next_question: return "a line meant for the next question";
        case Form::end_of_input: return "the end of the input in mid-answer";
        case Form::control_byte: return "a control byte";
    }
    return "?";
}

// The questions, lists and cards a mistake may go to.
enum class Question {
    breakpoints,  // files/debug: NRBREAKS, LPRNAME (NAME=value)
    omega,        // the terminal's free-format answers
    problem,
    angle,
    ring,
    loop_card,    // a card of the keyword loop (a menu)
    refine_card,  // a card of REFINE's menu, from files/debug (a menu)
    ref_list,     // REF-LIST's count and list, from files/debug
    display,      // ADAPT's display answer IWS, from files/debug (NAME=value)
    map_card,     // the error map's card, from the terminal
    pause,        // REF-GLO's pause, which reads nothing from files/debug
    break_loop,   // a card of the breakpoint loop, from files/debug (its switches, G)
};
inline constexpr int kQuestions = 12;

inline const char* question_name(Question q) {
    switch (q) {
        case Question::breakpoints: return "the breakpoint setup";
        case Question::omega: return "OMEGA";
        case Question::problem: return "the problem number";
        case Question::angle: return "the angle";
        case Question::ring: return "the ring";
        case Question::loop_card: return "a card of the keyword loop";
        case Question::refine_card: return "a card of REFINE's menu";
        case Question::ref_list: return "REF-LIST";
        case Question::display: return "ADAPT's IWS";
        case Question::map_card: return "the error map's card";
        case Question::pause: return "a pause";
        case Question::break_loop: return "a card of the breakpoint loop";
    }
    return "?";
}

class Generator {
public:
    explicit Generator(Choices& c) : c_(c) {}

    Session make() {
        s_ = Session{};
        t_ = d_ = 0;
        stopped_ = mistaken_ = solved_ = changed_ = angle_asked_ = adapted_ = false;
        // A sixth of the sessions make no mistake; the others make one at a question of the
        // kind drawn, which the session then reaches.
        has_target_ = !c_.one_in(6);
        target_ = static_cast<Question>(c_.pick(kQuestions));
        const bool wants = has_target_;
        const Question q = target_;
        if (wants && (q == Question::refine_card || q == Question::ref_list || q == Question::pause))
            s_.example = "narvel-square";
        else if (wants && q == Question::ring)
            s_.example = c_.one_in(2) ? "narvel-ring" : "narvel-scatter";
        else {
            const unsigned e = c_.pick(4);
            s_.example = e == 0 ? "narvel-ring" : e == 1 ? "narvel-scatter" : "narvel-square";
        }
        breakpoints();
        omega();
        if (s_.example == "narvel-square") {
            problem(7);
        } else if (s_.example == "narvel-ring") {
            problem(4);
            angle(45);
            ring();
        } else {
            ring();
        }
        // The command that reaches the question drawn, first: REFINE's cards need the initial
        // mesh.
        if (wants && !stopped_) {
            switch (q) {
                case Question::angle:
                    if (s_.example == "narvel-square") solve(), map(true);
                    break;
                case Question::loop_card: menu_card(); break;
                case Question::refine_card:
                case Question::ref_list:
                case Question::pause: refine(); break;
                case Question::display:
                case Question::map_card: adapt(); break;
                default: break;
            }
        }
        const unsigned commands = c_.pick(4);
        for (unsigned k = 0; k < commands && !stopped_; ++k) command();
        if (!stopped_ && !solved_ && c_.one_in(2)) solve();
        term(kSentinel);
        term("END");
        return s_;
    }

private:
    // --- the streams
    // After the end of the input in mid-answer nothing more is written.
    void term(const std::string& line) {
        if (s_.outcome == Outcome::end_of_input) return;
        s_.terminal += line + "\n";
        ++t_;
    }
    void debug(const std::string& line) {
        if (s_.outcome == Outcome::end_of_input) return;
        s_.debug += line + "\n";
        ++d_;
    }
    // Blank lines before an answer or card: passed over wherever they stand.
    void blanks_term() {
        if (c_.one_in(4)) term(c_.one_in(2) ? "" : "   ");
    }
    void blanks_debug() {
        if (c_.one_in(5)) debug("");
    }
    static std::string place(const char* unit, long first, long last) {
        return first == last ? " LINE " + std::to_string(last) + " OF " + unit
                             : " LINES " + std::to_string(first) + " TO " + std::to_string(last) + " OF " + unit;
    }
    std::string tplace(long first, long last) const { return place("THE TERMINAL INPUT", first, last); }
    std::string tplace() const { return tplace(t_, t_); }
    std::string dplace() const { return place("files/debug", d_, d_); }

    // True when question Q takes the mistake: the first one of the kind drawn.
    bool mistake_here(Question Q) {
        if (!has_target_ || mistaken_ || stopped_ || Q != target_) return false;
        mistaken_ = true;
        question_ = question_name(Q);
        return true;
    }
    Form form() { return static_cast<Form>(c_.pick(kForms)); }

    // The session ends at the mistake: the sentinel follows (and must not run).
    void ended(const std::string& where, const std::string& what, const std::string& reason = {}) {
        s_.outcome = Outcome::ended;
        s_.place = where;
        s_.reason = reason;
        s_.mistake = question_ + ": " + what;
        stopped_ = true;
    }
    void end_of_input(const std::string& what, const std::string& reason) {
        s_.outcome = Outcome::end_of_input;
        s_.reason = reason;
        s_.mistake = question_ + ": " + what;
        stopped_ = true;
    }
    void passed_over(const std::string& where, const std::string& what, const std::string& reason = {}) {
        s_.outcome = Outcome::passed_over;
        s_.place = where;
        s_.reason = reason;
        s_.mistake = question_ + ": " + what;
    }
    void not_done(const std::string& where, const std::string& what, const std::string& reason = {}) {
        s_.outcome = Outcome::not_done;
        s_.place = where;
        s_.reason = reason;
        s_.mistake = question_ + ": " + what;
        stopped_ = true;
    }

    // --- the start-up
    // NRBREAKS, then (for one name) LPRNAME and the breakpoint loop's card: each a card of its
    // name and its value only.
    void breakpoints() {
        blanks_debug();
        if (mistake_here(Question::breakpoints)) {
            const Form f = form();
            switch (f) {
                case Form::too_many:
                    debug("NRBREAKS=0,5");
                    return ended(dplace(), form_name(f), "readi: NRBREAKS TAKES NOTHING MORE ON ITS CARD: 5.0");
                case Form::word_after:
                    debug("NRBREAKS=0,NOW");
                    return ended(dplace(), form_name(f), "readi: NRBREAKS TAKES NOTHING MORE ON ITS CARD: NOW");
                case Form::out_of_range:
                    if (c_.one_in(2)) {
                        debug("NRBREAKS=25");
                        return ended(dplace(), form_name(f), "NRBREAKS TOO BIG: 25");
                    }
                    debug("NRBREAKS=1");
                    debug("LPRNAME=SOLVEX");
                    return ended(dplace(), "a name no routine traces under", " *** UNKNOWN BREAKPOINT NAME SOLVEX ***");
                case Form::not_finite:
                    debug(c_.one_in(2) ? "NRBREAKS=1E999" : "NRBREAKS=-1E999");
                    return ended(dplace(), form_name(f), "CANNOT BE READ: BEYOND THE LARGEST NUMBER");
                case Form::next_question:
                    debug("LPRNAME=SOLVE1");
                    return ended(dplace(), form_name(f), "readi: MISSING DATA, NAME: NRBREAKS");
                case Form::end_of_input:
                case Form::control_byte:
                    debug(std::string("NRBREAKS=0\x01", 11));
                    return ended(dplace(), form_name(Form::control_byte), "HOLDS A CONTROL CHARACTER (CODE 1)");
            }
        }
        // One name: the start-up stops in the breakpoint loop, which reads its cards from here.
        if ((has_target_ && target_ == Question::break_loop) || c_.one_in(4)) {
            debug("NRBREAKS=1");
            debug(c_.one_in(2) ? "LPRNAME=SOLVE1" : "lprname=solve1");
            return loop_cards();
        }
        // 0, a negative count or an empty NRBREAKS= reads no names.
        const char* good[] = {"NRBREAKS=0", "nrbreaks=0", "NRBREAKS=-1", "NRBREAKS="};
        debug(good[c_.pick(4)]);
    }

    // The cards of the breakpoint loop, until one sets a switch and goes on (G). The switch set,
    // SOLOUT=-999, prints the solution of an element no session has: the loop is not entered
    // again. A card that holds none of the loop's words (a line meant for a later question)
    // ends the run there, and so does a G with no switch set when the next card is no card of
    // the loop.
    void loop_cards() {
        blanks_debug();
        if (mistake_here(Question::break_loop)) {
            const Form f = form();
            switch (f) {
                case Form::too_many:
                    // A value that no switch takes (a word the loop does not know is the
                    // keyword's card below).
                    debug("SOLOUT=-999,7,G");
                    return ended(dplace(), form_name(f), " *** SOLOUT TAKES NOTHING MORE ON ITS CARD: 7 ***");
                case Form::word_after:
                    debug("MESH");
                    return ended(dplace(), "a keyword's card", " *** THE BREAKPOINT LOOP TAKES NO MESH ***");
                case Form::out_of_range:
                    if (c_.one_in(2)) {
                        // Refused as narvel refuses an integer of a declared card (the value
                        // as narvel shows a number).
                        debug("SOLOUT=1E10,G");
                        return ended(dplace(), form_name(f), " SOLOUT = 10000000000 REFUSED: OUT OF RANGE, AN INTEGER");
                    }
                    if (c_.one_in(2)) {
                        debug("SOLOUX=-999,G");
                        return ended(dplace(), "a misspelt switch", " *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***");
                    }
                    // G with no switch set: the warning, and the loop reads on. ADAPT's answer is
                    // no card of it.
                    debug("G");
                    debug("IWS=0");
                    return ended(dplace(), "G with no switch set", " *** UNKNOWN BREAKPOINT SWITCH IWS ***");
                case Form::not_finite:
                    debug("SOLOUT=1E999,G");
                    return ended(dplace(), form_name(f), "CANNOT BE READ: BEYOND THE LARGEST NUMBER");
                case Form::next_question:
                    // OMEGA's answer, written where the loop reads.
                    debug("4.0");
                    return ended(dplace(), form_name(f), " *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***");
                case Form::end_of_input:
                case Form::control_byte:
                    debug(std::string("SOLOUT=-999,G\x01", 14));
                    return ended(dplace(), form_name(Form::control_byte), "HOLDS A CONTROL CHARACTER (CODE 1)");
            }
        }
        switch (c_.pick(4)) {
            case 0: debug("SOLOUT=-999,G"); break;
            case 1:
                debug("SOLOUT=-999");
                debug("G");
                break;
            case 2:
                debug("STATUS");
                debug("solout=-999,g");
                break;
            default:
                // G before a switch is set warns and reads on.
                debug("G");
                debug("SOLOUT=-999,G");
                break;
        }
    }

    // One real from the terminal, from LO to HI; GOOD is a correct answer, NEXT the line of the
    // question after it.
    void real_answer(Question Q, const char* what, const std::string& good, const std::string& next,
                     const char* range_fault) {
        blanks_term();
        if (mistake_here(Q)) {
            const Form f = form();
            const std::string reason = std::string("(") + what + ")";
            switch (f) {
                case Form::too_many: {
                    const char* forms[] = {" 7", ",5.0", " 2 1. 1."};
                    term(good + forms[c_.pick(3)]);
                    return ended(tplace(), form_name(f), "the line holds more than the answer needs");
                }
                case Form::word_after:
                    term(good + (c_.one_in(2) ? " rad/s" : " deg"));
                    return ended(tplace(), form_name(f), "the line holds more than the answer needs");
                case Form::out_of_range:
                    term(c_.one_in(2) ? "-1" : "2e6");
                    return ended(tplace(), form_name(f), range_fault);
                case Form::not_finite: {
                    const char* forms[] = {"1E999", "inf", "nan", "-1d999"};
                    term(forms[c_.pick(4)]);
                    return ended(tplace(), form_name(f), "expected a number");
                }
                case Form::next_question:
                    term(next);
                    return ended(tplace(), form_name(f), "expected a number, found '" + next + "'");
                case Form::end_of_input:
                    return end_of_input(form_name(f), std::string("*** END OF TERMINAL INPUT WHILE READING ") + what);
                case Form::control_byte:
                    term(good + "\x02");
                    return ended(tplace(), form_name(f), "expected a number");
            }
        }
        const char* trail[] = {"", " ", ","};
        term(good + trail[c_.pick(3)]);
    }

    void omega() {
        real_answer(Question::omega, "OMEGA", c_.one_in(2) ? "4.0" : (s_.example == "narvel-scatter" ? "2.0" : "4"), "SOLVE",
                    "*** OMEGA = ");
    }

    void angle(int degrees) {
        angle_asked_ = true;
        real_answer(Question::angle, "the direction of propagation", std::to_string(degrees), "MESH", "*** the direction of propagation = ");
    }

    void problem(int number) {
        blanks_term();
        const std::string good = std::to_string(number);
        if (mistake_here(Question::problem)) {
            const Form f = form();
            switch (f) {
                case Form::too_many:
                    // The angle's answer on the problem's line, or two problems.
                    term(good + (c_.one_in(2) ? " 45" : ",8"));
                    return ended(tplace(), form_name(f), "the line holds more than the answer needs");
                case Form::word_after:
                    term(good + " please");
                    return ended(tplace(), form_name(f), "the line holds more than the answer needs");
                case Form::out_of_range:
                    term(c_.one_in(2) ? "10" : "0");
                    return ended(tplace(), form_name(f), "THERE IS NO PROBLEM");
                case Form::not_finite:
                    term("1E999");
                    return ended(tplace(), form_name(f), "expected an integer, found '1E999'");
                case Form::next_question:
                    term("SOLVE");
                    return ended(tplace(), form_name(f), "expected an integer, found 'SOLVE'");
                case Form::end_of_input:
                    return end_of_input(form_name(f), "*** END OF TERMINAL INPUT WHILE READING the problem number");
                case Form::control_byte:
                    term(good + "\x1b");
                    return ended(tplace(), form_name(f), "expected an integer");
            }
        }
        term(c_.one_in(3) ? " " + good + " " : good);
    }

    // The ring's three values, "2, 1., 1.", on one to three lines.
    void ring() {
        blanks_term();
        const std::string what = "Ninf,Xmiu,Epsilon";
        if (mistake_here(Question::ring)) {
            const Form f = form();
            const long first = t_ + 1;
            switch (f) {
                case Form::too_many:
                    if (c_.one_in(2)) {
                        term("2, 1., 1., 5");
                        return ended(tplace(), form_name(f), "the line holds more than the answer needs: ', 5'");
                    }
                    // The scattering example answered in the ring example's order.
                    term("4");
                    term("180");
                    term("4, 1., 1.");
                    return ended(tplace(first, t_), form_name(f), "the line holds more than the answer needs: ', 1., 1.'");
                case Form::word_after:
                    term("2, 1., 1. deg");
                    return ended(tplace(), form_name(f), "the line holds more than the answer needs: 'deg'");
                case Form::out_of_range:
                    if (c_.one_in(2)) {
                        term("-1 1 1");
                        return ended(tplace(), form_name(f), "THE RADIAL ORDER MUST BE 0 OR ABOVE");
                    }
                    term("2 0. 1.");
                    return ended(tplace(), form_name(f), "XMIU MUST NOT BE 0");
                case Form::not_finite:
                    term("2, 1E999, 1.");
                    return ended(tplace(), form_name(f), "expected a number, found '1E999'");
                case Form::next_question:
                    term("2");
                    term(solved_ ? "MESH" : "SOLVE");
                    return ended(tplace(first, t_), form_name(f), "expected a number");
                case Form::end_of_input:
                    term("2, 1.");
                    return end_of_input(form_name(f), "*** END OF TERMINAL INPUT WHILE READING " + what);
                case Form::control_byte:
                    term("2, 1.\x7f, 1.");
                    return ended(tplace(), form_name(f), "expected a number");
            }
        }
        switch (c_.pick(4)) {
            case 0: term("2, 1., 1."); break;
            case 1: term("2 1. 1."); break;
            case 2:
                term("2");
                if (c_.one_in(2)) term("");
                term("1.");
                term("1.");
                break;
            default:
                term("2,1.,");
                term(" 1.");
                break;
        }
    }

    // --- the keyword loop
    void command() {
        blanks_term();
        switch (c_.pick(6)) {
            case 0: return solve();
            case 1: return picture();
            case 2: return refine();
            case 3: return adapt();
            case 4: return menu_card();
            default: return solved_ ? map(false) : solve();
        }
    }

    void solve() {
        term(c_.one_in(3) ? "solve" : "SOLVE");
        solved_ = true;
        // The scattering example asks its problem and angle at the first SOLVE.
        if (s_.example == "narvel-scatter" && !angle_asked_) {
            problem(4);
            if (!stopped_) angle(180);
        }
    }

    void picture() { term(c_.one_in(2) ? "MESH" : "MESH,LASER=m" + std::to_string(t_)); }

    // TWODIM after a SOLVE: the total field asks the square's angle the first time.
    void map(bool total) {
        if (s_.example == "narvel-square" && !angle_asked_ && (total || c_.one_in(2))) {
            term("TWODIM,COMP=8");
            angle(30);
            return;
        }
        term(c_.one_in(2) ? "TWODIM,COMP=1" : "TWODIM,COMP=2,LEVEL=8");
    }

    // A card of the keyword loop: a refused one is passed over.
    void menu_card() {
        if (!mistake_here(Question::loop_card)) return picture();
        Form f = form();
        // A map before any SOLVE is not done whatever its options.
        if (!solved_ && (f == Form::out_of_range || f == Form::not_finite)) f = Form::too_many;
        switch (f) {
            case Form::too_many:
                term("MESH,1");
                return passed_over(tplace(), form_name(f), " *** A VALUE OF NO OPTION: 1 ***");
            case Form::word_after:
                term("SOLVE,NOW");
                return passed_over(tplace(), form_name(f), " *** UNKNOWN OPTION NOW OF SOLVE ***");
            case Form::out_of_range:
                term("TWODIM,COMP=99");
                return passed_over(tplace(), form_name(f), " COMP = 99 REFUSED");
            case Form::not_finite:
                term("TWODIM,MIN=1E999");
                return passed_over(tplace(), form_name(f), "CANNOT BE READ: BEYOND THE LARGEST NUMBER");
            case Form::next_question:
                // An answer meant for a question that is not asked.
                term("7");
                return passed_over(tplace(), form_name(f), " *** A VALUE OF NO OPTION: 7 ***");
            case Form::end_of_input:
                return end_of_input(form_name(f), " *** END OF TERMINAL INPUT - RUN ENDED ***");
            case Form::control_byte:
                term("SOLVE\x01");
                return passed_over(tplace(), form_name(f));
        }
    }

    // REFINE: its commands from files/debug (square only, on the initial mesh: eight triangles
    // of order 3), then END.
    void refine() {
        if (s_.example != "narvel-square" || changed_) return picture();
        changed_ = true;
        solved_ = false;
        term("REFINE");
        std::vector<int> whole = {1, 2, 3, 4, 5, 6, 7, 8};
        auto take = [&] {
            const unsigned k = c_.pick(static_cast<unsigned>(whole.size()));
            const int n = whole[k];
            whole.erase(whole.begin() + k);
            return n;
        };
        const unsigned cards = 1 + c_.pick(3);
        // The card that takes the mistake drawn for REFINE's menu; REF-GLO, which breaks every
        // element, comes last.
        const bool aim = has_target_ && !mistaken_ &&
                         (target_ == Question::refine_card || target_ == Question::ref_list || target_ == Question::pause);
        const unsigned aimed = aim ? (target_ == Question::pause ? cards - 1 : c_.pick(cards)) : cards;
        for (unsigned k = 0; k < cards && !stopped_; ++k) {
            blanks_debug();
            unsigned kind = c_.pick(5);
            if (k == aimed) kind = target_ == Question::refine_card ? 0 : target_ == Question::ref_list ? 2 : 4;
            if (kind == 4 && k + 1 < cards) kind = 2;
            switch (kind) {
                case 0:
                    if (refine_card_mistake()) break;
                    debug("REFINE," + std::to_string(take()));
                    break;
                case 1: debug("ENRICH," + std::to_string(take()) + ",4"); break;
                case 4: ref_glo(); break;
                default: ref_list(take(), take()); break;
            }
        }
        if (stopped_) return;
        blanks_debug();
        debug("END");
    }

    // REF-GLO: its pause reads nothing from files/debug, so a line written for the pause is
    // REFINE's next card, refused and passed over. After it no ADAPT: the tables would not hold
    // its breaks.
    void ref_glo() {
        debug("REF-GLO");
        adapted_ = true;
        if (!mistake_here(Question::pause)) return;
        debug("x");
        passed_over(dplace(), "a line meant for the pause", " *** UNKNOWN COMMAND X ***");
    }

    // A card of REFINE's menu: a refused one is passed over.
    bool refine_card_mistake() {
        if (!mistake_here(Question::refine_card)) return false;
        Form f = form();
        // The end of files/debug in REFINE's menu hands it the terminal's next card.
        if (f == Form::end_of_input) f = Form::control_byte;
        switch (f) {
            case Form::too_many: debug("REFINE,1,2"); return passed_over(dplace(), form_name(f), "TOO MANY FIELDS FOR REFINE"), true;
            case Form::word_after: debug("REFINE,1,NOW"); return passed_over(dplace(), form_name(f), "TOO MANY FIELDS FOR REFINE"), true;
            case Form::out_of_range: debug("REFINE,999"); return passed_over(dplace(), form_name(f), " NEL = 999 REFUSED"), true;
            case Form::not_finite:
                debug("REFINE,1E999");
                return passed_over(dplace(), form_name(f), "CANNOT BE READ: BEYOND THE LARGEST NUMBER"), true;
            case Form::next_question: debug("3"); return passed_over(dplace(), form_name(f), " *** NO COMMAND: 3 ***"), true;
            case Form::end_of_input: return false;
            case Form::control_byte:
                debug(std::string("REFINE,1\x01", 9));
                return passed_over(dplace(), form_name(f), "HOLDS A CONTROL CHARACTER (CODE 1)"), true;
        }
        return false;
    }

    // REF-LIST: break A, raise B by one order (count and list on one line or two).
    void ref_list(int A, int B) {
        debug("REF-LIST");
        const std::string what = "the list of elements";
        if (mistake_here(Question::ref_list)) {
            const Form f = form();
            const long first = d_ + 1;
            switch (f) {
                case Form::too_many:
                    if (c_.one_in(2)) {
                        debug("1");
                        debug(std::to_string(A) + " " + std::to_string(B));
                        return ended(place("files/debug", first, d_), form_name(f), "the line holds more than the answer needs");
                    }
                    debug("2 " + std::to_string(A) + " -" + std::to_string(B) + " 5");
                    return ended(dplace(), form_name(f), "the line holds more than the answer needs: '5'");
                case Form::word_after:
                    debug("2");
                    debug(std::to_string(A) + " -" + std::to_string(B) + " x");
                    return ended(place("files/debug", first, d_), form_name(f), "the line holds more than the answer needs: 'x'");
                case Form::out_of_range:
                    debug("2");
                    debug(std::to_string(A) + (c_.one_in(2) ? " 99" : " 0"));
                    return ended(place("files/debug", first, d_), form_name(f), "NAMES NO ACTIVE ELEMENT");
                case Form::not_finite:
                    debug("1E999");
                    return ended(dplace(), form_name(f), "expected an integer, found '1E999'");
                case Form::next_question:
                    debug("2");
                    debug(std::to_string(A));
                    debug("END");
                    return ended(place("files/debug", first, d_), form_name(f), "expected an integer, found 'END'");
                case Form::end_of_input:
                    debug("2");
                    debug(std::to_string(A));
                    return end_of_input(form_name(f), "*** ERROR READING files/debug (" + what + "): end of file");
                case Form::control_byte:
                    debug("2");
                    debug(std::to_string(A) + "\x03 -" + std::to_string(B));
                    return ended(dplace(), form_name(f), "HOLDS A CONTROL CHARACTER (CODE 3)");
            }
        }
        if (c_.one_in(2)) {
            debug("2");
            debug(std::to_string(A) + (c_.one_in(2) ? " -" : ", -") + std::to_string(B));
        } else {
            debug("2 " + std::to_string(A) + " -" + std::to_string(B));
        }
    }

    // ADAPT: its display answer from files/debug; 1 draws the error map, whose card comes from
    // the terminal.
    // One ADAPT a session: a second one, after a REFINE, would outgrow the examples' tables.
    void adapt() {
        if (adapted_) return picture();
        adapted_ = true;
        if (!solved_) solve();
        if (stopped_) return;
        term("ADAPT");
        const long adapt_line = t_;
        blanks_debug();
        if (mistake_here(Question::display)) {
            const Form f = form();
            switch (f) {
                case Form::too_many:
                    debug("IWS=0,1");
                    return ended(dplace(), form_name(f), "readi: IWS TAKES NOTHING MORE ON ITS CARD: 1.0");
                case Form::word_after:
                    debug("IWS=0,YES");
                    return ended(dplace(), form_name(f), "readi: IWS TAKES NOTHING MORE ON ITS CARD: YES");
                case Form::out_of_range:
                    // Any IWS other than 1 draws no map: a misspelt name is the answer that fits no question.
                    debug("IWZ=0");
                    return ended(dplace(), "a misspelt IWS", "readi: MISSING DATA, NAME: IWS");
                case Form::not_finite:
                    debug("IWS=1E999");
                    return ended(dplace(), form_name(f), "CANNOT BE READ: BEYOND THE LARGEST NUMBER");
                case Form::next_question:
                    debug("REFINE,1");
                    return ended(dplace(), form_name(f), "readi: MISSING DATA, NAME: IWS");
                case Form::end_of_input:
                case Form::control_byte:
                    debug(std::string("IWS=0\x01", 6));
                    return ended(dplace(), form_name(Form::control_byte), "HOLDS A CONTROL CHARACTER (CODE 1)");
            }
        }
        const bool aim = has_target_ && !mistaken_ && target_ == Question::map_card;
        const unsigned iws = aim ? 2 : c_.pick(4);
        if (iws == 0) {
            debug(c_.one_in(2) ? "IWS=0" : "0");
        } else if (iws == 1) {
            debug("IWS=2");  // other than 1: no map
        } else {
            debug("IWS=1");
            map_card(adapt_line);
        }
        solved_ = false;
        changed_ = true;
    }

    // The error map's card.
    void map_card(long adapt_line) {
        blanks_term();
        if (mistake_here(Question::map_card)) {
            const Form f = form();
            switch (f) {
                case Form::too_many:
                    term("LEVEL=3,4");
                    return ended(tplace(), form_name(f), " *** DISERR: A VALUE OF NO OPTION: 4 ***");
                case Form::word_after:
                    term("LEVEL=3,FOO");
                    return ended(tplace(), form_name(f), " *** DISERR: FOO IS NO OPTION OF THE ERROR MAP ***");
                case Form::out_of_range:
                    switch (c_.pick(3)) {
                        case 0: term("LEVEL=0"); return ended(tplace(), form_name(f), " LEVEL = 0 REFUSED");
                        case 1: term("99"); return ended(tplace(), form_name(f), " *** DISERR: A VALUE OF NO OPTION: 99 ***");
                        default:
                            // A window that holds no element: the map draws nothing.
                            term("ZOO=100,101,100,101");
                            return not_done(tplace(adapt_line, adapt_line), "a ZOO window holding no element",
                                            " NO ELEMENT WITH AN AREA IN THE PICTURE: NOTHING IS DRAWN");
                    }
                case Form::not_finite:
                    term(c_.one_in(2) ? "MIN=1E999" : "1E999");
                    return ended(tplace(), form_name(f), "CANNOT BE READ: BEYOND THE LARGEST NUMBER");
                case Form::next_question:
                    term("MESH");
                    return ended(tplace(), form_name(f), " *** DISERR: MESH IS NO OPTION OF THE ERROR MAP ***");
                case Form::end_of_input:
                    return end_of_input(form_name(f), " *** END OF TERMINAL INPUT - RUN ENDED ***");
                case Form::control_byte:
                    if (c_.one_in(2)) {
                        term("LASER=\"e\"");
                        return ended(tplace(), "a LASER name in quotes", " LASER = \"E\" REFUSED");
                    }
                    term("LEVEL=3\x04");
                    return ended(tplace(), form_name(f));
            }
        }
        const char* good[] = {"LEVEL=8", ",", "=", "MONO", "COMP=3"};
        term(good[c_.pick(5)]);
    }

    Choices& c_;
    Session s_;
    long t_ = 0, d_ = 0;  // the lines written to each
    bool has_target_ = false;
    Question target_ = Question::omega;
    std::string question_;  // the name of the question that took the mistake
    bool stopped_ = false;      // the run ends at the mistake: nothing after it is read
    bool mistaken_ = false;     // the mistake is made
    bool solved_ = false;       // a SOLVE since the mesh last changed
    bool changed_ = false;      // the mesh is no longer the initial one
    bool angle_asked_ = false;  // the plane wave's angle was asked
    bool adapted_ = false;      // an ADAPT was given
};

}  // namespace test::narvel_sessions
