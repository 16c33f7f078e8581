// picture_options: the cards of the pictures that are not the keyword loop's (the error map's,
// the post-processing menu's, a new file name's), the words that refuse a card of keywords and
// options, and the check of a file name on a picture's card.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/picture_cards.hpp"

namespace narvel {

namespace picturecards {

std::vector<std::string> keyword_card_words(const CardShape& SHAPE, const CardFault& FAULT) {
    const Untaken u = untaken(FAULT);
    // A keyword stands on the card when the reader took one of them.
    bool keyword = false;
    for (const ffld::TakenOption& it : ffld::ccardvalues.TAKEN.ITEMS)
        for (const Option& k : SHAPE.OPTIONS) keyword = keyword || it.OPTION == &k;
    const std::string name(SHAPE.NAME);
    const char* plural = u.words.size() > 1 ? "S " : " ";
    std::vector<std::string> lines;
    if (!u.words.empty())
        lines.push_back(keyword ? " *** UNKNOWN OPTION" + std::string(plural) + joined(u.words) + " OF " + name + " ***"
                                : " *** UNKNOWN KEYWORD" + std::string(plural) + joined(u.words) + " ***");
    if (!u.values.empty())
        lines.push_back(" *** " + std::string(u.values.size() > 1 ? "VALUES" : "A VALUE") + " OF NO OPTION: " +
                        joined(u.values) + " ***");
    if (!keyword) {
        const bool end = std::any_of(SHAPE.OPTIONS.begin(), SHAPE.OPTIONS.end(), [](const Option& o) { return o.WORD == "END"; });
        lines.push_back(" THE KEYWORDS:" + option_names(SHAPE.OPTIONS) + (end ? "" : " END"));
    }
    lines.push_back(" THE OPTIONS OF " + name + ":" + option_names(SHAPE.MORE) +
                    (keyword ? "" : " (A CARD WITHOUT A KEYWORD REPEATS " + name + ")"));
    return lines;
}

}  // namespace picturecards

namespace {

using namespace picturecards;

// The post-processing menu's keywords, END among them.
constexpr Option kPostKeywords[] = {option("MESH"), option("TWODIM"), option("TRIDIM"), option("END")};
constexpr CardShape post_card(std::string_view NAME, int ICHOICE) {
    return CardShape{.OPTIONS = kPostKeywords, .MORE = loop_options(ICHOICE), .NAME = NAME, .UNTAKEN_WORDS = keyword_card_words};
}
constexpr CardShape kPostCards[] = {post_card("MESH", 1), post_card("TWODIM", 2), post_card("TRIDIM", 3)};

// The error map names what it does not take in its own words.
std::vector<std::string> error_map_words(const CardShape& SHAPE, const CardFault& FAULT) {
    const Untaken u = untaken(FAULT);
    std::vector<std::string> lines;
    if (!u.words.empty())
        lines.push_back(" *** DISERR: " + joined(u.words) + (u.words.size() > 1 ? " ARE" : " IS") +
                        " NO OPTION OF THE ERROR MAP ***");
    if (!u.values.empty())
        lines.push_back(" *** DISERR: " + std::string(u.values.size() > 1 ? "VALUES" : "A VALUE") + " OF NO OPTION: " +
                        joined(u.values) + " ***");
    lines.push_back(" THE OPTIONS OF THE ERROR MAP:" + option_names(SHAPE.MORE));
    return lines;
}
constexpr CardShape kErrorMapCard{.MORE = kTwodimOptions, .NAME = "THE ERROR MAP", .UNTAKEN_WORDS = error_map_words};

// A card without LASER= gives the file up, whatever it holds before LASER=.
constexpr Field kNotRead[] = {{"NOT READ", kAnyValue}};
constexpr Option kFileNameOptions[] = {kLaserOption};
constexpr CardShape kFileNameCard{.OWN = Option{"", kNotRead, 0, Repeat::groups, {}, {}, {}, nullptr},
                                  .OPTIONS = kFileNameOptions,
                                  .NAME = "THE FILE'S NAME"};

}  // namespace

std::span<const CardShape> post_cards() { return kPostCards; }
const CardShape& error_map_card() { return kErrorMapCard; }
const CardShape& file_name_card() { return kFileNameCard; }

bool laser_name_fits() {
    const ffld::Taken& t = ffld::taken();
    if (!t.has("LASER")) return true;
    // A number or nothing after LASER names no file.
    const ffld::Value& v = t.value("LASER");
    if (!v.GIVEN || v.NUMBER) return true;
    const std::string name(v.word.trimmed());
    const bool fits = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
    // A name of a file in the working folder: nothing that leaves it ("..").
    const std::string outside = ffld::folder_fault(name);
    if (fits && outside.empty()) return true;
    rt::term_write(" LASER = " + name + " REFUSED: " +
                   (fits ? outside : std::string("A FILE NAME OF LETTERS, DIGITS, '_', '-' AND '.' IS NEEDED")));
    refused_card();
    return false;
}

}  // namespace narvel
