#include "host/processor_pin.h"

#include <pthread.h>

namespace win16::host {

std::optional<int> current_processor() {
    int processor = sched_getcpu();
    if (processor < 0 || processor >= CPU_SETSIZE) return std::nullopt;
    return processor;
}

bool keep_on_processor(int processor) {
    if (processor < 0 || processor >= CPU_SETSIZE) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

ProcessorPin::ProcessorPin(int processor) {
    if (pthread_getaffinity_np(pthread_self(), sizeof before_, &before_) != 0) return;
    held_ = keep_on_processor(processor);
}

ProcessorPin::~ProcessorPin() {
    if (held_) pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
}

}  // namespace win16::host
