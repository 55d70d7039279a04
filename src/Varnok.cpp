/*
 * Creates both windows up front and handles 'impt' on the application's own thread.
 */
#include "Varnok.h"

#include "GameWindow.h"
#include "NewSetWindow.h"

Varnok::Varnok() : BApplication("application/x-vnd.Pandrillo-Varnok") {
    BRect WindowSpecs(20, 30, 620, 470);
    ffrm_GameWindow = new GameWindow(WindowSpecs);
    ffrm_GameWindow->Show();
    // Built once and left hidden; Import shows this same window for each request.
    ffrm_NewSet = new NewSetWindow();
}

Varnok::~Varnok() {}

void Varnok::MessageReceived(BMessage* message) {
    switch (message->what) {
    case 'impt':
        ffrm_NewSet->Import();
        break;
    default:
        BApplication::MessageReceived(message);
        break;
    }
}
