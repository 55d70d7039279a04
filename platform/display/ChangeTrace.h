// Where a display's copy of a window found pixels other than those it held: what it must
// show anew. A window reports the areas it drew; much of a large one (a bitmap copied whole
// into a window that already shows most of it) often holds what the display has already,
// and showing that again costs a full frame for nothing.
#ifndef CHANGE_TRACE_H
#define CHANGE_TRACE_H

#include "../interface/IntRect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace BPrivate {

// Row by row, changed pixels fewer than kGap apart form one run, and a run spanning about
// what a box on the row above spans extends that box: a frame's edges stay four thin boxes.
// Each box goes to `emit` once no row can extend it.
template <typename Emit> class ChangeTrace {
public:
    static const int32 kGap = 32;

    explicit ChangeTrace(Emit emit) : fEmit(emit) {}

    // Each row starts here, the rows one after another.
    void StartRow(int32 row) {
        _EndRow();
        fRow = row;
    }

    // Puts `count` pixels over `to` where they differ from `value(i)`, and notes the
    // pixels that did, `x` being the first one's column.
    template <typename Value> void Put(uint32* to, int32 count, int32 x, Value value) {
        for (int32 i = 0; i < count; i += 8) {
            int32 n = std::min<int32>(8, count - i);
            uint32 put[8];
            uint32 differs = 0;
            for (int32 k = 0; k < n; k++) {
                put[k] = value(i + k);
                differs |= put[k] ^ to[i + k];
            }
            if (differs == 0)
                continue;
            int32 first = 0, last = n - 1;
            while (put[first] == to[i + first])
                first++;
            while (put[last] == to[i + last])
                last--;
            memcpy(to + i, put, static_cast<size_t>(n) * sizeof(uint32));
            _Changed(x + i + first, x + i + last);
        }
    }

    // Hands over the boxes still open.
    void Finish() {
        _EndRow();
        for (size_t i = 0; i < fOpenCount; i++)
            fEmit(fOpen[i]);
        fOpenCount = 0;
    }

private:
    void _Changed(int32 left, int32 right) {
        if (fRunLeft <= fRunRight && left - fRunRight <= kGap) {
            fRunRight = right;
            return;
        }
        _EndRun();
        fRunLeft = left;
        fRunRight = right;
    }

    void _EndRun() {
        if (fRunLeft > fRunRight)
            return;
        IntRect run(fRunLeft, fRow, fRunRight, fRow);
        fRunLeft = 0;
        fRunRight = -1;
        for (size_t i = 0; i < fOpenCount; i++) {
            IntRect& box = fOpen[i];
            if (box.bottom == fRow - 1 && std::abs(box.left - run.left) <= kGap &&
                std::abs(box.right - run.right) <= kGap) {
                box = box.Union(run);
                return;
            }
        }
        // Past the boxes kept open a run is a box of its own.
        if (fOpenCount == kOpen)
            fEmit(run);
        else
            fOpen[fOpenCount++] = run;
    }

    // Boxes the row just ended did not extend are done.
    void _EndRow() {
        _EndRun();
        size_t kept = 0;
        for (size_t i = 0; i < fOpenCount; i++) {
            if (fOpen[i].bottom == fRow)
                fOpen[kept++] = fOpen[i];
            else
                fEmit(fOpen[i]);
        }
        fOpenCount = kept;
    }

    static const size_t kOpen = 16;
    int32 fRow = 0;
    Emit fEmit;
    int32 fRunLeft = 0;
    int32 fRunRight = -1;
    IntRect fOpen[kOpen];
    size_t fOpenCount = 0;
};

} // namespace BPrivate

#endif
