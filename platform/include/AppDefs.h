// Message codes the kits send and understand themselves.
#ifndef KIT_APP_DEFS_H
#define KIT_APP_DEFS_H

// The codes are four characters each, as every message code is; no warning for that.
#pragma GCC system_header

#include <SupportDefs.h>

enum {
    B_ABOUT_REQUESTED = '_ABR',
    B_APP_ACTIVATED = '_ACT',
    B_ARGV_RECEIVED = '_ARG',
    B_QUIT_REQUESTED = '_QRQ',
    B_READY_TO_RUN = '_RTR',
    B_KEY_DOWN = '_KYD',
    B_KEY_UP = '_KUP',
    B_UNMAPPED_KEY_DOWN = '_UKD',
    B_UNMAPPED_KEY_UP = '_UKU',
    B_MODIFIERS_CHANGED = '_MCH',
    B_MOUSE_DOWN = '_MDN',
    B_MOUSE_MOVED = '_MMV',
    B_MOUSE_UP = '_MUP',
    B_MOUSE_WHEEL_CHANGED = '_MWC',
    B_PULSE = '_PUL',
    B_VIEW_MOVED = '_VMV',
    B_VIEW_RESIZED = '_VRS',
    B_WINDOW_ACTIVATED = '_ACT',
    B_WINDOW_MOVED = '_WMV',
    B_WINDOW_RESIZED = '_WRS',
    B_MINIMIZE = '_WMN',
    B_ZOOM = '_WZM',
    B_MESSAGE_NOT_UNDERSTOOD = '_MNU',
    B_NO_REPLY = '_NRP'
};

#endif
