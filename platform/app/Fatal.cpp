#include "Fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <unistd.h>

namespace BPrivate {

void fatal(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    fprintf(stderr, "varnok: %s\n", line);
    fflush(stderr);
    _exit(1);
}

// An exception that reaches the top of a thread would end the process by SIGABRT with a
// line of the C++ library's: memory running out anywhere says so instead.
static void on_terminate() {
    try {
        std::exception_ptr current = std::current_exception();
        if (current)
            std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        fatal("stopped: out of memory");
    } catch (const std::exception& error) {
        fatal("stopped: %s", error.what());
    } catch (...) {
    }
    fatal("stopped by an error it cannot recover from");
}

static const std::terminate_handler sPrevious = std::set_terminate(on_terminate);

} // namespace BPrivate
