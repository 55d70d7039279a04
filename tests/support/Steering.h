// A player's direction is private: these find it by stepping a copy, and set it by turning.
#ifndef STEERING_H
#define STEERING_H

#include "Physics.h"

#include <gtest/gtest.h>

const BPoint kUp(0, -1);
const BPoint kLeft(-1, 0);
const BPoint kDown(0, 1);
const BPoint kRight(1, 0);

inline BPoint StepOf(const player& p) {
    player probe = p;
    probe.advance();
    return probe.location - p.location;
}

// Turns left until the player heads the wanted way; four lefts must come full circle.
inline void Face(player& p, BPoint step) {
    for (int i = 0; i < 4 && StepOf(p) != step; i++)
        p.turn(true);
    ASSERT_EQ(StepOf(p), step);
}

#endif
