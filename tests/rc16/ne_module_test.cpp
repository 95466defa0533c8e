// The NE writer and reader: what one writes the other reads back, and the
// reader refuses every damaged or cut-short file without reading past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ne/ne_format.h"
#include "ne/ne_reader.h"
#include "ne/ne_writer.h"

namespace {

using namespace win16::ne;

NeModule sample_module() {
    NeModule module;
    module.module_name = "SAMPLE";
    module.description = "A sample library";
    module.flags = format::flag_library | format::flag_windows_api;
    module.segments.push_back(Segment{0, 0x40, {0xCB, 0x90, 0x90}});
    module.segments.push_back(Segment{format::segment_data | format::segment_moveable, 0x100, {}});
    module.imported_modules = {"KERNEL", "USER"};
    module.resident_names = {{"WEP", 1}, {"QFMGETVERSION", 3}};
    module.nonresident_names = {{"QFMPROPERLYLOADED", 6}, {"LATE", 300}};
    module.entries = {
        {1, Entry::Kind::fixed, 1, 0x0010, format::entry_exported},
        {2, Entry::Kind::fixed, 1, 0x0020, format::entry_exported},
        {3, Entry::Kind::moveable, 2, 0x0004, format::entry_exported | format::entry_shared_data},
        {6, Entry::Kind::constant, 0, 0x1234, format::entry_exported},
        {300, Entry::Kind::fixed, 1, 0x0002, 0},
    };
    module.resources = {
        {resource_type::dialog, 1, format::resource_default_flags, {1, 2, 3, 4, 5}},
        {resource_type::dialog, "Named", format::resource_moveable, {6, 7}},
        {"LUMILICENSE", "KorvoLicense", format::resource_default_flags, {'a', '<', '<', 'b'}},
        {"LUMILICENSE", 7, format::resource_preload, {}},
        {resource_type::bitmap, "KorvoLicense", format::resource_default_flags, std::vector<uint8_t>(33, 0x5A)},
    };
    return module;
}

std::vector<uint8_t> written(const NeModule& module) {
    auto bytes = write_ne_module(module);
    EXPECT_TRUE(bytes) << bytes.error().message;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

uint16_t get16(const std::vector<uint8_t>& file, size_t at) { return static_cast<uint16_t>(file[at] | file[at + 1] << 8); }
void put16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}
size_t ne_offset(const std::vector<uint8_t>& file) { return get16(file, format::mz_new_header); }
size_t table(const std::vector<uint8_t>& file, size_t field) { return ne_offset(file) + get16(file, ne_offset(file) + field); }

TEST(NeModule, WhatTheWriterWritesTheReaderReadsBack) {
    const NeModule original = sample_module();
    const auto file = written(original);
    auto read = read_ne_module(file);
    ASSERT_TRUE(read) << read.error().message;

    EXPECT_EQ(read->module_name, "SAMPLE");
    EXPECT_EQ(read->description, "A sample library");
    EXPECT_TRUE(read->is_library());
    EXPECT_EQ(read->expected_windows_version, 0x030A);
    EXPECT_EQ(read->target_os, format::os_windows);
    ASSERT_EQ(read->segments.size(), 2u);
    EXPECT_EQ(read->segments[0].data, original.segments[0].data);
    EXPECT_EQ(read->segments[0].minimum_allocation, 0x40);
    EXPECT_TRUE(read->segments[1].data.empty());
    EXPECT_EQ(read->segments[1].flags, original.segments[1].flags);
    EXPECT_EQ(read->imported_modules, original.imported_modules);
    ASSERT_EQ(read->resident_names.size(), 2u);
    EXPECT_EQ(read->resident_names[1].name, "QFMGETVERSION");
    EXPECT_EQ(read->resident_names[1].ordinal, 3);
    ASSERT_EQ(read->nonresident_names.size(), 2u);
    EXPECT_EQ(read->nonresident_names[1].ordinal, 300);

    ASSERT_EQ(read->entries.size(), original.entries.size());
    for (size_t i = 0; i < original.entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(original.entries[i].ordinal));
        EXPECT_EQ(read->entries[i].ordinal, original.entries[i].ordinal);
        EXPECT_EQ(read->entries[i].kind, original.entries[i].kind);
        EXPECT_EQ(read->entries[i].segment, original.entries[i].segment);
        EXPECT_EQ(read->entries[i].offset, original.entries[i].offset);
        EXPECT_EQ(read->entries[i].flags, original.entries[i].flags);
    }

    ASSERT_EQ(read->resources.size(), original.resources.size());
    // Grouped by type in the order the types first appear.
    const std::vector<std::pair<std::string, std::string>> order{
        {"5", "1"}, {"5", "Named"}, {"LUMILICENSE", "KorvoLicense"}, {"LUMILICENSE", "7"}, {"2", "KorvoLicense"}};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(read->resources[i].type.to_string(), order[i].first);
        EXPECT_EQ(read->resources[i].name.to_string(), order[i].second);
    }
    for (const auto& resource : original.resources) {
        const Resource* found = read->find_resource(resource.type, resource.name);
        ASSERT_NE(found, nullptr) << resource.type.to_string() << "/" << resource.name.to_string();
        EXPECT_EQ(found->data, resource.data);  // exact sizes: the module is small
        EXPECT_EQ(found->flags, resource.flags);
    }
    // Names are found without regard to case, numbers only as numbers.
    EXPECT_NE(read->find_resource("lumilicense", "KORVOLICENSE"), nullptr);
    EXPECT_EQ(read->find_resource("LUMILICENSE", "7"), nullptr);
    EXPECT_EQ(read->ordinal_of("qfmproperlyloaded"), 6);
    EXPECT_EQ(read->ordinal_of("MISSING"), std::nullopt);
    ASSERT_NE(read->find_entry(3), nullptr);
    EXPECT_EQ(read->find_entry(4), nullptr);

    const std::string text(file.begin(), file.end());
    EXPECT_NE(text.find("This program requires Microsoft Windows."), std::string::npos);
}

TEST(NeModule, AModuleWithoutResourcesOrNamesReadsBack) {
    NeModule module;
    module.module_name = "EMPTY";
    const auto file = written(module);
    auto read = read_ne_module(file);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->module_name, "EMPTY");
    EXPECT_EQ(read->description, "");
    EXPECT_TRUE(read->resources.empty());
    EXPECT_FALSE(read->is_library());
}

TEST(NeModule, EveryTruncationIsRefused) {
    NeModule empty;
    empty.module_name = "EMPTY";
    for (const NeModule& module : {sample_module(), empty}) {
        const auto file = written(module);
        for (size_t length = 0; length < file.size(); ++length) {
            const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(read_ne_module(cut)) << module.module_name << " cut to " << length << " bytes was accepted";
        }
    }
}

TEST(NeModule, DamagedFieldsAreRefused) {
    const auto original = written(sample_module());
    const size_t ne = ne_offset(original);
    const size_t resources = table(original, format::resource_table);
    const size_t first_type = resources + 2;        // after the shift count
    const size_t first_name = first_type + 8;       // the first resource's record
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
        const char* message_part;
    };
    const std::vector<Damage> damages{
        {"no MZ signature", [](auto& f) { f[0] = 'X'; }, "MS-DOS header"},
        {"NE header beyond the end", [](auto& f) { put16(f, format::mz_new_header, 0xFFF0); }, "NE header"},
        {"no NE signature", [&](auto& f) { f[ne + 1] = 'X'; }, "not an NE module"},
        {"segment table beyond the end", [&](auto& f) { put16(f, ne + format::segment_table, 0xFFF0); }, "segment"},
        {"segment data beyond the end", [&](auto& f) { put16(f, table(f, format::segment_table), 0xFFFF); }, "segment 1 data"},
        {"segment alignment out of range", [&](auto& f) { put16(f, ne + format::segment_alignment_shift, 16); }, "alignment"},
        {"resource alignment out of range", [&](auto& f) { put16(f, resources, 16); }, "alignment shift"},
        {"resource type count runs past the table", [&](auto& f) { put16(f, first_type + 2, 0x7FFF); }, "resource"},
        {"resource type name beyond the end", [&](auto& f) { put16(f, first_type + 8 * 1 + 12 * 2, 0x7FF0); }, "type 2 name"},
        {"resource name beyond the end", [&](auto& f) { put16(f, first_name + 12 + 6, 0x7FF0); }, "name"},
        {"resource data beyond the end", [&](auto& f) { put16(f, first_name, 0xFFFF); }, "data"},
        {"resource length beyond the end", [&](auto& f) { put16(f, first_name + 2, 0xFFFF); }, "data"},
        {"resources sharing bytes",
         [&](auto& f) {
             put16(f, first_name, 0);  // the whole file, then ten bytes of it again
             put16(f, first_name + 2, static_cast<uint16_t>(f.size()));
             put16(f, first_name + 12, 0);
             put16(f, first_name + 14, 10);
         },
         "claim more bytes"},
        {"resident names beyond the end", [&](auto& f) { put16(f, ne + format::resident_table, 0xFFF0); }, "resident-name table"},
        {"module reference beyond the end", [&](auto& f) { put16(f, table(f, format::module_reference_table), 0x7FF0); }, "module reference 1"},
        {"entry table longer than the file", [&](auto& f) { put16(f, ne + format::entry_table_size, 0xFFFF); }, "entry table"},
        {"entry in a segment the module lacks", [&](auto& f) { f[table(f, format::entry_table) + 1] = 9; }, "segment 9"},
        {"non-resident names beyond the end", [&](auto& f) { put16(f, ne + format::nonresident_table + 2, 0x0100); }, "non-resident"},
        {"non-resident table without its end", [&](auto& f) { put16(f, ne + format::nonresident_table_size, 3); }, "non-resident"},
    };
    for (const auto& damage : damages) {
        auto file = original;
        damage.apply(file);
        auto read = read_ne_module(file);
        ASSERT_FALSE(read) << damage.what << " was accepted";
        EXPECT_NE(read.error().message.find(damage.message_part), std::string::npos)
            << damage.what << ": " << read.error().message;
    }
}

TEST(NeModule, LargeModulesGetACoarserResourceAlignment) {
    NeModule module;
    module.module_name = "LARGE";
    module.resources.push_back({resource_type::rcdata, 1, format::resource_default_flags, std::vector<uint8_t>(70000, 1)});
    module.resources.push_back({resource_type::rcdata, 2, format::resource_default_flags, {1, 2, 3}});
    const auto file = written(module);
    EXPECT_GE(get16(file, table(file, format::resource_table)), 1) << "the alignment shift";
    auto read = read_ne_module(file);
    ASSERT_TRUE(read) << read.error().message;
    const auto& small = read->find_resource(resource_type::rcdata, 2)->data;
    // Padded with zeros to the alignment; the loader reports that size.
    ASSERT_GE(small.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(small.begin(), small.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(std::all_of(small.begin() + 3, small.end(), [](uint8_t b) { return b == 0; }));
}

TEST(NeModule, TheWriterRefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::function<void(NeModule&)> change;
    };
    const std::vector<Case> cases{
        {"no module name", [](NeModule& m) { m.module_name.clear(); }},
        {"a name over 255 characters", [](NeModule& m) { m.resident_names.push_back({std::string(256, 'N'), 9}); }},
        {"two entries with one ordinal", [](NeModule& m) { m.entries.push_back({2, Entry::Kind::fixed, 1, 0, 1}); }},
        {"an entry in a missing segment", [](NeModule& m) { m.entries.push_back({7, Entry::Kind::fixed, 3, 0, 1}); }},
        {"a segment over 64 KB", [](NeModule& m) { m.segments[0].data.resize(0x10001); }},
        {"non-resident names without a description", [](NeModule& m) { m.description.clear(); }},
        {"a resource number above 32767", [](NeModule& m) { m.resources[0].name = ResourceId(uint16_t{40000}); }},
    };
    for (const auto& c : cases) {
        NeModule module = sample_module();
        c.change(module);
        EXPECT_FALSE(write_ne_module(module)) << c.what << " was written";
    }
}

}  // namespace
