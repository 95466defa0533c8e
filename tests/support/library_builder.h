// Builds NE modules with resources (a language library, say) for tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ne/ne_module.h"

namespace lvtest {

class LibraryBuilder {
public:
    explicit LibraryBuilder(const std::string& module_name, bool library = true);
    LibraryBuilder& string(uint16_t id, const std::string& text);
    LibraryBuilder& strings(const std::map<uint16_t, std::string>& texts);
    LibraryBuilder& dialog(uint16_t id, const std::vector<uint8_t>& template_bytes);
    LibraryBuilder& resource(const win16::ne::ResourceId& type, const win16::ne::ResourceId& name,
                             const std::vector<uint8_t>& data);
    std::string bytes() const;  // the NE file

private:
    win16::ne::NeModule module_;
    std::map<uint16_t, std::string> strings_;
};

}  // namespace lvtest
