#include "services/Process.h"

#include <cerrno>
#include <limits>

#include <signal.h>
#include <sys/types.h>

namespace services {

bool processHasEnded(long long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool saveTempIsLeftOver(long long pid) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(pid);
    return true;
#else
    return processHasEnded(pid);
#endif
}

}  // namespace services
