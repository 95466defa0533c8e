#include "wrestool_check.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "ne/ne_reader.h"
#include "test_files.h"

namespace rc16_test {

namespace {

struct Listed {
    std::string type, name;  // as wrestool writes them, without quotes
    bool type_is_name = false;
    size_t size = 0;
};

std::vector<Listed> list(const std::filesystem::path& file) {
    auto result = run_command({"wrestool", "-l", file.string()});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    std::vector<Listed> listed;
    const std::regex line(R"(--type=(?:'([^']*)'|(\d+)) --name=(?:'([^']*)'|(\d+)) \[.*size=(\d+)\])");
    std::istringstream in(std::string(result.out.begin(), result.out.end()));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) {
            ADD_FAILURE() << "unexpected wrestool line: " << text;
            continue;
        }
        listed.push_back(Listed{m[1].matched ? m[1].str() : m[2].str(), m[3].matched ? m[3].str() : m[4].str(),
                                m[1].matched, std::stoul(m[5].str())});
    }
    return listed;
}

}  // namespace

bool wrestool_available() { return program_exists("wrestool"); }

void expect_wrestool_agrees(const std::filesystem::path& file) {
    SCOPED_TRACE(file.string());
    auto module = win16::ne::read_ne_module(read_bytes(file));
    ASSERT_TRUE(module) << module.error().message;
    const auto listed = list(file);
    EXPECT_EQ(listed.size(), module->resources.size());
    for (const auto& resource : module->resources) {
        const std::string type = resource.type.to_string(), name = resource.name.to_string();
        SCOPED_TRACE(type + "/" + name);
        // wrestool 0.32 prints the name of a resource whose type is a name
        // with the type's text (both go through one static buffer), so only
        // the type and the size can be matched for those.
        bool found = false;
        for (const auto& line : listed)
            found |= line.type == type && line.type_is_name == !resource.type.is_number() &&
                     (line.type_is_name || line.name == name) && line.size == resource.data.size();
        EXPECT_TRUE(found) << "wrestool does not list it with size " << resource.data.size();
        auto extracted = run_command({"wrestool", "-x", "--raw", "-t", type, "-n", name, file.string()});
        EXPECT_EQ(extracted.exit_status, 0) << extracted.err;
        EXPECT_EQ(extracted.out, resource.data) << "wrestool extracts other bytes";
    }
}

}  // namespace rc16_test
