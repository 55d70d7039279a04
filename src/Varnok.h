// The application: it creates the game window and shows it, and opens the settings when
// the game window asks for them.
#ifndef VARNOK_H
#define VARNOK_H

#include <Application.h>

class GameWindow;
class NewSetWindow;

class Varnok : public BApplication {
public:
    Varnok();
    virtual ~Varnok();

    virtual void MessageReceived(BMessage* message);

private:
    GameWindow* ffrm_GameWindow;
    NewSetWindow* ffrm_NewSet;
};

#endif
