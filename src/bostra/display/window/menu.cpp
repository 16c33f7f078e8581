// The pieces every menu level shares that are more than a line: the words of a level's cards,
// the names that stand as names rather than as values, and the refusal of a card.
#include "bostra/display/window/menu.hpp"

#include <array>

namespace bostra::menu {

namespace {

int fields() { return ffld::iodati.NFIELD < ffld::kFieldSlots ? ffld::iodati.NFIELD : ffld::kFieldSlots; }

bool is_word(int I) { return I >= 1 && I <= fields() && ffld::iodati.ITYPE(I) == ffld::kWord; }

// The names whose value is a name of the user's however it is written (LASER,NAME as well as
// LASER=NAME).
constexpr std::array<std::string_view, 5> kValueNames = {"LASER", "ELSET", "FILE", "NFILE", "FROM"};

// The fields where KEY stands as a name, marked as names looked for; F(I) for each.
template <class F>
void each_name(std::string_view KEY, F f) {
    const rt::Text8 key(KEY);
    for (int i = 1; i <= fields(); ++i) {
        if (!is_word(i) || !(ffld::iodatc.WORD(i) == key) || value_field(i)) continue;
        if (ffld::ccardtaken.TAKEN(i) == 0) ffld::ccardtaken.TAKEN(i) = ffld::kTakenName;
        f(i);
    }
}

// Marks the fields where one of WORDS stands as a name as taken, and the word after each that
// takes one as its value.
void take_words(std::span<const Word> WORDS) {
    for (const Word& w : WORDS)
        each_name(w.NAME, [&w](int I) {
            if (w.TAKES == Takes::word && is_word(I + 1)) ffld::take_field(I + 1);
        });
}

}  // namespace

bool value_field(int I) {
    if (I <= 1 || !is_word(I - 1)) return false;
    if (ffld::cfieldtext.SEP(I) == '=') return true;
    for (std::string_view name : kValueNames)
        if (ffld::iodatc.WORD(I - 1) == rt::Text8(name)) return true;
    return false;
}

void level_words(std::span<const Word> WORDS, std::span<const Word> MORE) { ccardwords = {WORDS, MORE}; }

bool level_word(int I) {
    if (!is_word(I)) return false;
    for (std::span<const Word> words : {ccardwords.WORDS, ccardwords.MORE})
        for (const Word& w : words)
            if (ffld::iodatc.WORD(I) == rt::Text8(w.NAME)) return true;
    return false;
}

int keyword(std::string_view KEY) {
    int first = 0;
    each_name(KEY, [&first](int I) {
        if (first == 0) first = I;
    });
    return first == 0 ? 0 : first + 1;
}

void refuse(int NUM, std::string_view TEXT) {
    if (ffld::card_from_file() && !ffld::card_refused()) {
        // The words that none of the level's options knows are the likelier fault: the
        // refusal names them first, with the line.
        take_words(ccardwords.WORDS);
        take_words(ccardwords.MORE);
        // A word written as the value of a name the card knows (STEP=X) is a bad value, which
        // the refusal names, not an unknown name.
        for (int i = 2; i <= fields(); ++i)
            if (is_word(i) && ffld::ccardtaken.TAKEN(i) == 0 && ffld::ccardtaken.TAKEN(i - 1) != 0 && value_field(i))
                ffld::take_field(i);
    }
    ffld::refuse_card(NUM, TEXT);
}

}  // namespace bostra::menu
