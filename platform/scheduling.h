#pragma once

#include <pthread.h>

namespace platform {

/// Marks the calling thread as one that computes for long. It keeps its share of the processor, but waking it
/// no longer pushes aside the thread that did so.
inline void MarkThreadAsBackground() {
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
}

}  // namespace platform
