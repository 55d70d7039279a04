// The threads of this process, as the operating system lists them.
#ifndef THREAD_COUNT_H
#define THREAD_COUNT_H

int thread_count();

#endif
