// The Program Manager items of a machine, for the installation's summary.
#include "machine/install_record.h"

namespace machine {

std::vector<InstallSummary::Item> program_manager_items(win16::Machine& machine) {
    (void)machine;
    return {};
}

}  // namespace machine
