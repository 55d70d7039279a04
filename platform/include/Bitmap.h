// An off-screen image. A bitmap that accepts views lets views added to it draw into its
// pixels; B_CMAP8 rows are padded, so the stride is BytesPerRow(), not the width.
#ifndef KIT_BITMAP_H
#define KIT_BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;

namespace BPrivate {
class BitmapState;
}

enum { B_BITMAP_ACCEPTS_VIEWS = 0x00000002, B_BITMAP_IS_CONTIGUOUS = 0x00000008 };

class BBitmap {
public:
    BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
            bool needsContiguousMemory = false);
    BBitmap(BRect bounds, uint32 flags, color_space space);
    virtual ~BBitmap();

    status_t InitCheck() const;
    bool IsValid() const;

    void* Bits() const;
    int32 BitsLength() const;
    int32 BytesPerRow() const;
    color_space ColorSpace() const;
    BRect Bounds() const;

    // Replaces pixels wholesale; marks the whole bitmap as changed.
    void SetBits(const void* data, int32 length, int32 offset, color_space space);

    void AddChild(BView* view);
    bool RemoveChild(BView* view);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const;

    // Drawing into the bitmap happens between Lock and Unlock.
    bool Lock();
    void Unlock();
    bool IsLocked() const;

private:
    friend class BView;

    BBitmap(const BBitmap&) = delete;
    BBitmap& operator=(const BBitmap&) = delete;

    void _Init(BRect bounds, color_space space, bool acceptsViews);

    BPrivate::BitmapState* fState;
};

#endif
