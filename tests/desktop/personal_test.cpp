// The personalisation stamp in the viewer program and the document
// association in WIN.INI.
#include <windows.h>

#include <cstring>
#include <string>

#include "desktop/personal.h"
#include "engine/setup_fixture.h"

namespace {

using enginetest::sample_bytes;
using enginetest::t_record;

const std::string kUser = "USERUSERUSERUSERUSERUSERUSERUSERUSERUSER";
const std::string kCorp = "CORPCORPCORPCORPCORPCORPCORPCORPCORPCORP";
const size_t kStart = 500000;
const size_t kChunk = 16384;

std::string padded(const std::string& s) { return (s + std::string(40, ' ')).substr(0, 40); }

class Personal : public enginetest::SetupTest {};

TEST_F(Personal, TheFieldsWhereverTheChunksCutThem) {
    const std::string name = "Augusta Ada King Lovelace 1";  // 27 characters
    ASSERT_EQ(name.size(), 27u);
    struct Field {
        size_t at;
        std::string text;
        std::string stamped;  // empty: left as it is
    };
    const struct {
        const char* what;
        size_t size;
        std::vector<Field> fields;
    } cases[] = {
        {"both fields, the organisation right after the user's",
         kStart + 300,
         {{kStart + 100, "(" + kUser + kCorp, "(" + padded(name) + padded(" ")}}},
        {"the parenthesis in the last 40 bytes of the first chunk",
         kStart + kChunk + 500,
         {{kStart + kChunk - 20, "(" + kUser + kCorp, "(" + padded(name) + padded(" ")}}},
        {"the user field ending at the first chunk's end",
         kStart + kChunk + 500,
         {{kStart + kChunk - 41, "(" + kUser + kCorp, "(" + padded(name) + padded(" ")}}},
        {"a second user field stays, every organisation field is stamped",
         kStart + 3 * kChunk,
         {{kStart + 10, "(" + kUser, "(" + padded(name)},
          {kStart + 2 * kChunk + 7, "(" + kUser + kCorp, "(" + kUser + kCorp},
          {kStart + 2 * kChunk + 300, "(" + kCorp, "(" + padded(" ")},
          {kStart + 2 * kChunk + 400, "(" + kCorp, "(" + padded(" ")}}},
        {"fields before the search's start stay",
         kStart + 1000,
         {{kStart - 100, "(" + kUser + kCorp, ""}, {kStart + 500, "(" + kUser + kCorp, "(" + padded(name) + padded(" ")}}},
        {"a field running past the end of the file stays",
         kStart + 60,
         {{kStart + 30, "(" + kUser.substr(0, 29), ""}}},
        {"a file that ends before a field fits after the start",
         kStart + 40,
         {{kStart, "(" + kUser.substr(0, 39), ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string original = sample_bytes(c.size, 5);
        for (auto& ch : original)
            if (ch == '(') ch = '[';  // no stray parentheses
        std::string expected = original;
        for (const auto& f : c.fields) {
            original.replace(f.at, f.text.size(), f.text);
            expected.replace(f.at, f.text.size(), f.stamped.empty() ? f.text : f.stamped);
        }
        machine_.write("C:\\LUMIVEX\\RUZIZEDU.EXE", original);
        INT16 result = -1;
        std::string action;
        in_setup([&] {
            lstrcpy(t_record.szSrcPath, "C:\\DIST\\");
            PERSONAL_DATA personal{};
            lstrcpy(personal.user_name, name.c_str());
            lstrcpy(personal.user_organization, " ");
            result = personalize(&t_record, ".", "RUZIZEDU.EXE", &personal);
            char text[128];
            GetDlgItemText(g_hWndStatus, 102, text, sizeof text);
            action = text;
        });
        std::string stamped = machine_.read("C:\\LUMIVEX\\RUZIZEDU.EXE");
        EXPECT_EQ(stamped.size(), original.size());
        EXPECT_TRUE(stamped == expected);
        for (size_t i = 0; i < stamped.size() && i < expected.size(); ++i)
            if (stamped[i] != expected[i]) {
                ADD_FAILURE() << "first difference at " << i;
                break;
            }
        bool user_stamped = false;
        for (const auto& f : c.fields) user_stamped |= f.stamped.starts_with("(" + padded(name));
        EXPECT_EQ(result, user_stamped ? 1 : 2);
        EXPECT_TRUE(action.starts_with("Personalising Lumivex")) << action;
    }
}

TEST_F(Personal, TheSpinnerAndAFileThatIsNotThere) {
    machine_.write("C:\\WINDOWS\\SYSTEM\\RUZIZEDU.EXE", sample_bytes(kStart + 100, 1));
    std::vector<INT16> results;
    std::vector<std::string> actions;
    in_setup([&] {
        PERSONAL_DATA personal{};
        for (const char* dir : {"WINDOWSSYSDIR", ".\\NOWHERE", "."}) {
            results.push_back(personalize(&t_record, dir, "RUZIZEDU.EXE", &personal));
            char text[128];
            GetDlgItemText(g_hWndStatus, 102, text, sizeof text);
            actions.push_back(text);
        }
    });
    EXPECT_EQ(results, (std::vector<INT16>{2, 0, 0}));
    // One chunk read: the spinner's first step shows "/".
    EXPECT_EQ(actions, (std::vector<std::string>{"Personalising Lumivex /", "Personalising Lumivex",
                                                 "Personalising Lumivex"}));
}

TEST_F(Personal, TheAssociationNamesTheInstalledViewer) {
    std::vector<std::string> values;
    in_setup([&] {
        WriteProfileString("Extensions", "LVD", "C:\\OLD\\VIEWER.EXE ^.LVD");
        AddVK4Association(&t_record);
        char text[256];
        GetProfileString("Extensions", "LVD", "", text, sizeof text);
        values.push_back(text);
        lstrcpy(g_cHome, "D:\\");
        AddVK4Association(&t_record);
        GetProfileString("Extensions", "LVD", "", text, sizeof text);
        values.push_back(text);
    });
    EXPECT_EQ(values, (std::vector<std::string>{"C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD", "D:\\RUZIZEDU.EXE ^.LVD"}));
}

}  // namespace
