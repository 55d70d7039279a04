// Every header of the support kit.
#ifndef KIT_SUPPORT_KIT_H
#define KIT_SUPPORT_KIT_H

#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#endif
