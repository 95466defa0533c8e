// The replace question: its text, the localised dates, both answers.
#include <windows.h>

#include <cstring>
#include <string>

#include "conflict.h"
#include "support/dialog_builder.h"
#include "support/library_builder.h"
#include "support/task_test.h"

namespace {

std::vector<uint8_t> conflict_template() {
    lvtest::DialogBuilder b("Newer File", 220, 100);
    b.font("MS Sans Serif", 8)
        .text(102, "", 5, 5, 210)
        .text(107, "", 5, 30, 100)
        .text(108, "", 110, 30, 100)
        .text(109, "", 5, 45, 100)
        .text(110, "", 110, 45, 100)
        .button(IDOK, "&Yes", 50, 80)
        .button(IDCANCEL, "&No", 120, 80, true);
    return b.bytes();
}

std::map<uint16_t, std::string> german_names() {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* monate[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Juni", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* tage[] = {"So", "Mon", "Die", "Mit", "Don", "Fre", "Sam"};
    std::map<uint16_t, std::string> s;
    for (int i = 0; i < 12; ++i) {
        s[uint16_t(319 + i)] = months[i];
        s[uint16_t(332 + i)] = monate[i];
    }
    for (int i = 0; i < 7; ++i) {
        s[uint16_t(345 + i)] = days[i];
        s[uint16_t(353 + i)] = tage[i];
    }
    s[235] = "3";
    s[236] = "The file %s is newer than the one Setup would put there. ";
    s[237] = "Replace it";
    s[238] = "?";
    return s;
}

class Conflict : public lvtest::TaskTest {
protected:
    Conflict() {
        lvtest::LibraryBuilder lib("DAZEVUV");
        lib.strings(german_names()).dialog(8, conflict_template());
        machine_.write("C:\\TEMP\\DAZEVUV.DLL", lib.bytes());
    }
    void in_setup(std::function<void()> body) {
        run_program([body] {
            g_hInstance = GetCurrentTask();
            g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
            body();
        });
    }
};

TEST_F(Conflict, TheQuestionShowsBothFilesWithLocalisedDates) {
    std::vector<std::string> seen;
    driver_.idle = [&](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* w = s.input_window();
        if (!w || !w->control(107)) return false;
        for (int id : {102, 107, 108, 109, 110}) seen.push_back(w->control(id)->text);
        return in.click(w->control(seen.size() <= 5 ? IDOK : IDCANCEL)->hwnd);
    };
    std::vector<INT16> answers;
    in_setup([&] {
        // 1995-03-05 08:07:06 UTC (a Sunday) and 1996-06-15 23:59:58 (a Saturday).
        answers.push_back(forceFileUpdate(nullptr, "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL", 51424, 794390826, 1048576, 834883198));
        answers.push_back(forceFileUpdate(nullptr, "C:\\X", 1, 794390826, 2, 794390826));
    });
    EXPECT_EQ(answers, (std::vector<INT16>{IDYES, IDNO}));
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], "The file C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL is newer than the one Setup would put there. Replace it?");
    EXPECT_EQ(seen[1], "Sam Jun 15 23:59:58 1996\n");  // "Juni" is cut to three characters
    EXPECT_EQ(seen[2], "So");                           // a shorter name ends the text
    EXPECT_EQ(seen[3], "1048576");
    EXPECT_EQ(seen[4], "51424");
}

TEST_F(Conflict, ADialogThatCannotBeMadeKeepsTheNewerFile) {
    INT16 answer = 0;
    driver_.idle = [](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* w = s.input_window();
        return w && w->is_message_box && in.press_key(VK_RETURN);
    };
    run_program([&] {
        g_hLibrary = LoadLibrary("NOTHERE.DLL");  // no library: no template
        answer = forceFileUpdate(nullptr, "C:\\X", 1, 0, 2, 0);
    });
    EXPECT_EQ(answer, IDNO);
}

TEST_F(Conflict, AWordTheLibraryLacksKeepsTheEnglishName) {
    // The English names are all there; some of the words shown in their place
    // are not.
    std::map<uint16_t, std::string> names = german_names();
    names.erase(332 + 0);  // Jan
    names.erase(353 + 3);  // Wed
    lvtest::LibraryBuilder lib("PARTIAL");
    lib.strings(names);
    machine_.write("C:\\TEMP\\PARTIAL.DLL", lib.bytes());
    const struct {
        const char* date;
        const char* shown;
    } cases[] = {
        {"Wed Jan 15 10:00:00 1997\n", "Wed Jan 15 10:00:00 1997\n"},  // neither word
        {"Wed Oct 15 10:00:00 1997\n", "Wed Okt 15 10:00:00 1997\n"},  // the day's word
        {"Sat Jan 15 10:00:00 1997\n", "Sam Jan 15 10:00:00 1997\n"},  // the month's word
    };
    std::vector<std::string> seen;
    run_program([&] {
        g_hLibrary = LoadLibrary("C:\\TEMP\\PARTIAL.DLL");
        for (const auto& c : cases) {
            char text[32];
            lstrcpy(text, c.date);
            translatedate(0, text);
            seen.push_back(text);
        }
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].shown) << cases[i].date;
}

TEST(TranslateDate, NamesTheLibraryLacksStayInEnglish) {
    char text[32] = "Wed Xyz 15 10:00:00 1997\n";
    lvtest::TempMachine m;
    win16::Session s(m.machine());
    win16::SessionBinding b(s);
    g_hLibrary = 0;
    translatedate(0, text);
    EXPECT_STREQ(text, "Wed Xyz 15 10:00:00 1997\n");
}

}  // namespace
