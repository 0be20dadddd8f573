#pragma once

namespace services {

/// Whether no process of that id runs on this machine any more: what a file or folder
/// named after the process that made it (a save's temporary file, a simulation's data
/// folder) is left behind for. A process that runs as another user still counts as
/// running; an id that was given to a new process keeps what the old one left.
bool processHasEnded(long long pid);

}  // namespace services
