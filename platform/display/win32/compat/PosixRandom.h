// Windows has no random() or srandom(); the game and its tests draw from them. Here they
// are one stream for the whole process, as on Linux.
#ifndef COMPAT_POSIX_RANDOM_H
#define COMPAT_POSIX_RANDOM_H

long random();
void srandom(unsigned int seed);

#endif
