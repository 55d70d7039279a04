#include "KitOptions.h"

#include "PulsePace.h"

#include <cstdio>
#include <unistd.h>

namespace BPrivate {

const char* const kKitUsage =
    "Usage: varnok [--pace=N]\n"
    "  --pace=N  at most N pulses a second reach a window (10 to 1000); the game asks for\n"
    "            1000, which is its pace as written and the default\n"
    "  --help    prints this\n";

static const char kPace[] = "--pace=";

// A whole number from the first to the last character, without sign or spaces.
static bool whole_number(const std::string& text, int32* value) {
    if (text.empty() || text.size() > 9)
        return false;
    int32 number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    *value = number;
    return true;
}

KitOptions parse_kit_options(const std::vector<std::string>& arguments) {
    KitOptions options;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        std::string value;
        if (argument.compare(0, sizeof kPace - 1, kPace) == 0) {
            value = argument.substr(sizeof kPace - 1);
        } else if (argument == "--pace") {
            if (i + 1 == arguments.size()) {
                options.error = "--pace needs a number of pulses a second, from 10 to 1000";
                return options;
            }
            value = arguments[++i];
        } else {
            // Not the kit's: the program's own, which it may read for itself.
            continue;
        }
        int32 pace = 0;
        if (!whole_number(value, &pace) || pace < PulsePace::kSlowest ||
            pace > PulsePace::kFastest) {
            options.error = "--pace takes a whole number of pulses a second from 10 to 1000, "
                            "not \"" +
                            value + "\"";
            return options;
        }
        options.pace = pace;
    }
    return options;
}

// The command line as the C library handed it to the program: glibc gives it to the
// functions it runs before main, Windows' C library keeps it; the browser has none (its page
// sets the pace itself).
#if defined(_WIN32)
static std::vector<std::string> command_line() {
    // A test framework may have taken its options out of argv, ending it early.
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc && __argv[i] != NULL; i++)
        arguments.emplace_back(__argv[i]);
    return arguments;
}
#elif defined(__GLIBC__)
// Copied as the program starts, since the program may change its argv later (a test
// framework takes its own options out of it). Made on first use: this runs before any
// constructor of the file.
static std::vector<std::string>& arguments() {
    static std::vector<std::string> sArguments;
    return sArguments;
}

static void take_command_line(int argc, char** argv, char**) {
    for (int i = 1; i < argc; i++)
        arguments().emplace_back(argv[i] != NULL ? argv[i] : "");
}

__attribute__((section(".init_array"),
               used)) static void (*const sTake)(int, char**, char**) = take_command_line;

static std::vector<std::string> command_line() {
    return arguments();
}
#else
static std::vector<std::string> command_line() {
    return std::vector<std::string>();
}
#endif

void apply_kit_options() {
    static bool sApplied = false;
    if (sApplied)
        return;
    sApplied = true;
    KitOptions options = parse_kit_options(command_line());
    // Nothing has started yet that a teardown would have to end.
    if (!options.error.empty()) {
        fprintf(stderr, "varnok: %s\n", options.error.c_str());
        fflush(stderr);
        _exit(2);
    }
    if (options.help) {
        fputs(kKitUsage, stdout);
        fflush(stdout);
        _exit(0);
    }
    if (options.pace != 0)
        PulsePace::Set(options.pace);
}

} // namespace BPrivate
