// The module's life cycle: its handlers around a fork() of the process (POSIX), which the load
// registers.
//
// A child of a fork has only the forking thread, so every lock that another thread held would stay
// held in it for ever, and every file it held open would stay open in it. Before the fork the
// handler takes only locks that are held briefly, or across a bounded wait: the link; the
// registry and every live object's lock (held while a line is built, while an event-log send
// waits for room within the file's budget, or while a settings change or a close writes the
// statistics line within its file's budget); the held log files (new holds wait, and the fork
// waits for those held now, each held for one batch of writes, and for each kept stream's write);
// the table of file turns and each turn's queue. Nothing waits for a write that does not drain: a
// console write holds none of these. The parent releases them; the child renews the objects'
// locks, frees the file turns and the console's semaphore that threads it does not have may hold,
// and forgets the lines those threads had in flight.
#pragma once

namespace vidiv {

void before_fork();
void after_fork_in_parent();
void after_fork_in_child();

} // namespace vidiv
