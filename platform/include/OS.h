// Time and sleeping, as the kernel kit offers them.
#ifndef KIT_OS_H
#define KIT_OS_H

#include <SupportDefs.h>

#endif
