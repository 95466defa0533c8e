#include "group_table.h"

#include <array>

#include "text/profile_text.h"

namespace mkdist {
namespace {

constexpr std::array<GroupKind, 7> kGroups = {{
    {1, "InstallPgm"},
    {2, "ViewerPgm"},
    {3, "Qfm"},
    {4, "PrintDrv"},
    {5, "SampleArt"},
    {6, "ReadMeFile"},
    {7, "HelpFile"},
}};

}  // namespace

std::span<const GroupKind> group_table() { return kGroups; }

std::optional<GroupKind> find_group(std::string_view name) {
    for (const GroupKind& group : kGroups)
        if (win16::text::equal_ascii_nocase(group.name, name)) return group;
    return std::nullopt;
}

}  // namespace mkdist
