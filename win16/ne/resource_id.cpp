#include "ne/resource_id.h"

#include <algorithm>

namespace win16::ne {

namespace {
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

bool ResourceId::matches(const ResourceId& other) const {
    if (is_number() != other.is_number()) return false;
    return is_number() ? number() == other.number() : equal_ignoring_case(name(), other.name());
}

std::string ResourceId::to_string() const { return is_number() ? std::to_string(number()) : name(); }

}  // namespace win16::ne
