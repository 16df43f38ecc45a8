#pragma once

#include <ctime>

namespace startlayout {

// The processor time of the calling thread, in seconds: a start's budget in
// it holds on a busy machine as on an idle one.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

} // namespace startlayout
