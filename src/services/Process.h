#pragma once

namespace services {

/// Whether no process of that id runs on this machine any more: what a file or folder
/// named after the process that made it (a save's temporary file, a simulation's data
/// folder) is left behind for. A process that runs as another user still counts as
/// running; an id that was given to a new process keeps what the old one left.
bool processHasEnded(long long pid);

/// Whether a save's temporary file named after process pid is left over from a save that
/// can no longer finish: its process has ended. In a browser page, always: every load of
/// the page has the same process id, and a save there writes and moves its file within
/// one call, so no save of this page is under way when another looks.
bool saveTempIsLeftOver(long long pid);

}  // namespace services
