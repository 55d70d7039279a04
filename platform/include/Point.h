// A point of two floats in pixels, y growing downwards.
#ifndef KIT_POINT_H
#define KIT_POINT_H

#include <SupportDefs.h>

// Declared, not included: Rect.h includes this header, and a BRect parameter needs no full type
// until ConstrainTo is defined or called.
class BRect;

class BPoint {
public:
    float x;
    float y;

    BPoint() : x(0), y(0) {}
    BPoint(float X, float Y) : x(X), y(Y) {}

    void Set(float X, float Y) {
        x = X;
        y = Y;
    }
    void ConstrainTo(BRect rect);
    void PrintToStream() const;

    BPoint operator+(const BPoint& p) const { return BPoint(x + p.x, y + p.y); }
    BPoint operator-(const BPoint& p) const { return BPoint(x - p.x, y - p.y); }
    BPoint operator-() const { return BPoint(-x, -y); }
    BPoint& operator+=(const BPoint& p) {
        x += p.x;
        y += p.y;
        return *this;
    }
    BPoint& operator-=(const BPoint& p) {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    // Compares the floats exactly, so two points computed in different ways can differ by rounding
    // and count as unequal. A point with a NaN does not even equal itself.
    bool operator==(const BPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const BPoint& p) const { return !(*this == p); }
};

extern const BPoint B_ORIGIN;

#endif
