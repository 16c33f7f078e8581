// The declared cards: every command and option of every level says what its card holds (the
// fields after its word: their kind, range, what an empty one means, which of them may be left
// off), and one reader takes a card against that declaration. The reader checks every field the
// declaration names and refuses anything no field takes (a value more, a word nothing knows, an
// option given twice); a card it refuses goes through the program's one refusal of a card, with
// the card's place. The level then reads the values it acts on from what the reader took
// (taken()), by the names its declaration holds: a name the declaration does not hold ends the
// run, so that a value read where no declaration holds it is found the first time it is read.
//
// A card has the shape
//     COMMAND, own values..., OPTION, its values..., OPTION, its values..., ...
// (or, for a card of a level that has no command words, options and values from field 1 on).
// '=' and ',' are alike (Part of the free format), so IJ=1,1,5,1 and IJ,1,1,5,1 read the same.
// The reader walks the card from left to right: after a word, the fields its declaration
// names; a field the declaration requires is taken whatever it holds (and then checked), an
// optional one only when it holds something that is not one of the card's option words.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ffld/readers.hpp"
#include "runtime/ftext.hpp"

namespace ffld {

// One value of a card: the name messages give it ("NEL", "IMIN") and what it takes.
struct Field {
    std::string_view NAME = {};
    Declared D = {};
    // The range, where the run sets it (narvel's element numbers run from 1 to MAXELES, the size
    // of the element table that files/input gives): asked when the card is taken. Null: D's.
    Range (*RANGE_NOW)() = nullptr;
    // What the field takes now: D, with the range of the run where it has one.
    Declared declared() const {
        Declared d = D;
        if (RANGE_NOW) d.range = RANGE_NOW();
        return d;
    }
};

struct CardFault;

// A message of the level's own that refuses a card (an error, help topic TOPIC), and the line
// said after it (the command's format line; empty: none). MAKE, when given, words the message
// from the fault (the value as written) and what the card holds (taken()).
struct Refusal {
    std::string_view TEXT = {};
    int TOPIC = 0;
    std::string_view AFTER = {};
    std::string (*MAKE)(const CardFault& FAULT) = nullptr;
    bool given() const { return !TEXT.empty() || MAKE != nullptr; }
};

// How often an option may stand on a card: once; again (each time with its values, taken in
// card order); or with its values in groups repeated up to the next word (a point list: XY,
// then any number of pairs).
enum class Repeat { once, again, groups };

// An option of a card (or, with an empty WORD, the command's own values).
struct Option {
    std::string_view WORD = {};
    std::span<const Field> FIELDS = {};
    int REQUIRED = -1;  // how many of FIELDS must stand after the word (-1: all)
    Repeat REPEAT = Repeat::once;
    Refusal MISSING = {};  // the card lacks the option (nothing given: the option may be left out)
    Refusal BAD = {};      // a field it requires is missing, or holds no value of its kind
    Refusal RANGE = {};    // a value outside its declared range (nothing given: the reader's words)
    // The number of values when another answer sets it (COUPLE takes EQUATION squared values):
    // FIELDS[0] that many times. Null: FIELDS as declared.
    int (*HOW_MANY)() = nullptr;
};

struct CardShape {
    std::string_view COMMAND = {};  // the word of field 1; empty: a card of options or values
    Option OWN = {};                // the values after the command word (from field 1 without one)
    std::span<const Option> OPTIONS = {};
    std::span<const Option> MORE = {};  // options several commands share (a plot's)
    // What messages call a card without a command word ("THE POINT LIST"); the command word
    // otherwise.
    std::string_view NAME = {};
    // The line said after a refusal in the reader's own words (the command's format line).
    std::string_view AFTER = {};
    int TOPIC = 0;  // the help topic of the reader's own refusals
    // Said after every refusal of the card, the level's own (a redraw, a list of what it takes).
    void (*REFUSED)() = nullptr;
    // The words of a value more on this card, where its level has its own (narvel's
    // "TOO MANY FIELDS FOR REFINE: 2"); null: the program's.
    std::string (*MORE_WORDS)(std::string_view NAME, std::string_view EXTRA) = nullptr;
    // The lines that name the fields of the card that nothing takes (FAULT unknown, more or
    // repeated), where the level words them in its own way (narvel's keyword loop: " *** UNKNOWN
    // OPTION COMPP OF TWODIM ***" and what the card may hold); the program's refusal says them
    // before the card's place. Null: the program's words. (bostra's words do not ask it.)
    std::vector<std::string> (*UNTAKEN_WORDS)(const CardShape& SHAPE, const CardFault& FAULT) = nullptr;
};

// One value as the card holds it.
struct Value {
    int FIELD = 0;       // its position on the card
    bool GIVEN = false;  // false: an optional value left off, or an empty one
    bool NUMBER = false;  // a number (else a word, or nothing)
    int integer = 0;
    double real = 0;
    rt::Text8 word;
    std::string written;  // as the user wrote it
};

// An option as the card holds it (its word at AT; 0 for the command's own values).
struct TakenOption {
    const Option* OPTION = nullptr;
    int AT = 0;
    std::vector<Value> VALUES;
};

// What the reader took of the current card.
struct Taken {
    const CardShape* SHAPE = nullptr;
    bool SOUND = false;  // the card was taken (else refused, or no card taken yet)
    // A refused card: the option whose own refusal (its MISSING, BAD or RANGE, the level's
    // words) refused it; null when the card was taken, or refused in the reader's own words (a
    // word nothing takes, a value more, an option given twice, an integer beyond 32 bits). A
    // level that keeps what the level keeps by design before such a refusal (a region the card defined)
    // reads it in its shape's REFUSED hook.
    const Option* REFUSED_BY = nullptr;
    std::vector<TakenOption> ITEMS;  // the command's own values first, then the options in card order

    // Whether option WORD stands on the card (an empty WORD: the command's own values, which
    // always do).
    bool has(std::string_view WORD) const;
    // How many times option WORD stands on the card.
    int times(std::string_view WORD) const;
    // The field of the N-th WORD on the card (0 when it is not there).
    int at(std::string_view WORD, int N = 1) const;
    // The values given after the N-th WORD (an optional value left off is not given).
    int given(std::string_view WORD, int N = 1) const;
    // Value K (1 ..) after the N-th WORD: its integer, real, word; whether it is a number; as
    // written. A value not given reads as its declaration's empty value (0, blanks).
    const Value& value(std::string_view WORD, int K = 1, int N = 1) const;
    int integer(std::string_view WORD, int K = 1, int N = 1) const { return value(WORD, K, N).integer; }
    double real(std::string_view WORD, int K = 1, int N = 1) const { return value(WORD, K, N).real; }
    rt::Text8 word(std::string_view WORD, int K = 1, int N = 1) const { return value(WORD, K, N).word; }
    bool number(std::string_view WORD, int K = 1, int N = 1) const { return value(WORD, K, N).NUMBER; }
    bool given_value(std::string_view WORD, int K = 1, int N = 1) const { return value(WORD, K, N).GIVEN; }
};

// The values the reader took of the current card. Asking for a name the card's declaration does
// not hold finds nothing (the card could not hold it: the reader refuses a word it does not
// declare), and a run that writes the trace (FE2D_CARD_TRACE below) notes the read there, so
// that a test finds a value read where no declaration holds it.
struct Ccardvalues {
    Taken TAKEN;
};
inline Ccardvalues ccardvalues;
inline const Taken& taken() { return ccardvalues.TAKEN; }
// Whether the current card was taken against a declaration (and not refused): a routine that
// may run after a refused card (a redraw) reads nothing of the card otherwise.
inline bool card_declared() { return ccardvalues.TAKEN.SHAPE != nullptr && ccardvalues.TAKEN.SOUND; }

// The shape of the current card among the level's: the one whose COMMAND is field 1's word; for
// a card whose field 1 is no command word, the level's card without a command word when field 1
// is one of its options or no word at all. Null otherwise (a command the level does not know, or
// a level without such a card). The lookups made here are the declaration's.
const CardShape* which(std::span<const CardShape> LEVEL);
// Whether field 1 of the current card is WORD, a command word of LEVEL (WORD must be one: a
// level's test of a word its declarations do not hold ends the run, naming it).
bool is_command(std::span<const CardShape> LEVEL, std::string_view WORD);

// Whether option WORD of SHAPE stands anywhere on the current card, before the card is taken:
// for a level that chooses the shape of a card by a word anywhere on it (narvel's keyword loop,
// where MESH, TWODIM, ... may stand in any field). WORD must be one of SHAPE's options (a test
// of a word the declaration does not hold ends the run, naming it). The lookup is the
// declaration's.
bool stands(const CardShape& SHAPE, std::string_view WORD);

// Takes the current card against SHAPE: true when every field is one its declaration takes and
// holds what it declares (the values are then in taken()); else the card is refused through
// the program's refusal (its words, its place; a script's run ends with status 1) and false.
// Where the program's readers keep at most ten places of a name on a card (narvel's: the
// profile's answers.repeated_name_stops), an option that stands more than ten times ends the
// run as the name lookup does ("findop: AN ITEM APPEARS MORE THAN 10 TIMES").
bool take_card(const CardShape& SHAPE);

// An answer whose card also carries the options of the display it leads to (IWS=1,LEVEL=7,ART:
// the display reads LEVEL and ART from the answer's card). The answer NAME is read as D
// declares it (read_declared: its value, its echo, its refusals), and then the whole card is
// taken against the answer and the options CARRIES: a card holding anything else (a value
// more, a word none of them takes, an option twice, a value outside its declaration) is refused
// as the answer is refused (its words, then its place; a script's run ends there with status 1,
// a user at the terminal is asked again), and nothing of it is done. Taken, the card's values are
// in taken(): the options under their words, the answer under NAME (a word answer as a number
// or a name: ELSET=2, ELSET=WING), or, for a bare number, as the card's own values ("").
Answer read_declared(std::string_view NAME, const Declared& D, std::span<const Option> CARRIES);
void readi_display(std::string_view NAME, int& IVAL, std::span<const Option> CARRIES);
void readr_display(std::string_view NAME, double& VAL, std::span<const Option> CARRIES);

// Judges the current card, an answer's, against NAME (D its declaration; NAMED: the card holds
// NAME=value, else the value alone in field 1) and CARRIES, as read_declared does: true when
// sound (the values in taken()); else WHY says why, in the program's words.
bool take_answer_card(std::string_view NAME, const Declared& D, bool NAMED, std::span<const Option> CARRIES,
                      std::string& WHY);

// What was wrong with a card the reader refused, for the program's words.
struct CardFault {
    enum Kind {
        none,
        unknown,   // words nothing takes (WORDS)
        more,      // values no field takes (VALUES), after NAME
        repeated,  // option NAME given more than once
        missing,   // option NAME missing
        bad,       // field FIELD of option NAME missing or not of its kind (WRITTEN)
        range,     // field FIELD of option NAME outside its range (WRITTEN, VALUE)
        beyond,    // field FIELD of option NAME beyond the 32-bit integers (WRITTEN)
    } KIND = none;
    std::vector<std::string> WORDS;   // unknown words as written
    std::vector<std::string> NAMED;   // those of them written NAME=value
    std::vector<std::string> VALUES;  // values no field takes, as written
    std::vector<int> MORE_AT;         // and their fields
    std::string NAME;                 // the command or option
    const Option* OPTION = nullptr;
    const Field* FIELD = nullptr;
    std::string WRITTEN;
    double VALUE = 0;
    bool NOT_WHOLE = false;  // a number with a fraction where a whole one is declared
    int AT = 0;  // the position of field FIELD on the card (0: the card ends before it)
    // The positions of the fields that nothing took, in card order, whatever the fault: the
    // unknown words, the value written after an unknown NAME=, the values no field takes (for
    // a program whose words name them all together: narvel's "TOO MANY FIELDS FOR REFINE: 2, X").
    std::vector<int> UNTAKEN;
};

// The declarations that read_declared takes a card against: they live
// while the card's values are read (taken() points into them).
struct Canswercard {
    std::string NAME;   // the answer's name
    std::string LABEL;  // what messages call the card
    Field FIELD;
    Option ANSWER;
    CardShape SHAPE;
};
inline Canswercard canswercard;

// The cards every bostra level answers alike: "?" (with a topic, answered by the reader) and
// H (the history; H,n replays its first n lines, H,-n all but the last n).
inline constexpr Field kHelpTopic[] = {{"TOPIC", Declared{.kind = ValueKind::word, .empty = Empty::blank}}};
inline constexpr Field kHistoryCount[] = {{"H", Declared{.kind = ValueKind::integer, .empty = Empty::zero}}};
inline constexpr CardShape kHelpCard{.COMMAND = "?", .OWN = Option{.FIELDS = kHelpTopic, .REQUIRED = 0}};
inline constexpr CardShape kHistoryCard{.COMMAND = "H", .OWN = Option{.FIELDS = kHistoryCount, .REQUIRED = 0}};

// The program's words and refusal for a card the reader refused (installed with the program's
// profile: rt::profile().cards.words).
struct CardWords {
    // Refuses the card for FAULT (SHAPE its declaration): says why in the program's words, and
    // where, and ends a script's run with status 1 or lets a typed card be typed again.
    void (*refuse)(const CardShape& SHAPE, const CardFault& FAULT) = nullptr;
    // Integers with a fraction are refused rather than truncated (narvel).
    bool whole_integers = false;
};

// bostra's words (those of the named-value readers): "NAME = X IS NOT A NUMBER", "REFINE TAKES
// NOTHING MORE ON ITS CARD: 2", ... and the refusal of ffld::refuse_card.
const CardWords& bostra_card_words();
// The line that words FAULT in bostra's words (the level's own Refusal where it has one).
std::string bostra_fault_line(const CardShape& SHAPE, const CardFault& FAULT);

// The field texts of a value refusal in the readers' words: "NAME = value IS NOT ONE OF LOW ..
// HIGH", "... IS TOO SMALL: IT MUST BE ABOVE LOW", ...; empty when V lies within D's range.
std::string range_words(std::string_view NAME, const Declared& D, double V);

// The name lookups of a card made outside a declaration: in a run whose environment names a
// file in FE2D_CARD_TRACE, each is written there (with the card's place), and so is each card
// the reader was asked to take (its shape and verdict), so that a test can hold a whole run to
// its declarations.
void note_lookup(std::string_view NAME);
// Inside a Declaring scope the lookups are a declaration's (the readers' own).
struct Cdeclaring {
    int DEPTH = 0;
};
inline Cdeclaring cdeclaring;
class Declaring {
public:
    Declaring() { ++cdeclaring.DEPTH; }
    ~Declaring() { --cdeclaring.DEPTH; }
    Declaring(const Declaring&) = delete;
    Declaring& operator=(const Declaring&) = delete;
};
// Writes LINE into the trace file when the run has one.
void trace_line(std::string_view LINE);

// Whether the current card holds no field at all: what the reader hands on when the input ended
// (a command deck that ran out), which a level takes as no card rather than as a command.
bool blank_card();

// The fields of a refused card that nothing took (FAULT.UNTAKEN), each as the card holds it, in
// card order: for a level that words them in its own way (CardShape::UNTAKEN_WORDS), which of
// them are words and which values.
std::vector<Value> untaken_values(const CardFault& FAULT);

}  // namespace ffld
