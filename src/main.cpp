/*
 * Runs the application's message loop until it quits, then deletes it.
 */
#include "Varnok.h"

int main() {
    Varnok* application = new Varnok();
    application->Run();
    delete application;
    return 0;
}
