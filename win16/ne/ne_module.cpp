#include "ne/ne_module.h"

namespace win16::ne {

const Resource* NeModule::find_resource(const ResourceId& type, const ResourceId& name) const {
    for (const auto& resource : resources)
        if (resource.type.matches(type) && resource.name.matches(name)) return &resource;
    return nullptr;
}

std::vector<const Resource*> NeModule::resources_of_type(const ResourceId& type) const {
    std::vector<const Resource*> found;
    for (const auto& resource : resources)
        if (resource.type.matches(type)) found.push_back(&resource);
    return found;
}

std::optional<uint16_t> NeModule::ordinal_of(std::string_view name) const {
    for (const auto* table : {&resident_names, &nonresident_names})
        for (const auto& exported : *table)
            if (equal_ignoring_case(exported.name, name)) return exported.ordinal;
    return std::nullopt;
}

const Entry* NeModule::find_entry(uint16_t ordinal) const {
    for (const auto& entry : entries)
        if (entry.ordinal == ordinal) return &entry;
    return nullptr;
}

}  // namespace win16::ne
