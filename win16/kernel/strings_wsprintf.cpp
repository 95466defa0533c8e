// wsprintf: the formatting language of Windows' USER, which is C's printf
// without floating point. A conversion is
//     %[-][#][0][width][.precision][l]type
// with type one of c, d, i, u, x, X, s; "%%" writes a percent sign, and any
// other type character is written as itself, without taking an argument.
// Without l, c, d, i, u, x and X take a 16-bit value (the low byte for c);
// with l, d, i, u, x and X take a 32-bit one.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <string_view>

namespace {

// Windows writes at most this many bytes, the terminator included.
constexpr size_t kOutputLimit = 1024;

class BoundedOutput {
public:
    explicit BoundedOutput(char* buffer) : buffer_(buffer) {}

    void put(char c) {
        if (length_ < kOutputLimit - 1) buffer_[length_++] = c;
    }
    void repeat(char c, size_t count) {
        for (; count > 0 && length_ < kOutputLimit - 1; --count) buffer_[length_++] = c;
    }
    void append(std::string_view text) {
        for (char c : text) put(c);
    }
    size_t terminate() {
        buffer_[length_] = '\0';
        return length_;
    }

private:
    char* buffer_;
    size_t length_ = 0;
};

struct Conversion {
    bool left_align = false;
    bool hex_prefix = false;  // the '#' flag
    bool zero_pad = false;
    bool is_long = false;
    size_t width = 0;
    bool has_precision = false;
    size_t precision = 0;
    char type = '\0';
};

// No field can be wider than the output, so widths and precisions saturate
// there rather than overflow.
size_t parse_count(const char*& p) {
    size_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<size_t>(*p - '0');
        if (value > kOutputLimit) value = kOutputLimit;
    }
    return value;
}

// p points just past the '%'; returns the position after the type character
// (or at the terminator when the format ends inside the conversion).
const char* parse_conversion(const char* p, Conversion& conv) {
    for (;; ++p) {
        if (*p == '-') conv.left_align = true;
        else if (*p == '#') conv.hex_prefix = true;
        else if (*p == '0') conv.zero_pad = true;
        else break;
    }
    conv.width = parse_count(p);
    if (*p == '.') {
        ++p;
        conv.has_precision = true;
        conv.precision = parse_count(p);
    }
    if (*p == 'l') {
        conv.is_long = true;
        ++p;
    }
    conv.type = *p;
    return *p != '\0' ? p + 1 : p;
}

// Writes prefix (sign or "0x"), leading zeros and body within the field
// width. Zeros fill the width only when asked for and the field is right
// aligned; they go after the prefix, as in "-0042" and "0x00ff".
void emit_field(BoundedOutput& out, const Conversion& conv, bool zero_fill, std::string_view prefix,
                size_t leading_zeros, std::string_view body) {
    const size_t content = prefix.size() + leading_zeros + body.size();
    const size_t padding = conv.width > content ? conv.width - content : 0;
    if (!conv.left_align && !zero_fill) out.repeat(' ', padding);
    out.append(prefix);
    out.repeat('0', leading_zeros + (!conv.left_align && zero_fill ? padding : 0));
    out.append(body);
    if (conv.left_align) out.repeat(' ', padding);
}

// At least one digit is written, even for zero with a precision of 0.
void emit_number(BoundedOutput& out, const Conversion& conv, bool negative, uint32_t magnitude) {
    const bool hex = conv.type == 'x' || conv.type == 'X';
    const char* digit_set = conv.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[11];
    size_t start = sizeof digits;
    do {
        digits[--start] = digit_set[magnitude % (hex ? 16 : 10)];
        magnitude /= hex ? 16 : 10;
    } while (magnitude != 0);
    const std::string_view body(digits + start, sizeof digits - start);

    // Windows documents '#' as prefixing hexadecimal values with 0x or 0X;
    // it does so for zero too.
    std::string_view prefix;
    if (negative) prefix = "-";
    else if (hex && conv.hex_prefix) prefix = conv.type == 'X' ? "0X" : "0x";

    const size_t leading_zeros = conv.precision > body.size() ? conv.precision - body.size() : 0;
    // As in C, a precision overrides the '0' flag.
    emit_field(out, conv, conv.zero_pad && !conv.has_precision, prefix, leading_zeros, body);
}

void emit_signed(BoundedOutput& out, const Conversion& conv, int32_t value) {
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    emit_number(out, conv, value < 0, magnitude);
}

// The precision limits the characters read, so the string need not be
// terminated within it.
void emit_string(BoundedOutput& out, const Conversion& conv, const char* s) {
    if (s == nullptr) s = "(null)";
    size_t length = 0;
    while ((!conv.has_precision || length < conv.precision) && s[length] != '\0') ++length;
    emit_field(out, conv, false, {}, 0, std::string_view(s, length));
}

void format(BoundedOutput& out, const char* format, va_list args) {
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        Conversion conv;
        p = parse_conversion(p + 1, conv);
        switch (conv.type) {
        case 'd':
        case 'i':
            emit_signed(out, conv, conv.is_long ? static_cast<int32_t>(va_arg(args, int))
                                                : static_cast<int16_t>(va_arg(args, int)));
            break;
        case 'u':
        case 'x':
        case 'X':
            emit_number(out, conv, false,
                        conv.is_long ? static_cast<uint32_t>(va_arg(args, unsigned))
                                     : static_cast<uint16_t>(va_arg(args, int)));
            break;
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int) & 0xFF);
            emit_field(out, conv, false, {}, 0, std::string_view(&c, 1));
            break;
        }
        case 's':
            emit_string(out, conv, va_arg(args, const char*));
            break;
        case '\0':
            break;
        default:
            out.put(conv.type);  // "%%" and unknown types alike
            break;
        }
    }
}

}  // namespace

extern "C" INT16 wsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, ...) {
    if (lpszOutput == nullptr) return 0;
    BoundedOutput out(lpszOutput);
    if (lpszFormat != nullptr) {
        va_list args;
        va_start(args, lpszFormat);
        format(out, lpszFormat, args);
        va_end(args);
    }
    return static_cast<INT16>(out.terminate());
}
