// What a native program may learn of its own task beyond the Win16 API.
#include "user/scheduler.h"
#include "user/user_state.h"

namespace win16 {

bool current_task_is_resident() {
    const user::Task* task = Session::current() ? user::current_task() : nullptr;
    return task && task->resident;
}

}  // namespace win16
