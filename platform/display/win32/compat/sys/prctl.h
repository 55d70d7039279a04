// Windows has no prctl: the kit's one call to it, for the timer slack, links to a no-op.
#ifndef COMPAT_SYS_PRCTL_H
#define COMPAT_SYS_PRCTL_H

#define PR_SET_TIMERSLACK 29

extern "C" int prctl(int option, ...);

#endif
