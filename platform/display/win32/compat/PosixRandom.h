// Windows' C library has no random() or srandom(); the game and its tests draw from them.
// The kit gives them, with rand and srand, as Linux's C library has them (CRandom.cpp).
#ifndef COMPAT_POSIX_RANDOM_H
#define COMPAT_POSIX_RANDOM_H

extern "C" {
long random();
void srandom(unsigned int seed);
}

#endif
