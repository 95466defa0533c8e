// The host names of each directory that DOS reads as another spelling than
// their own ("readme.txt", "Setup.Exe"), by the DOS name they read as. A
// DOS name is looked up first under its own spelling, which is how this
// platform writes every name; only when that is not there must the other
// spellings be known, and listing the directory for each such look-up
// makes a directory of n files cost n squared to fill.
//
// So a directory is listed once, and the host's reports of the names that
// appear in it (whoever makes them: this platform, or another program on
// the host, at any moment) keep the index up to date. The index never
// misses a name that is there; a name it holds may be gone since, which the
// look-up finds out as it looks at the name. Where the host cannot report
// every change (a network file system), or has no watches to give, the
// directory is listed for every look-up, as before.
//
// The same reports tell when a directory leaves one that is watched, which
// is what the directories a session keeps open by their paths need to know.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dir_watch.h"

namespace win16::kernel {

struct KeptDirectory;

class NameIndex {
public:
    NameIndex();

    // The host names in the directory other than the own spelling of
    // `dos_name` that read as `dos_name`, in byte order.
    std::vector<std::string> other_spellings(KeptDirectory& dir, std::string_view dos_name);
    // A name that other_spellings gave and the look-up found gone.
    void gone(KeptDirectory& dir, const std::string& host_name);

    // Whether the host reports the changes to the directory (a watch is
    // made for it when it has none): the directories in it may then be kept
    // open by their names.
    bool watching(KeptDirectory& dir);
    // A directory reached through one that is not watched: it is left
    // unwatched, as what is kept below it would not be told of renames
    // above, and what holds it (a network file system, mostly) need not be
    // asked again on every walk through it.
    void leave_unwatched(KeptDirectory& dir);
    // Whether a directory has left a watched one (renamed, moved, removed,
    // replaced), by anyone, since the last call: the directories kept open
    // by their names may then no longer have them.
    bool directories_went();

private:
    struct Names {
        uint64_t device = 0, inode = 0;  // the directory's
        bool listed = false;            // read since the watch began
        std::unordered_map<std::string, std::vector<std::string>> by_dos_name;
    };

    // The directory's watch, made when it has none; -1 when it can have none.
    int watch_of(KeptDirectory& dir);
    // Takes in what the host has reported since the last look.
    void catch_up();
    static void add(Names& names, std::string_view host_name);

    bool opened_ = false;
    bool directories_went_ = false;
    std::optional<host::DirectoryWatch> watch_;
    uint64_t id_;  // which index a directory's watch number belongs to
    std::unordered_map<int, Names> by_watch_;
};

}  // namespace win16::kernel
