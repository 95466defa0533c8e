#include "compiler.h"

#include <map>

#include "ne/bitmap_resource.h"
#include "ne/dialog_template.h"
#include "ne/icon_resources.h"
#include "ne/ne_reader.h"
#include "ne/ne_writer.h"
#include "ne/string_table.h"
#include "parser.h"
#include "preprocessor.h"

namespace rc16 {

namespace {

namespace ne = win16::ne;
using win16::Result;

class ModuleBuilder {
public:
    ModuleBuilder(SourceFiles& files, const ModuleIdentity& identity) : files_(files) {
        module_.module_name = identity.module_name;
        module_.description = identity.description;
        module_.flags = ne::format::flag_windows_api | (identity.library ? ne::format::flag_library : 0);
    }

    Result<void> add(const Statement& statement) {
        return std::visit([this](const auto& s) { return add_statement(s); }, statement);
    }

    Result<ne::NeModule> finish();

private:
    Result<void> add_statement(const StringTableStatement& table);
    Result<void> add_statement(const DialogStatement& dialog);
    Result<void> add_statement(const FileResourceStatement& file);
    Result<void> add_statement(const InlineResourceStatement& data);
    Result<void> add_resource(ne::ResourceId type, ne::ResourceId name, uint16_t flags, std::vector<uint8_t> data,
                              const SourceLocation& where);

    SourceFiles& files_;
    ne::NeModule module_;
    std::vector<SourceLocation> defined_at_;  // parallel to module_.resources
    std::map<uint16_t, StringEntry> strings_;
    std::map<uint16_t, uint16_t> block_flags_;
    uint16_t next_icon_image_ = 1;
};

Result<void> ModuleBuilder::add_resource(ne::ResourceId type, ne::ResourceId name, uint16_t flags,
                                         std::vector<uint8_t> data, const SourceLocation& where) {
    for (size_t i = 0; i < module_.resources.size(); ++i) {
        const auto& existing = module_.resources[i];
        if (existing.type.matches(type) && existing.name.matches(name))
            return error_at(where, "resource " + name.to_string() + " of type " + type.to_string() +
                                       " is already defined at " + defined_at_[i].to_string());
    }
    module_.resources.push_back(ne::Resource{std::move(type), std::move(name), flags, std::move(data)});
    defined_at_.push_back(where);
    return {};
}

Result<void> ModuleBuilder::add_statement(const StringTableStatement& table) {
    for (const auto& entry : table.strings) {
        auto [existing, inserted] = strings_.emplace(entry.id, entry);
        if (!inserted)
            return error_at(entry.where, "string " + std::to_string(entry.id) + " is already defined at " +
                                             existing->second.where.to_string());
        if (entry.text.size() > ne::max_string_resource_length)
            return error_at(entry.where, "string " + std::to_string(entry.id) + " has " +
                                             std::to_string(entry.text.size()) +
                                             " characters; a string resource holds at most 255");
        block_flags_.emplace(ne::string_block_id(entry.id), table.flags);
    }
    return {};
}

Result<void> ModuleBuilder::add_statement(const DialogStatement& dialog) {
    auto encoded = ne::encode_dialog_template(dialog.dialog);
    if (!encoded) return error_at(dialog.where, encoded.error().message);
    return add_resource(ne::resource_type::dialog, dialog.name, dialog.flags, std::move(*encoded), dialog.where);
}

Result<void> ModuleBuilder::add_statement(const FileResourceStatement& file) {
    auto bytes = files_.load_data_file(file.file_name, file.where);
    if (!bytes) return bytes.error();
    const std::string about = "\"" + file.file_name + "\": ";
    switch (file.kind) {
    case FileResourceStatement::Kind::bitmap: {
        auto dib = ne::dib_from_bmp_file(*bytes);
        if (!dib) return error_at(file.where, about + dib.error().message);
        return add_resource(ne::resource_type::bitmap, file.name, file.flags, std::move(*dib), file.where);
    }
    case FileResourceStatement::Kind::icon: {
        auto images = ne::parse_icon_file(*bytes);
        if (!images) return error_at(file.where, about + images.error().message);
        std::vector<uint16_t> numbers;
        for (auto& image : *images) {
            numbers.push_back(next_icon_image_);
            if (auto r = add_resource(ne::resource_type::icon, next_icon_image_++, file.flags, image.data, file.where); !r)
                return r;
        }
        return add_resource(ne::resource_type::group_icon, file.name, file.flags,
                            ne::encode_group_icon(*images, numbers), file.where);
    }
    case FileResourceStatement::Kind::user: break;
    }
    return add_resource(file.type, file.name, file.flags, std::move(*bytes), file.where);
}

Result<void> ModuleBuilder::add_statement(const InlineResourceStatement& data) {
    return add_resource(data.type, data.name, data.flags, data.data, data.where);
}

Result<ne::NeModule> ModuleBuilder::finish() {
    std::map<uint16_t, std::string> texts;
    for (const auto& [id, entry] : strings_) texts.emplace(id, entry.text);
    auto blocks = ne::encode_string_blocks(texts);
    if (!blocks) return blocks.error();
    for (auto& [block_id, bytes] : *blocks)
        module_.resources.push_back(ne::Resource{ne::resource_type::string, block_id, block_flags_[block_id], std::move(bytes)});
    return std::move(module_);
}

}  // namespace

Result<ne::NeModule> build_module(const Script& script, SourceFiles& files, const ModuleIdentity& identity) {
    ModuleBuilder builder(files, identity);
    for (const auto& statement : script.statements)
        if (auto r = builder.add(statement); !r) return r.error();
    return builder.finish();
}

std::filesystem::path own_include_dir() { return RC16_OWN_INCLUDE_DIR; }

Result<CompileResult> compile_resource_script(const CompileRequest& request) {
    if (request.identity.module_name.empty()) return win16::make_error("the module needs a name (--module NAME)");
    MacroTable macros;
    for (const auto& definition : request.defines)
        if (auto r = define_from_command_line(macros, definition); !r) return r.error();
    SourceFiles files(request.include_dirs, request.system_include_dirs);
    auto tokens = preprocess(request.script, files, std::move(macros));
    if (!tokens) return tokens.error();
    auto script = parse_script(*tokens);
    if (!script) return script.error();
    auto module = build_module(*script, files, request.identity);
    if (!module) return module.error();
    auto bytes = ne::write_ne_module(*module);
    if (!bytes) return win16::make_error(request.script.string() + ": " + bytes.error().message);
    // Read back what was written: the module as a loader sees it (resource
    // data padded to the alignment), and a check of the writer by the reader.
    auto written = ne::read_ne_module(*bytes);
    if (!written) return win16::make_error("rc16 wrote a module it cannot read back: " + written.error().message);
    return CompileResult{std::move(*written), std::move(*bytes), files.files_read()};
}

}  // namespace rc16
