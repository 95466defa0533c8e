// The identifier of a resource or of a resource type in an NE module: a
// 16-bit number or a name. Names match without regard to case, as the
// Windows loader matches them; they are stored as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace win16::ne {

// The predefined resource types of Windows 3.x.
namespace resource_type {
inline constexpr uint16_t cursor = 1;
inline constexpr uint16_t bitmap = 2;
inline constexpr uint16_t icon = 3;
inline constexpr uint16_t menu = 4;
inline constexpr uint16_t dialog = 5;
inline constexpr uint16_t string = 6;
inline constexpr uint16_t font_directory = 7;
inline constexpr uint16_t font = 8;
inline constexpr uint16_t accelerators = 9;
inline constexpr uint16_t rcdata = 10;
inline constexpr uint16_t group_cursor = 12;
inline constexpr uint16_t group_icon = 14;
}  // namespace resource_type

class ResourceId {
public:
    ResourceId() : value_(uint16_t{0}) {}
    ResourceId(uint16_t number) : value_(number) {}
    ResourceId(std::string name) : value_(std::move(name)) {}
    ResourceId(const char* name) : value_(std::string(name)) {}

    bool is_number() const { return value_.index() == 0; }
    uint16_t number() const { return std::get<0>(value_); }
    const std::string& name() const { return std::get<1>(value_); }

    // Numbers equal numbers; names equal names without regard to ASCII case.
    bool matches(const ResourceId& other) const;
    // What wrestool and people write: "5" or "KorvoLicense".
    std::string to_string() const;

    friend bool operator==(const ResourceId& a, const ResourceId& b) { return a.value_ == b.value_; }

private:
    std::variant<uint16_t, std::string> value_;
};

bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace win16::ne
