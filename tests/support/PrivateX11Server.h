// What the X11 suites share: an X server of the test's own, with shared memory or without.
#ifndef PRIVATE_X11_SERVER_H
#define PRIVATE_X11_SERVER_H

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// An Xvfb of its own, on a display number it picks itself; -displayfd reports the number
// once the server takes connections.
class PrivateX11Server {
public:
    explicit PrivateX11Server(bool shared) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fPid = fork();
        if (fPid == 0) {
            // A test binary that ends without its destructors (the lost display's exit)
            // takes its server with it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            std::vector<const char*> args = {"Xvfb", "-nolisten",  "tcp",        "-screen",
                                             "0",    "640x480x24", "-displayfd", fd.c_str()};
            if (!shared) {
                args.push_back("-extension");
                args.push_back("MIT-SHM");
            }
            args.push_back(NULL);
            execvp("Xvfb", const_cast<char* const*>(args.data()));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = "";
        ssize_t got = 0, n;
        while (got < 15 && (n = read(fds[0], number + got, 15 - got)) > 0) {
            got += n;
            if (number[got - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (got > 0 && number[got - 1] == '\n')
            fName = ":" + std::string(number, static_cast<size_t>(got - 1));
    }
    ~PrivateX11Server() {
        if (fPid > 0) {
            kill(fPid, SIGTERM);
            waitpid(fPid, NULL, 0);
        }
    }
    // Empty when the server did not start.
    const std::string& Name() const { return fName; }

private:
    pid_t fPid = -1;
    std::string fName;
};

#endif
