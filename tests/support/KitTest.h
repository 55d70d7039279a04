// What the kit's suites share: waiting for what another thread brings about, and the one
// application a test binary may have.
#ifndef KIT_TEST_H
#define KIT_TEST_H

#include <Application.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Waits until the condition holds; the limit only keeps a broken build from hanging and
// is long enough for a whole game on a loaded machine; it is no measure of speed.
template <typename Condition> bool WaitFor(Condition done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An application for the whole binary, made before the first test and deleted after the
// last; suites of the same binary share it.
class AppEnvironment : public ::testing::Environment {
public:
    explicit AppEnvironment(const char* signature) : fSignature(signature) {}
    void SetUp() override {
        if (be_app == NULL)
            fApp = new BApplication(fSignature);
    }
    void TearDown() override {
        delete fApp;
        fApp = NULL;
    }

private:
    const char* fSignature;
    BApplication* fApp = NULL;
};

#endif
