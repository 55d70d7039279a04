// The rasteriser: draws primitives into one surface, in whole surface pixels, through one
// clipping rectangle. Every primitive is clipped before it touches memory, and a clipped
// primitive sets exactly the pixels of the unclipped one that fall inside the clip.
#ifndef PAINTER_H
#define PAINTER_H

#include <GraphicsDefs.h>

#include "Surface.h"

#include <vector>

namespace BPrivate {

struct TextMask;

class Painter {
public:
    Painter(const Surface& target, IntRect clip);

    void SetColors(rgb_color high, rgb_color low);
    void SetPattern(const pattern& p) { fPattern = p; }
    // How a shape's pixels meet the target: B_OP_COPY sets the pattern's high bits to the
    // high colour and its low bits to the low colour; B_OP_OVER sets only the high bits,
    // B_OP_ERASE sets them to the low colour, B_OP_INVERT inverts what is under them. The
    // other modes draw as B_OP_COPY. Text and bitmaps are drawn as they are.
    void SetMode(drawing_mode mode) { fMode = mode; }

    // Both end points are drawn.
    void StrokeLine(int32 x0, int32 y0, int32 x1, int32 y1);
    // Exactly the edge rows and columns.
    void StrokeRect(IntRect r);
    void FillRect(IntRect r);
    // Radii 0 set exactly the centre pixel.
    void StrokeEllipse(int32 cx, int32 cy, int32 rx, int32 ry);
    void FillEllipse(int32 cx, int32 cy, int32 rx, int32 ry);
    // Copies `source` (a part of `from`) with its top-left pixel at (x, y), converting
    // 8-bit pixels through the colour map where the target has 32.
    void CopyPixels(const Surface& from, IntRect source, int32 x, int32 y);

    // Text: the colour laid over the target by each pixel's coverage. An 8-bit target has
    // no colours in between, so there a pixel is either covered or not.
    void DrawMask(const TextMask& mask, int32 x, int32 y, rgb_color color);

    // Calls visit(area) for areas that together hold every pixel drawn so far: each
    // primitive's bounding box, a stroked rectangle's edges apart, so that the inside of a
    // large frame is no change.
    template <typename Visit> void VisitTouched(Visit visit) const {
        for (const IntRect& area : fDone)
            visit(area);
        if (fTouched.IsValid())
            visit(fTouched);
    }
    IntRect Clip() const { return fClip; }

private:
    void _EndArea();
    bool _FlatEllipse(int32 cx, int32 cy, int32& rx, int32& ry);
    void _Plot(int32 x, int32 y);
    void _Span(int32 x0, int32 x1, int32 y);
    bool _Solid() const;
    // Draws the shape's pixel (x, y) into its row by the pattern and the mode.
    void _Put(uint8* row, int32 x, int32 y);

    Surface fTarget;
    IntRect fClip;
    IntRect fTouched;           // the area being drawn
    std::vector<IntRect> fDone; // the areas drawn before it
    pattern fPattern;
    drawing_mode fMode = B_OP_COPY;
    uint32 fHigh = 0;
    uint32 fLow = 0;
};

} // namespace BPrivate

#endif
