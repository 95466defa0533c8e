#include "ne/ne_writer.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "ne/byte_writer.h"

namespace win16::ne {

namespace {

namespace f = format;

// push cs; pop ds; mov dx, 000Eh; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
// followed by the text it prints: what MS-DOS users see when they start a
// Windows program without Windows.
constexpr uint8_t dos_stub_code[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD,
                                     0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
constexpr std::string_view dos_stub_message = "This program requires Microsoft Windows.\r\n$";
constexpr size_t ne_header_offset = 0x80;
// Segments start on 16-byte sectors, as the Windows linkers place them.
constexpr uint16_t segment_shift = 4;

void write_dos_stub(ByteWriter& out) {
    const size_t image_size = f::mz_header_size + sizeof dos_stub_code + dos_stub_message.size();
    out.u16(f::mz_signature);
    out.u16(static_cast<uint16_t>(image_size % 512));
    out.u16(static_cast<uint16_t>((image_size + 511) / 512));
    out.u16(0);                                          // relocations
    out.u16(static_cast<uint16_t>(f::mz_header_size / 16));  // header paragraphs
    out.u16(0x0010);                                     // minimum extra paragraphs, room for the stack
    out.u16(0xFFFF);                                     // maximum extra paragraphs
    out.u16(0);                                          // SS
    out.u16(0x00B8);                                     // SP
    out.u16(0);                                          // checksum
    out.u16(0);                                          // IP
    out.u16(0);                                          // CS
    out.u16(static_cast<uint16_t>(f::mz_header_size));   // relocation table: marks a new executable
    out.zeros(f::mz_new_header - out.size());
    out.u32(static_cast<uint32_t>(ne_header_offset));
    out.append(dos_stub_code);
    out.append(dos_stub_message);
    out.zeros(ne_header_offset - out.size());
}

// Names are stored behind a length byte.
Result<void> check_name(std::string_view name, std::string_view what) {
    if (name.size() > 255)
        return make_error(std::string(what) + " \"" + std::string(name.substr(0, 40)) + "...\" is longer than 255 characters");
    return {};
}

void write_pascal(ByteWriter& out, std::string_view text) {
    out.u8(static_cast<uint8_t>(text.size()));
    out.append(text);
}

// An empty first name (a module without description) ends the table at once.
void write_name_table(ByteWriter& out, std::string_view first, const std::vector<ExportedName>& names) {
    if (first.empty()) {
        out.u8(0);
        return;
    }
    write_pascal(out, first);
    out.u16(0);
    for (const auto& name : names) {
        write_pascal(out, name.name);
        out.u16(name.ordinal);
    }
    out.u8(0);
}

// The entry table as bundles of consecutive ordinals of one kind and segment.
Result<std::vector<uint8_t>> build_entry_table(const NeModule& module, uint16_t& moveable_count) {
    std::vector<Entry> entries = module.entries;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.ordinal < b.ordinal; });
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.ordinal == 0) return make_error("entry ordinals start at 1");
        if (i > 0 && entries[i - 1].ordinal == entry.ordinal)
            return make_error("two entries have the ordinal " + std::to_string(entry.ordinal));
        if (entry.kind != Entry::Kind::constant && (entry.segment == 0 || entry.segment > module.segments.size()))
            return make_error("entry " + std::to_string(entry.ordinal) + " lies in segment " +
                              std::to_string(entry.segment) + ", which the module does not have");
    }
    auto bundle_kind = [](const Entry& entry) -> uint8_t {
        switch (entry.kind) {
        case Entry::Kind::moveable: return f::bundle_moveable;
        case Entry::Kind::constant: return f::bundle_constant;
        case Entry::Kind::fixed: break;
        }
        return entry.segment;
    };

    ByteWriter out;
    moveable_count = 0;
    uint16_t next_ordinal = 1;
    size_t i = 0;
    while (i < entries.size()) {
        for (uint32_t gap = entries[i].ordinal - next_ordinal; gap > 0;) {
            uint8_t count = static_cast<uint8_t>(std::min<uint32_t>(gap, 255));
            out.u8(count);
            out.u8(f::bundle_unused);
            gap -= count;
        }
        const uint8_t kind = bundle_kind(entries[i]);
        size_t end = i + 1;
        while (end < entries.size() && end - i < 255 && entries[end].ordinal == entries[end - 1].ordinal + 1 &&
               bundle_kind(entries[end]) == kind)
            ++end;
        out.u8(static_cast<uint8_t>(end - i));
        out.u8(kind);
        for (size_t k = i; k < end; ++k) {
            out.u8(entries[k].flags);
            if (kind == f::bundle_moveable) {
                out.u16(f::int_3f);
                out.u8(entries[k].segment);
                ++moveable_count;
            }
            out.u16(entries[k].offset);
        }
        next_ordinal = static_cast<uint16_t>(entries[end - 1].ordinal + 1);
        i = end;
    }
    out.u8(0);
    return std::move(out).take();
}

// Resource types in the order they first appear, each with its resources.
struct TypeGroup {
    const ResourceId* type;
    std::vector<const Resource*> resources;
};

std::vector<TypeGroup> group_by_type(const std::vector<Resource>& resources) {
    std::vector<TypeGroup> groups;
    for (const auto& resource : resources) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const TypeGroup& g) { return *g.type == resource.type; });
        if (group == groups.end()) {
            groups.push_back({&resource.type, {}});
            group = groups.end() - 1;
        }
        group->resources.push_back(&resource);
    }
    return groups;
}

// Resources are aligned as finely as the file's size allows: in a file
// below 64 KB each starts anywhere and keeps its exact size, which is what
// SizeofResource reports and what wrestool extracts.
class ModuleWriter {
public:
    ModuleWriter(const NeModule& module, uint16_t resource_shift)
        : module_(module), shift_(resource_shift), segment_shift_(std::max(segment_shift, resource_shift)) {}

    // Fails with `too_large` set when the file needs a coarser alignment.
    Result<std::vector<uint8_t>> write(bool& too_large);

private:
    size_t table_offset(size_t field) { return ne_header_offset + field; }
    Result<void> patch_table(size_t field) {
        size_t relative = out_.size() - ne_header_offset;
        if (relative > 0xFFFF) return make_error("the tables of the NE header exceed 64 KB");
        out_.patch_u16(table_offset(field), static_cast<uint16_t>(relative));
        return {};
    }

    Result<void> write_resource_table(std::vector<size_t>& offset_fields);

    const NeModule& module_;
    uint16_t shift_;  // of the resource table
    uint16_t segment_shift_;
    ByteWriter out_;
};

Result<void> ModuleWriter::write_resource_table(std::vector<size_t>& offset_fields) {
    const size_t table_start = out_.size();
    out_.u16(shift_);
    const auto groups = group_by_type(module_.resources);

    // Names are written after the type records; remember where each name's
    // reference goes and fill it in once the names' offsets are known.
    std::vector<std::pair<size_t, const std::string*>> name_references;
    auto write_id = [&](const ResourceId& id) {
        if (id.is_number()) {
            out_.u16(static_cast<uint16_t>(id.number() | f::id_is_number));
        } else {
            name_references.emplace_back(out_.size(), &id.name());
            out_.u16(0);
        }
    };
    for (const auto& group : groups) {
        if (group.type->is_number() && group.type->number() >= f::id_is_number)
            return make_error("resource type number " + group.type->to_string() + " is above 32767");
        write_id(*group.type);
        out_.u16(static_cast<uint16_t>(group.resources.size()));
        out_.u32(0);
        for (const Resource* resource : group.resources) {
            if (resource->name.is_number() && resource->name.number() >= f::id_is_number)
                return make_error("resource number " + resource->name.to_string() + " is above 32767");
            offset_fields.push_back(out_.size());
            out_.u16(0);  // offset, filled in when the data is written
            out_.u16(0);  // length
            out_.u16(resource->flags);
            write_id(resource->name);
            out_.u32(0);  // handle and usage, the loader's
        }
    }
    out_.u16(0);
    std::map<std::string, uint16_t> written_names;
    for (const auto& [field, name] : name_references) {
        if (auto check = check_name(*name, "resource name"); !check) return check;
        if (name->empty()) return make_error("a resource name or type name is empty");
        auto found = written_names.find(*name);
        if (found == written_names.end()) {
            size_t relative = out_.size() - table_start;
            if (relative > 0xFFFF) return make_error("the resource names exceed 64 KB");
            found = written_names.emplace(*name, static_cast<uint16_t>(relative)).first;
            write_pascal(out_, *name);
        }
        out_.patch_u16(field, found->second);
    }
    out_.u8(0);
    return {};
}

Result<std::vector<uint8_t>> ModuleWriter::write(bool& too_large) {
    too_large = false;
    if (module_.module_name.empty()) return make_error("the module has no name");
    for (auto [text, what] : {std::pair{&module_.module_name, "module name"}, {&module_.description, "description"}})
        if (auto check = check_name(*text, what); !check) return check.error();
    for (const auto* table : {&module_.resident_names, &module_.nonresident_names}) {
        for (const auto& name : *table) {
            if (name.name.empty()) return make_error("an exported name is empty");
            if (auto check = check_name(name.name, "exported name"); !check) return check.error();
        }
    }
    // An empty description would end the non-resident table before them.
    if (module_.description.empty() && !module_.nonresident_names.empty())
        return make_error("non-resident names need a module description in front of them");
    if (module_.segments.size() > 253) return make_error("a module holds at most 253 segments");
    for (const auto& segment : module_.segments)
        if (segment.data.size() > 0x10000) return make_error("a segment holds at most 64 KB");
    uint16_t moveable_count = 0;
    auto entry_table = build_entry_table(module_, moveable_count);
    if (!entry_table) return entry_table.error();

    write_dos_stub(out_);
    out_.u16(f::ne_signature);
    out_.u8(5);  // linker version and revision
    out_.u8(1);
    out_.zeros(f::ne_header_size - 4);
    auto put16 = [&](size_t field, uint16_t value) { out_.patch_u16(table_offset(field), value); };
    put16(f::module_flags, module_.flags);
    put16(f::auto_data_segment, module_.auto_data_segment);
    put16(f::heap_size, module_.heap_size);
    put16(f::stack_size, module_.stack_size);
    put16(f::segment_count, static_cast<uint16_t>(module_.segments.size()));
    put16(f::module_reference_count, static_cast<uint16_t>(module_.imported_modules.size()));
    put16(f::movable_entry_count, moveable_count);
    put16(f::segment_alignment_shift, segment_shift_);
    put16(f::expected_windows_version, module_.expected_windows_version);
    out_.patch_u8(table_offset(f::target_os), module_.target_os);

    if (auto r = patch_table(f::segment_table); !r) return r.error();
    std::vector<size_t> segment_fields;
    for (const auto& segment : module_.segments) {
        segment_fields.push_back(out_.size());
        out_.u16(0);  // sector, filled in with the data
        out_.u16(static_cast<uint16_t>(segment.data.size()));  // 64 KB is written as 0
        out_.u16(static_cast<uint16_t>(segment.flags & ~f::segment_relocations));
        out_.u16(segment.minimum_allocation);
    }

    if (auto r = patch_table(f::resource_table); !r) return r.error();
    std::vector<size_t> resource_fields;
    if (!module_.resources.empty())
        if (auto r = write_resource_table(resource_fields); !r) return r.error();

    if (auto r = patch_table(f::resident_table); !r) return r.error();
    write_name_table(out_, module_.module_name, module_.resident_names);

    if (auto r = patch_table(f::module_reference_table); !r) return r.error();
    // Offsets into the imported-names table, whose first byte is an empty
    // name so that no module reference is 0.
    uint16_t imported_offset = 1;
    for (const auto& name : module_.imported_modules) {
        if (auto check = check_name(name, "imported module name"); !check) return check.error();
        out_.u16(imported_offset);
        imported_offset = static_cast<uint16_t>(imported_offset + 1 + name.size());
    }
    if (auto r = patch_table(f::imported_names_table); !r) return r.error();
    out_.u8(0);
    for (const auto& name : module_.imported_modules) write_pascal(out_, name);

    if (auto r = patch_table(f::entry_table); !r) return r.error();
    put16(f::entry_table_size, static_cast<uint16_t>(entry_table->size()));
    out_.append(*entry_table);

    const size_t nonresident_start = out_.size();
    out_.patch_u32(table_offset(f::nonresident_table), static_cast<uint32_t>(nonresident_start));
    write_name_table(out_, module_.description, module_.nonresident_names);
    if (out_.size() - nonresident_start > 0xFFFF) return make_error("the non-resident names exceed 64 KB");
    put16(f::nonresident_table_size, static_cast<uint16_t>(out_.size() - nonresident_start));

    const size_t unit = size_t{1} << shift_;
    auto needs_coarser_alignment = [&] {
        too_large = true;
        return make_error("the file is too large for an alignment of " + std::to_string(unit) + " bytes");
    };
    for (size_t i = 0; i < module_.segments.size(); ++i) {
        const auto& data = module_.segments[i].data;
        if (data.empty()) continue;  // sector 0: no data in the file
        out_.align(size_t{1} << segment_shift_);
        if ((out_.size() >> segment_shift_) > 0xFFFF) return needs_coarser_alignment();
        out_.patch_u16(segment_fields[i], static_cast<uint16_t>(out_.size() >> segment_shift_));
        out_.append(data);
    }
    // The offset fields were made in the order of group_by_type; walk the
    // resources in that order again.
    size_t field = 0;
    for (const auto& group : group_by_type(module_.resources)) {
        for (const Resource* resource : group.resources) {
            out_.align(unit);
            const size_t units = (resource->data.size() + unit - 1) / unit;
            if ((out_.size() >> shift_) > 0xFFFF || units > 0xFFFF) return needs_coarser_alignment();
            out_.patch_u16(resource_fields[field], static_cast<uint16_t>(out_.size() >> shift_));
            out_.patch_u16(resource_fields[field] + 2, static_cast<uint16_t>(units));
            ++field;
            out_.append(resource->data);
            out_.zeros(units * unit - resource->data.size());
        }
    }
    return std::move(out_).take();
}

}  // namespace

Result<std::vector<uint8_t>> write_ne_module(const NeModule& module) {
    for (uint16_t shift = 0; shift <= 15; ++shift) {
        bool too_large = false;
        auto written = ModuleWriter(module, shift).write(too_large);
        if (written || !too_large) return written;
    }
    return make_error("the module is too large for the NE format");
}

}  // namespace win16::ne
