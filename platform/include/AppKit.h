// Every header of the application kit.
#ifndef KIT_APP_KIT_H
#define KIT_APP_KIT_H

#include <AppDefs.h>
#include <Application.h>
#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#endif
