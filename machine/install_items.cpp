// The Program Manager items of a machine, for the installation's summary.
#include "machine/install_record.h"
#include "machine/machine_groups.h"

namespace machine {

std::vector<InstallSummary::Item> program_manager_items(win16::Machine& machine) {
    std::vector<InstallSummary::Item> items;
    for (const auto& listed : read_machine_groups(machine)) {
        if (!listed.group) continue;
        for (const auto& item : listed.group.value().items)
            items.push_back({listed.group.value().name, item.title, item.command});
    }
    return items;
}

}  // namespace machine
