// The personal data dialog: the name is required, the organisation becomes
// a blank when left empty, both fields take 27 characters, and every way out
// but OK leaves the record empty.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/perdata.h"
#include "engine/setup_fixture.h"
#include "res/resource_ids.h"

namespace {

using enginetest::t_record;
using Step = std::function<bool(const win16::WindowView&, win16::UserInput&)>;

class PersonalData : public enginetest::SetupTest {
protected:
    // Plays `steps` on the personal data dialog, one each time it waits;
    // message boxes and anything else go to the fixture's user.
    void play(std::vector<Step> steps) {
        steps_ = std::move(steps);
        auto fallback = driver_.idle;
        driver_.idle = [this, fallback](const win16::Snapshot& s, win16::UserInput& in) {
            const win16::WindowView* w = s.input_window();
            if (w && w->dialog_key == "DAZEVUV.5" && next_ < steps_.size()) {
                seen_.push_back(s);
                return steps_[next_++](*w, in);
            }
            return fallback(s, in);
        };
    }

    // Runs the dialog with the record filled with leftovers first.
    BOOL run_dialog(PERSONAL_DATA& out) {
        BOOL result = -1;
        in_setup(
            [&] {
                std::memset(&out, 'z', sizeof out);
                result = doPERinstall(&t_record, &out);
            },
            false);
        return result;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<win16::Snapshot> seen_;
};

Step click(int id) {
    return [id](const win16::WindowView& w, win16::UserInput& in) { return in.click(w.control(id)->hwnd); };
}
Step type(int id, std::string text) {
    return [id, text](const win16::WindowView& w, win16::UserInput& in) { return in.type_text(w.control(id)->hwnd, text); };
}

TEST_F(PersonalData, AnEmptyNameIsRefusedAndTheNameTakesTwentySevenCharacters) {
    const std::string name28 = "Augusta Ada King Lovelace 12";  // one more than fits
    play({click(IDOK), type(IDC_PERSONAL_NAME, name28), click(IDOK)});
    PERSONAL_DATA personal;
    EXPECT_EQ(run_dialog(personal), TRUE);
    EXPECT_EQ(std::string(personal.user_name), name28.substr(0, 27));
    EXPECT_EQ(std::string(personal.user_organization), " ");

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "You have not typed your name. Please type it in the Name box; the organisation may stay empty.");
    // Back from the box, the dialog is still there with the focus in the name.
    ASSERT_EQ(seen_.size(), 3u);
    const win16::WindowView* again = seen_[1].input_window();
    EXPECT_EQ(seen_[1].focus, again->control(8)->hwnd);
    // It opens empty, with its explanation.
    const auto shown = log_.of(win16::EventKind::dialog_shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0]->window->control(8)->text, "");
    EXPECT_EQ(shown[0]->window->control(13)->text, "");
    EXPECT_TRUE(shown[0]->window->control(6)->text.starts_with("Please type your name")) << shown[0]->window->control(6)->text;
}

TEST_F(PersonalData, CancelEscapeAndCloseLeaveTheRecordEmpty) {
    const std::vector<Step> ways = {
        click(IDCANCEL),
        [](const win16::WindowView&, win16::UserInput& in) { return in.press_key(VK_ESCAPE); },
        [](const win16::WindowView& w, win16::UserInput& in) { return in.close(w.hwnd); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        next_ = 0;
        play({type(IDC_PERSONAL_NAME, "Ada"), type(IDC_PERSONAL_ORGANIZATION, "Engines"), ways[i]});
        PERSONAL_DATA personal;
        EXPECT_EQ(run_dialog(personal), FALSE) << i;
        EXPECT_EQ(std::string(personal.user_name, sizeof personal.user_name), std::string(28, '\0')) << i;
        EXPECT_EQ(std::string(personal.user_organization, 28), std::string(28, '\0')) << i;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PersonalData, ADialogThatCannotBeMadeCountsAsCancelled) {
    BOOL result = -1;
    in_setup(
        [&] {
            g_hLibrary = g_hInstance;  // a module without template 5
            PERSONAL_DATA personal;
            result = doPERinstall(&t_record, &personal);
        },
        false);
    EXPECT_EQ(result, FALSE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The language library has no dialog 5.");
}

TEST_F(PersonalData, Screenshot) {
    lvtest::TempDir shot_dir;  // of its own: other runs of the suite may be at work
    const std::string path = (shot_dir.path() / "personal_data.png").string();
    std::filesystem::remove(path);
    play({type(IDC_PERSONAL_NAME, "Ada Lovelace"), type(IDC_PERSONAL_ORGANIZATION, "Analytical Engines"),
          [&](const win16::WindowView& w, win16::UserInput& in) {
              EXPECT_TRUE(session_->write_screenshot(path, w.hwnd));
              return in.click(w.control(IDOK)->hwnd);
          }});
    PERSONAL_DATA personal;
    EXPECT_EQ(run_dialog(personal), TRUE);
    EXPECT_EQ(std::string(personal.user_organization), "Analytical Engines");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::cout << "The personal data dialog: " << path << std::endl;
    RecordProperty("screenshot", path);
}

}  // namespace
