// Integer expressions of resource scripts and of #if lines, with the
// operators and precedence of C. Names have been replaced by their #define
// values before; a name left over is an error in a script and 0 in #if, as
// in C.
#pragma once

#include <cstdint>

#include "token_cursor.h"

namespace rc16 {

struct Value {
    int64_t number = 0;
    bool is_long = false;  // some operand had the L suffix: 32-bit data
};

enum class LeftoverNames { are_errors, are_zero };

// Precedence levels, loosest first; parsing at a level takes only operators
// binding at least that tightly (a style list parses above `|` to see NOT).
namespace precedence {
inline constexpr int any = 1;  // ||
inline constexpr int above_bitwise_or = 4;
}  // namespace precedence

win16::Result<Value> parse_expression(TokenCursor& cursor, LeftoverNames names, int min_precedence = precedence::any);

}  // namespace rc16
