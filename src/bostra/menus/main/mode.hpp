// The configuration file "config.sys": interaction mode, display and customised problems.
#pragma once

#include <span>

#include "ffld/cards.hpp"

namespace bostra {

// Reads "config.sys" into cmode word 1, machine, display and custo; a missing file or a
// faulty one ends the run (a card its declaration refuses among the faults, named with its
// line of the file).
void mode();

// The cards of "config.sys" (the program reads the file of its working folder at start-up,
// before the project prompt): MODE with MENU or COMMAND, DISPLAY with COLOR or MONO and
// NODE=name, and CUSTOM,n. After CUSTOM,n come n pairs of lines: a name record (the problem's
// name in columns 1 to 8, its description in columns 41 to 80; a line, not a card) and the
// equation card, config_equation_card(): EQUATION=m (1 to 4), SYMMETRIC=s and COUPLE= with m
// times m coefficients, in any order. The first card that is not MODE or DISPLAY ends the
// reading.
std::span<const ffld::CardShape> config_cards();
const ffld::CardShape& config_equation_card();

}  // namespace bostra
