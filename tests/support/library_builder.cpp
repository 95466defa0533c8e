#include "support/library_builder.h"

#include <stdexcept>

#include "ne/ne_writer.h"
#include "ne/string_table.h"

namespace lvtest {

LibraryBuilder::LibraryBuilder(const std::string& module_name, bool library) {
    module_.module_name = module_name;
    module_.description = module_name + ", made by a test";
    if (library) module_.flags |= win16::ne::format::flag_library;
}

LibraryBuilder& LibraryBuilder::string(uint16_t id, const std::string& text) {
    strings_[id] = text;
    return *this;
}

LibraryBuilder& LibraryBuilder::strings(const std::map<uint16_t, std::string>& texts) {
    for (const auto& [id, text] : texts) strings_[id] = text;
    return *this;
}

LibraryBuilder& LibraryBuilder::dialog(uint16_t id, const std::vector<uint8_t>& template_bytes) {
    return resource(win16::ne::ResourceId(win16::ne::resource_type::dialog), win16::ne::ResourceId(id), template_bytes);
}

LibraryBuilder& LibraryBuilder::resource(const win16::ne::ResourceId& type, const win16::ne::ResourceId& name,
                                         const std::vector<uint8_t>& data) {
    module_.resources.push_back({type, name, win16::ne::format::resource_default_flags, data});
    return *this;
}

std::string LibraryBuilder::bytes() const {
    win16::ne::NeModule m = module_;
    auto blocks = win16::ne::encode_string_blocks(strings_);
    if (!blocks) throw std::runtime_error(blocks.error().message);
    for (auto& [id, data] : blocks.value())
        m.resources.push_back({win16::ne::ResourceId(win16::ne::resource_type::string), win16::ne::ResourceId(id),
                               win16::ne::format::resource_default_flags, data});
    auto file = win16::ne::write_ne_module(m);
    if (!file) throw std::runtime_error(file.error().message);
    return std::string(file.value().begin(), file.value().end());
}

}  // namespace lvtest
