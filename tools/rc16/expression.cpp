#include "expression.h"

#include <array>
#include <utility>

namespace rc16 {

namespace {

struct BinaryOperator {
    std::string_view text;
    int precedence;
};

constexpr std::array<BinaryOperator, 18> binary_operators{{
    {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7}, {"<=", 7},
    {">", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10},
}};

const BinaryOperator* binary_operator(const Token& token) {
    if (token.kind != Token::Kind::punctuation) return nullptr;
    for (const auto& op : binary_operators)
        if (token.text == op.text) return &op;
    return nullptr;
}

class ExpressionParser {
public:
    ExpressionParser(TokenCursor& cursor, LeftoverNames names) : cursor_(cursor), names_(names) {}

    win16::Result<Value> binary(int min_precedence) {
        auto left = unary();
        if (!left) return left;
        while (const BinaryOperator* op = binary_operator(cursor_.peek())) {
            if (op->precedence < min_precedence) break;
            const Token& op_token = cursor_.next();
            auto right = binary(op->precedence + 1);
            if (!right) return right;
            auto combined = apply(op->text, *left, *right, op_token);
            if (!combined) return combined;
            left = std::move(combined);
        }
        return left;
    }

private:
    // Parentheses and unary operators recurse; a limit on their nesting keeps
    // a hostile script from overflowing the stack.
    static constexpr int kMaxNesting = 256;

    win16::Error too_deep(const Token& token) const {
        return error_at(token.where, "expression nested too deeply (more than " + std::to_string(kMaxNesting) +
                                         " parentheses and unary operators)");
    }

    win16::Result<Value> unary() {
        const Token& token = cursor_.peek();
        if (nesting_ >= kMaxNesting) return too_deep(token);
        ++nesting_;
        auto value = unary_at_this_depth(token);
        --nesting_;
        return value;
    }

    win16::Result<Value> unary_at_this_depth(const Token& token) {
        if (token.kind == Token::Kind::punctuation && (token.text == "-" || token.text == "~" || token.text == "+" ||
                                                       token.text == "!")) {
            cursor_.next();
            auto operand = unary();
            if (!operand) return operand;
            Value value = *operand;
            if (token.text == "-") value.number = -value.number;
            if (token.text == "~") value.number = ~value.number;
            if (token.text == "!") value.number = !value.number;
            return value;
        }
        return primary();
    }

    win16::Result<Value> primary() {
        const Token& token = cursor_.peek();
        if (token.kind == Token::Kind::number) {
            cursor_.next();
            return Value{token.number, token.is_long};
        }
        if (token.is_punctuation("(")) {
            cursor_.next();
            auto inner = binary(precedence::any);
            if (!inner) return inner;
            if (auto close = cursor_.expect_punctuation(")", "to close the parenthesis"); !close) return close.error();
            return inner;
        }
        if (token.kind == Token::Kind::identifier) {
            if (names_ == LeftoverNames::are_zero) {
                cursor_.next();
                return Value{0, false};
            }
            return error_at(token.where, "'" + token.text + "' is not a number and no #define gives it a value");
        }
        return cursor_.unexpected("a number");
    }

    win16::Result<Value> apply(std::string_view op, Value a, Value b, const Token& where) {
        Value result{0, a.is_long || b.is_long};
        const int64_t x = a.number, y = b.number;
        if ((op == "/" || op == "%") && y == 0) return error_at(where.where, "division by zero");
        if (op == "||") result.number = x || y;
        else if (op == "&&") result.number = x && y;
        else if (op == "|") result.number = x | y;
        else if (op == "^") result.number = x ^ y;
        else if (op == "&") result.number = x & y;
        else if (op == "==") result.number = x == y;
        else if (op == "!=") result.number = x != y;
        else if (op == "<") result.number = x < y;
        else if (op == "<=") result.number = x <= y;
        else if (op == ">") result.number = x > y;
        else if (op == ">=") result.number = x >= y;
        else if (op == "<<") result.number = (y < 0 || y > 62) ? 0 : x << y;
        else if (op == ">>") result.number = (y < 0 || y > 62) ? 0 : x >> y;
        else if (op == "+") result.number = x + y;
        else if (op == "-") result.number = x - y;
        else if (op == "*") result.number = x * y;
        else if (op == "/") result.number = x / y;
        else result.number = x % y;
        // Keep values within 32 bits, as the 16-bit tools' longs were.
        result.number = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(result.number)));
        return result;
    }

    TokenCursor& cursor_;
    LeftoverNames names_;
    int nesting_ = 0;
};

}  // namespace

win16::Result<Value> parse_expression(TokenCursor& cursor, LeftoverNames names, int min_precedence) {
    return ExpressionParser(cursor, names).binary(min_precedence);
}

}  // namespace rc16
