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

}  // namespace services
