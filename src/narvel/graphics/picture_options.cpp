// picture_options: what the pictures of the keyword loop read from their card.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "ffld/card.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/graphics.hpp"

namespace narvel {

namespace {

// The PostScript file (wvopps) and each picture's own options (meshdisp, map_options::read,
// mapc3d's read_options).
constexpr std::array<CardOption, 1> kMesh{{{"LASER", 1}}};
constexpr std::array<CardOption, 11> kTwodim{{{"COMP", 1},
                                               {"DIVISION", 1},
                                               {"LEVEL", 1},
                                               {"MIN", 1},
                                               {"MAX", 1},
                                               {"ZOO", 4},
                                               {"MONO", 0},
                                               {"COLOR", 0},
                                               {"GRID", 0},
                                               {"NOGRID", 0},
                                               {"LASER", 1}}};
constexpr std::array<CardOption, 11> kTridim{{{"COMP", 1},
                                               {"DIVISION", 1},
                                               {"EYE", 3},
                                               {"FILL", 1},
                                               {"MIN", 1},
                                               {"MAX", 1},
                                               {"ZOO", 4},
                                               {"NOSORT", 0},
                                               {"MONO", 0},
                                               {"COLOR", 0},
                                               {"LASER", 1}}};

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

std::span<const CardOption> picture_options(int ICHOICE) {
    switch (ICHOICE) {
        case 1: return kMesh;
        case 2: return kTwodim;
        case 3: return kTridim;
        default: return {};
    }
}

UntakenFields untaken_fields(std::span<const std::string_view> KEYWORDS, std::span<const CardOption> OPTIONS) {
    const int n = iodati.NFIELD < kMaxCardFields ? iodati.NFIELD : kMaxCardFields;
    std::vector<char> taken(static_cast<std::size_t>(n) + 2, 0);
    for (int i = 1; i <= n; ++i) {
        if (iodati.ITYPE(i) == ffld::kEmpty) taken[static_cast<std::size_t>(i)] = 1;
        if (iodati.ITYPE(i) != ffld::kWord) continue;
        for (std::string_view k : KEYWORDS)
            if (iodatc.WORD(i) == rt::Text8(k)) taken[static_cast<std::size_t>(i)] = 1;
        for (const CardOption& o : OPTIONS)
            if (iodatc.WORD(i) == rt::Text8(o.name))
                for (int j = i; j <= i + o.values && j <= n; ++j) taken[static_cast<std::size_t>(j)] = 1;
    }
    UntakenFields u;
    for (int i = 1; i <= n; ++i) {
        if (taken[static_cast<std::size_t>(i)]) continue;
        if (iodati.ITYPE(i) == ffld::kWord) {
            u.words.push_back(field_shown(i));
            if (i < n && written_with_value(field_shown(i))) {
                taken[static_cast<std::size_t>(i + 1)] = 1;
                u.named.push_back(field_shown(i));
            }
        } else {
            u.values.push_back(field_shown(i));
        }
    }
    return u;
}

bool laser_name_fits() {
    int nhits = 0, next = 0;
    ffld::findop("LASER", nhits, next);
    if (nhits == 0 || midtype(next) != ffld::kWord) return true;
    const std::string name(ffld::card_word(next).trimmed());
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

std::string option_names(std::span<const CardOption> OPTIONS) {
    std::string s;
    for (const CardOption& o : OPTIONS) s += " " + std::string(o.name);
    return s.empty() ? " NONE" : s;
}

}  // namespace narvel
