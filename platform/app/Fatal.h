// Ending the program in one line for what it cannot go on without (no thread for a window,
// no memory for its pixels, an exception nothing caught): "varnok: " and the cause on
// stderr, exit code 1, without tearing down, since other threads may be running.
#ifndef FATAL_H
#define FATAL_H

namespace BPrivate {

// printf's format. Nothing here allocates or takes a lock of the kit's, so it serves when
// memory or threads have run out.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace BPrivate

#endif
