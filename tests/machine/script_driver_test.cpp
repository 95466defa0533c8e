// The answers file, the script driver that plays the user from it, and the
// recorder that writes one from a run.
#include <windows.h>

#include "machine/answers.h"
#include "machine/script_driver.h"
#include "machine/transcript.h"
#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using machine::AnswersFile;
using machine::ScriptDriver;

AnswersFile answers(const std::string& text) {
    auto a = machine::parse_answers(text, "answers.ini");
    EXPECT_TRUE(a) << (a ? "" : a.error().message);
    return a ? a.value() : AnswersFile{};
}

TEST(Answers, MalformedFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Dialog]\nResult=1\n", "answers.ini:1: a section is [KEY-N]"},
        {"[D-0]\nResult=Maybe\n", "answers.ini:2: Result is"},
        {"[D-0]\nCheck.5=4\n", "answers.ini:2: Check.ID=0, 1 or 2"},
        {"[D-0]\nDisk.AB=1\n", "answers.ini:2: Disk.X=N"},
        {"[D-0]\nPress=OK\n", "answers.ini:2: unknown key 'Press'"},
        {"[D-0]\nthis is no key\n", "answers.ini:2: expected [section]"},
        {"[D-0]\n\x1b]0;owned\x07\xfe\n", "answers.ini:2: expected [section], key=value or ;comment, found "
                                              "'\\x1B]0;owned\\x07\\xFE'"},
        {"[D-0]\nPr\x1b" "ess=OK\n", "answers.ini:2: unknown key 'Pr\\x1Bess'"},
    };
    for (const auto& c : cases) {
        auto a = machine::parse_answers(c.text, "answers.ini");
        ASSERT_FALSE(a) << c.text;
        EXPECT_NE(a.error().message.find(c.message), std::string::npos) << a.error().message;
    }
}

TEST(Answers, AFileOfManySectionsIsReadWhole) {
    // Many sections, the last a repeat of the first in another case.
    std::string text;
    const int count = 100000;
    for (int i = 0; i < count; ++i) text += "[Dialog " + std::to_string(i) + "-0]\nResult=OK\n";
    auto a = machine::parse_answers(text, "answers.ini");
    ASSERT_TRUE(a) << a.error().message;
    EXPECT_EQ(a->answers.size(), size_t(count));
    EXPECT_NE(a->find("Dialog 99999", 0), nullptr);
    auto again = machine::parse_answers(text + "[dialog 0-0]\n", "answers.ini");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "answers.ini:200001: section [dialog 0-0] already began at line 1");
}

enum { ID_NAME = 101, ID_AGREE = 102 };

thread_local std::string t_name;
thread_local UINT t_agree;

BOOL form_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        char text[64];
        GetDlgItemText(dlg, ID_NAME, text, sizeof text);
        t_name = text;
        t_agree = IsDlgButtonChecked(dlg, ID_AGREE);
        // A form that refuses an empty name keeps coming back.
        if (wp == IDOK && t_name.empty()) return TRUE;
        EndDialog(dlg, INT16(wp));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

HGLOBAL form() {
    lvtest::DialogBuilder b("Personal Data", 160, 60);
    b.edit(ID_NAME, 5, 5, 100).check_box(ID_AGREE, "Agree", 5, 20).button(IDOK, "OK", 20, 40, true).button(IDCANCEL, "Cancel", 80, 40);
    return b.global();
}

class Script : public lvtest::TaskTest {
protected:
    void use(const AnswersFile* file) {
        script_ = std::make_unique<ScriptDriver>(file, session_.get());
        session_->set_driver(script_.get());
    }
    std::unique_ptr<ScriptDriver> script_;
};

TEST_F(Script, AnswersDialogsAndMessageBoxesByOccurrence) {
    AnswersFile file = answers(
        "[Personal Data-0]\nEdit.101=Grace\nCheck.102=1\nResult=OK\n"
        "[Personal Data-1]\nResult=Cancel\n"
        "[MessageBox-0]\nResult=No\n");
    use(&file);
    std::vector<std::string> seen;
    run_program([&] {
        HGLOBAL t = form();
        INT16 first = DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
        seen.push_back(std::to_string(first) + " " + t_name + " " + std::to_string(t_agree));
        INT16 second = DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
        seen.push_back(std::to_string(second));
        seen.push_back(std::to_string(MessageBox(0, "Go on?", "Setup", MB_YESNO)));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1 Grace 1", "2", "7"}));
    EXPECT_FALSE(script_->error());
}

TEST_F(Script, AfterWindowsRestartsTheNewBootsDialogsAreAnsweredAgain) {
    // Each boot numbers its windows afresh: the first dialog of the second
    // boot may have the handle the first boot's had.
    AnswersFile file = answers("[Personal Data-0]\nEdit.101=Grace\nResult=OK\n");
    use(&file);
    std::vector<std::string> names;
    auto ask = [&] {
        HGLOBAL t = form();
        DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
        names.push_back(t_name);
    };
    run_program(ask, "FORMBOOT");
    session_ = std::make_unique<win16::Session>(machine_.machine());
    session_->set_driver(script_.get());
    script_->set_session(session_.get());
    auto second = run_program(ask, "FORMBOOT");
    EXPECT_EQ(second.end, win16::Session::End::finished) << second.message;
    EXPECT_EQ(names, (std::vector<std::string>{"Grace", "Grace"}));
    EXPECT_FALSE(script_->error());
}

TEST_F(Script, AnUnansweredDialogTakesItsDefaultAndTheTranscriptSaysSo) {
    use(nullptr);
    std::ostringstream out;
    machine::Transcript transcript(out);
    session_->add_observer(&transcript);
    INT16 answer = 0;
    run_program([&] { answer = MessageBox(0, "Insert disk 2", "Setup", MB_OKCANCEL | MB_ICONINFORMATION); });
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(out.str().find("message box: \"Insert disk 2\" caption \"Setup\" style MB_OKCANCEL|MB_ICONINFORMATION"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("note: no answer for [MessageBox-0]: taking the default button \"OK\""), std::string::npos);
    EXPECT_NE(out.str().find("message box closed: \"Insert disk 2\" answer OK"), std::string::npos);
}

TEST_F(Script, ADialogThatKeepsComingBackEndsTheRunWithAClearError) {
    use(nullptr);  // OK with an empty name is refused every time
    auto result = run_program([&] {
        HGLOBAL t = form();
        DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
    });
    EXPECT_EQ(result.end, win16::Session::End::stuck);
    ASSERT_TRUE(script_->error());
    EXPECT_NE(script_->error()->find("[Personal Data-0] \"Personal Data\" keeps coming back"), std::string::npos)
        << *script_->error();
}

TEST_F(Script, AnAnswerThatDoesNotFitTheDialogIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Personal Data-0]\nEdit.101=x\nCheck.999=1\n", "answers.ini:3: [Personal Data-0] \"Personal Data\" has no control 999"},
        {"[Personal Data-0]\nEdit.102=x\n", "answers.ini:2: control 102 (auto check box) is no edit field"},
        {"[Personal Data-0]\nEdit.101=x\nResult=101\n", "answers.ini:3: control 101 (edit) is no button to press"},
        // An answer the dialog refuses each time: the answer's line is named.
        {"[Personal Data-0]\nEdit.101=\nResult=OK\n", "answers.ini:3: dialog [Personal Data-0] \"Personal Data\" keeps coming back"},
    };
    for (const auto& c : cases) {
        session_ = std::make_unique<win16::Session>(machine_.machine());
        AnswersFile file = answers(c.text);
        use(&file);
        std::string typed;
        auto result = run_program([&] {
            HGLOBAL t = form();
            DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
            typed = t_name;
        });
        EXPECT_EQ(result.end, win16::Session::End::stuck) << c.text;
        ASSERT_TRUE(script_->error()) << c.text;
        EXPECT_EQ(script_->error()->rfind(c.message, 0), 0u) << *script_->error();
        EXPECT_EQ(typed, "") << c.text;  // nothing was typed into the check box
    }
}

TEST_F(Script, ARecordedRunPlaysBackTheSame) {
    AnswersFile file = answers("[Personal Data-0]\nEdit.101=Linus\nResult=Enter\n[MessageBox-0]\nResult=Cancel\n");
    use(&file);
    machine::AnswerRecorder recorder(machine_.machine());
    session_->add_observer(&recorder);
    std::string name;  // the program's globals are its own: read them inside it
    auto body = [&name] {
        HGLOBAL t = form();
        DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
        name = t_name;
        MessageBox(0, "Done", "Setup", MB_OKCANCEL);
    };
    run_program(body);
    AnswersFile recorded = answers(recorder.text());
    ASSERT_EQ(recorded.answers.size(), 2u);
    const machine::Answer* form_answer = recorded.find("Personal Data", 0);
    ASSERT_NE(form_answer, nullptr);
    EXPECT_EQ(form_answer->result, "1");
    EXPECT_EQ(recorded.find("MessageBox", 0)->result, "2");

    // The recording, played in a fresh session, gives the same run.
    session_ = std::make_unique<win16::Session>(machine_.machine());
    use(&recorded);
    name.clear();
    run_program(body);
    EXPECT_EQ(name, "Linus");
    EXPECT_FALSE(script_->error());
}

}  // namespace
