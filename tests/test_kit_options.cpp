// The kit's own options on the program's command line: the pace and --help, one line on a
// wrong value, and every other argument left to the program.
#include "app/KitOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BPrivate::KitOptions;
using BPrivate::parse_kit_options;

TEST(KitOptions, ThePaceAndHelpAreTakenAWrongValueIsOneLineAndTheRestLeft) {
    struct Case {
        std::vector<std::string> arguments;
        int32 pace;
        bool help;
        const char* error; // part of the line, or NULL for none
    };
    const Case cases[] = {
        {{}, 0, false, NULL},
        {{"--pace=250"}, 250, false, NULL},
        {{"--pace", "100"}, 100, false, NULL},
        {{"--pace=10"}, 10, false, NULL},
        {{"--pace=1000"}, 1000, false, NULL},
        {{"--help"}, 0, true, NULL},
        {{"--pace=50", "-h"}, 50, true, NULL},
        {{"--pace=9"}, 0, false, "not \"9\""},
        {{"--pace=1001"}, 0, false, "not \"1001\""},
        {{"--pace=abc"}, 0, false, "not \"abc\""},
        {{"--pace=-5"}, 0, false, "not \"-5\""},
        {{"--pace= 100"}, 0, false, "not \" 100\""},
        {{"--pace=99999999999"}, 0, false, "from 10 to 1000"},
        {{"--pace="}, 0, false, "not \"\""},
        {{"--pace"}, 0, false, "needs a number"},
        {{"--gtest_filter=*", "game.txt", "--pace=250"}, 250, false, NULL},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += "[" + a + "]";
        KitOptions options = parse_kit_options(c.arguments);
        if (c.error == NULL) {
            EXPECT_EQ(options.error, "") << shown;
            EXPECT_EQ(options.pace, c.pace) << shown;
            EXPECT_EQ(options.help, c.help) << shown;
        } else {
            EXPECT_NE(options.error.find(c.error), std::string::npos)
                << shown << ": " << options.error;
        }
    }
}

} // namespace
