// The compiler of the evaluator: turns the text of one expression into token codes in
// reverse Polish order. Every operator is a precedence level of its own, in the fixed order
// ^ * / + - == != < > <= >= && || ? : = (assignment last), each level grouped from the left;
// function calls bind tighter than any operator.
#pragma once

#include <string>
#include <string_view>

#include "evalexp/blocks.hpp"
#include "evalexp/tables.hpp"
#include "runtime/farray.hpp"

namespace evalexp {

// The token list of the expression being compiled.
using TokenList = rt::Arr1<int, kMaxTokens>;

// Thrown inside the compiler when a text is refused (its message is already written); eval
// catches it and leaves a compiled form of length 0.
struct Refused {};

// Writes LINE on the terminal and refuses the text being compiled.
[[noreturn]] void refuse(std::string_view line);
// Refuses the text being compiled with the error message LINE and, for a text of a file, the
// line that places it (evstat.PLACE); such a refusal fails the run.
[[noreturn]] void refuse_placed(std::string_view line);

// Compiles TEXT (MODE 0 and 2 of eval); NRPN = 0 when the text is refused.
void compile(ExprText& TEXT, rt::fvec<int> IRPN, int& NRPN);

// Splits TEXT(1..LENC) into tokens, entering new names into the tables.
void parse(const ExprText& TEXT, int LENC, TokenList& TOKENS, int& COUNT);

// The column of the next separator of TEXT(START..LAST) (LAST + 1 at the end of the text),
// its token code (kComma for ",", kEndText at the end) and whether it has two characters.
int nextsep(const ExprText& TEXT, int START, int LAST, int& CODE, bool& TWO);

// Looks up NAME (its full text) among the function names (FUNC) or the variables and
// constants, entering it when new; INDEX is its number, ISCONST tells a constant.
void addtab(std::string_view NAME, bool FUNC, int& INDEX, bool& ISCONST);

// Numeric conversion of a constant text (the numeral of card fields, ffld::read_numeral);
// IERR = 1 (value 0) when it is not a number.
double atof_(std::string_view TEXT, int& IERR);

// The intrinsic-function identifier of NAME (compared in upper case), 0 if unknown.
int jfunc(std::string_view NAME);

// Checks the token list; on an error writes the message and the dump and ends the run.
void syntax(const TokenList& TOKENS, int COUNT);

// Reduces TOKENS(FIRST..LAST) to compounds; LAST is the last token left.
void interpfx(int FIRST, int& LAST, TokenList& TOKENS);

// Removes the zero tokens of TOKENS(FIRST..LAST), closing up; LAST is the new last token.
void compact(int FIRST, int& LAST, TokenList& TOKENS);

// Expands the compounds of TOKENS(1..COUNT) into reverse Polish order.
void makerpn(const TokenList& TOKENS, int COUNT, rt::fvec<int> IRPN, int& NRPN);

// Writes a readable dump of TOKENS(FIRST..LAST) and waits for the operator.
void prtline(int FIRST, int LAST, const TokenList& TOKENS);

// The display text of one token (a compound slot, a name, an operator between bars).
std::string cv(int CODE);

// Removes every blank of TEXT(1..LEN); LEN becomes the number of characters left.
void rmblnks(ExprText& TEXT, int& LEN);

// Position of the last character of TEXT(1..LEN) that is neither blank nor NUL; -1 if none.
int iclen(std::string_view TEXT, int LEN);

// The symbol of operator token CODE ("^", "==", ...).
std::string_view op_symbol(int CODE);

// Resets the name tables (MODE 1 of eval).
void reset_tables();

// Records a new compound; returns its token code.
int new_compound(int LEFT, int RIGHT, int OPER);

}  // namespace evalexp
