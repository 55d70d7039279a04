// The options the kit takes from the program's command line, as a toolkit takes its own,
// leaving every other argument to the program (the game reads none). `--pace=N` bounds the
// pulses a second a window gets (see PulsePace), `--help` lists the options.
#ifndef KIT_OPTIONS_H
#define KIT_OPTIONS_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct KitOptions {
    int32 pace = 0;
    bool help = false;
    // One line on what is wrong with the command line; empty when nothing is.
    std::string error;
};

KitOptions parse_kit_options(const std::vector<std::string>& arguments);

// The text --help prints.
extern const char* const kKitUsage;

// Takes the process's command line once, before the first window: `--help` prints the
// options and exits 0, a wrong option says so in one line and exits 2.
void apply_kit_options();

} // namespace BPrivate

#endif
