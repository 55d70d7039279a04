// Fixed-size integer types, status codes and small helpers shared by every kit.
#ifndef KIT_SUPPORT_DEFS_H
#define KIT_SUPPORT_DEFS_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef volatile int8 vint8;
typedef volatile uint8 vuint8;
typedef volatile int32 vint32;
typedef volatile uint32 vuint32;
typedef volatile int64 vint64;

typedef unsigned char uchar;
typedef unsigned short unichar;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;
typedef int32 thread_id;

#ifndef NULL
#define NULL 0
#endif

#define B_GENERAL_ERROR_BASE INT32_MIN

enum {
    B_NO_MEMORY = B_GENERAL_ERROR_BASE,
    B_IO_ERROR,
    B_PERMISSION_DENIED,
    B_BAD_INDEX,
    B_BAD_TYPE,
    B_BAD_VALUE,
    B_MISMATCHED_VALUES,
    B_NAME_NOT_FOUND,
    B_NAME_IN_USE,
    B_TIMED_OUT,
    B_INTERRUPTED,
    B_WOULD_BLOCK,
    B_CANCELED,
    B_NO_INIT,
    B_BUSY,
    B_NOT_ALLOWED,
    B_BAD_DATA,
    B_BAD_PORT_ID = B_GENERAL_ERROR_BASE + 0x1000 + 0x100,
    B_NO_MORE_THREADS = B_GENERAL_ERROR_BASE + 0x1000 + 0x202,

    B_ERROR = -1,
    B_OK = 0,
    B_NO_ERROR = 0
};

#define B_INFINITE_TIMEOUT INT64_MAX

#define min_c(a, b) ((a) > (b) ? (b) : (a))
#define max_c(a, b) ((a) > (b) ? (a) : (b))

// Microseconds on a steady clock, as the kit's timing uses.
bigtime_t system_time();
// Sleeps the calling thread for the given number of microseconds.
status_t snooze(bigtime_t microseconds);

#endif
