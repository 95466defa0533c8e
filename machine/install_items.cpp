// The Program Manager items of a machine, for the installation's summary.
#include <algorithm>

#include "machine/install_record.h"
#include "machine/machine_groups.h"

namespace machine {

namespace {

// Flattens the groups into one list, in the order of the groups and of the items within them. Each
// entry carries its group's name, since the nesting that told it is gone.
std::vector<InstallSummary::Item> items_of(const std::vector<ListedGroup>& groups) {
    std::vector<InstallSummary::Item> items;
    for (const auto& listed : groups) {
        // An entry may hold no group: it adds no items, and value() below is reached only past
        // this check.
        if (!listed.group) continue;
        for (const auto& item : listed.group.value().items)
            items.push_back({listed.group.value().name, item.title, item.command});
    }
    return items;
}

}  // namespace

std::vector<InstallSummary::Item> program_manager_items(win16::Machine& machine) {
    return items_of(read_machine_groups(machine));
}

std::vector<InstallSummary::Item> program_manager_items_here() { return items_of(read_session_groups()); }

// Keeps the order of `after`. Group, title and command must all match, so an item whose command
// alone changed counts as added, while a second copy of an item that was there before does not.
std::vector<InstallSummary::Item> items_added(const std::vector<InstallSummary::Item>& before,
                                              const std::vector<InstallSummary::Item>& after) {
    std::vector<InstallSummary::Item> added;
    for (const auto& item : after) {
        bool was = std::any_of(before.begin(), before.end(), [&](const InstallSummary::Item& b) {
            return b.group == item.group && b.title == item.title && b.command == item.command;
        });
        if (!was) added.push_back(item);
    }
    return added;
}

}  // namespace machine
