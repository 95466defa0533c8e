#include "support/setup_run.h"

#include "machine/programs.h"
#include "machine/runner.h"

namespace lvtest {

std::string distribution_disk_label(int disk) { return "Lumivex Disk " + std::to_string(disk); }

class SetupRun::Driver : public win16::Driver {
public:
    explicit Driver(SetupRun& run) : run_(run), script_(nullptr, nullptr) {}
    void set_session(win16::Session* s) { script_.set_session(s); }
    const std::optional<std::string>& error() const { return script_.error(); }

    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override {
        const win16::WindowView* w = snapshot.input_window();
        if (!w || !(w->is_dialog || w->is_message_box)) return false;
        if (recorded_.insert(w->hwnd).second)
            run_.seen.push_back(w->is_message_box ? "MessageBox: " + w->message_text
                                                  : (w->dialog_key.empty() ? w->caption : w->dialog_key));
        if (run_.answer && run_.answer(*w, input)) return true;
        if (w->dialog_key == "DAZEVUV.5" && named_.insert(w->hwnd).second) {
            const win16::ControlView* name = w->control(8);
            const win16::ControlView* organisation = w->control(13);
            if (name && organisation && name->text.empty()) {
                input.type_text(name->hwnd, run_.options_.user_name);
                input.type_text(organisation->hwnd, run_.options_.organisation);
                return lvtest::click_button(*w, input, 1);
            }
        }
        return script_.on_idle(snapshot, input);
    }

    void new_session() {
        recorded_.clear();
        named_.clear();
    }
    bool gave_up() const override { return script_.gave_up(); }

private:
    SetupRun& run_;
    machine::ScriptDriver script_;
    std::set<HWND> recorded_;
    std::set<HWND> named_;
};

namespace {

fs::path copy_media(const fs::path& into, Media media) {
    fs::path from = fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / (media == Media::floppy ? "floppy" : "network");
    fs::path root = into / "media";
    fs::copy(from, root, fs::copy_options::recursive);
    return root;
}

machine::NewMachineOptions with_media(machine::NewMachineOptions options, Media media, const fs::path& root) {
    if (media == Media::floppy) {
        for (int disk = 1; fs::exists(root / ("DISK" + std::to_string(disk))); ++disk)
            options.floppies.push_back((root / ("DISK" + std::to_string(disk))).string());
        options.floppies.push_back((root / "QFM").string());
    } else {
        options.network_dir = root.string();
    }
    return options;
}

}  // namespace

SetupRun::SetupRun(SetupRunOptions options) : options_(std::move(options)) {
    media_root_ = copy_media(media_dir_.path(), options_.media);
    if (options_.alter_media) options_.alter_media(media_root_);
    auto adjust = [this](win16::MachineSpec& spec) {
        for (auto& d : spec.drives) {
            if (d.kind != win16::DriveKind::removable || d.disks.empty()) continue;
            for (size_t i = 0; i < d.disks.size(); ++i)
                d.disks[i].label = i + 1 == d.disks.size() ? kQfmDiskLabel : distribution_disk_label(int(i) + 1);
            d.inserted = 0;
        }
        if (options_.adjust) options_.adjust(spec);
    };
    machine_ = std::make_unique<TempMachine>(with_media(options_.machine, options_.media, media_root_), adjust);
    driver_ = std::make_unique<Driver>(*this);
    machine::register_builtin_programs();
}

SetupRun::~SetupRun() = default;

std::string SetupRun::setup_command() const {
    return options_.media == Media::floppy ? "A:\\SETUP.EXE" : "N:\\DISK1\\SETUP.EXE";
}

win16::Session::RunResult SetupRun::run(const std::string& command) {
    bool started = false;
    for (;;) {
        win16::Session session(machine_->machine());
        this->session = &session;
        ++sessions;
        driver_->new_session();
        driver_->set_session(&session);
        session.set_driver(driver_.get());
        session.add_observer(&log);
        machine::boot_programs(session);
        if (!started) {
            started = true;
            if (options_.at_first_boot) options_.at_first_boot(session);
            auto s = session.start_program_file(command.empty() ? setup_command() : command);
            if (!s) {
                driver_->set_session(nullptr);
                return {win16::Session::End::stuck, s.error().message};
            }
        }
        win16::Session::RunResult result = session.run(4ull * 3600 * 1000);
        driver_->set_session(nullptr);
        this->session = nullptr;
        if (result.end == win16::Session::End::restart) continue;
        if (driver_->error()) result.message = *driver_->error();
        return result;
    }
}

bool SetupRun::saw(const std::string& part) const { return count_seen(part) > 0; }

int SetupRun::count_seen(const std::string& part) const {
    int n = 0;
    for (const auto& s : seen)
        if (s.find(part) != std::string::npos) ++n;
    return n;
}

bool click_button(const win16::WindowView& w, win16::UserInput& input, int id) {
    const win16::ControlView* c = w.control(id);
    return c && input.click(c->hwnd);
}

bool set_check(const win16::WindowView& w, win16::UserInput& input, int id, bool checked) {
    const win16::ControlView* c = w.control(id);
    if (!c || c->check < 0) return false;
    if ((c->check != 0) == checked) return false;
    return input.click(c->hwnd);
}

}  // namespace lvtest
