// BBitmap: the layout of its bits in every colour space, SetBits, its lock and the views
// it holds.
#include <Bitmap.h>
#include <View.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// A colour space and the bits one pixel takes up in memory, which is why B_RGB15 is listed with
// 16.
struct LayoutCase {
    color_space space;
    int32 bitsPerPixel;
};

// Rows hold whole pixels and start on 4-byte boundaries: the stride is the width in bytes
// rounded up to 4, and 8-bit rows are padded past the width besides.
TEST(BitmapLayout, EverySpaceHasRowsOfWholePixelsOnFourByteBoundaries) {
    const LayoutCase spaces[] = {{B_GRAY1, 1},  {B_CMAP8, 8},  {B_GRAY8, 8},  {B_RGB15, 16},
                                 {B_RGB16, 16}, {B_RGB24, 24}, {B_RGB32, 32}, {B_RGBA32, 32}};
    // Width 8 is already a multiple of 4, so it shows whether 8-bit rows are padded even when
    // alignment alone would add nothing. The odd widths make the rounding matter.
    const int32 sizes[][2] = {{1, 1}, {7, 3}, {8, 2}, {33, 5}, {601, 418}};
    for (const LayoutCase& c : spaces) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << "space " << c.space << " " << size[0] << "x" << size[1]);
            // A BRect includes its right and bottom edges, so a width of 601 pixels ends at 600.
            const BRect bounds(0, 0, size[0] - 1, size[1] - 1);
            BBitmap bitmap(bounds, c.space);
            ASSERT_EQ(bitmap.InitCheck(), B_OK);
            EXPECT_TRUE(bitmap.IsValid());
            EXPECT_EQ(bitmap.ColorSpace(), c.space);
            EXPECT_EQ(bitmap.Bounds(), bounds);
            // Bits are rounded up to whole bytes first, then bytes to a multiple of 4. A row of 33
            // pixels takes 5 bytes and then 8 in B_GRAY1; 7 pixels of B_RGB24 take 21 and then 24.
            int32 rowBytes = (size[0] * c.bitsPerPixel + 7) / 8;
            int32 aligned = (rowBytes + 3) & ~3;
            if (c.bitsPerPixel == 8) {
                // For 8-bit spaces the amount of padding is left open: the stride must exceed the
                // width and be a multiple of 4, so 8 pixels need at least 12 bytes.
                EXPECT_GT(bitmap.BytesPerRow(), size[0]);
                EXPECT_EQ(bitmap.BytesPerRow() % 4, 0);
            } else {
                EXPECT_EQ(bitmap.BytesPerRow(), aligned);
            }
            EXPECT_EQ(bitmap.BitsLength(), bitmap.BytesPerRow() * size[1]);
            ASSERT_NE(bitmap.Bits(), nullptr);
        }
    }
    // The flags form says the same.
    BBitmap flagged(BRect(0, 0, 9, 1), B_BITMAP_ACCEPTS_VIEWS, B_RGB24);
    // Ten pixels of 3 bytes make 30, rounded up to 32, and the two rows make 64.
    EXPECT_EQ(flagged.BytesPerRow(), 32);
    EXPECT_EQ(flagged.BitsLength(), 64);
}

TEST(BitmapLayout, NoSpaceOrNoPixelsIsNoBitmap) {
    BBitmap noSpace(BRect(0, 0, 9, 9), B_NO_COLOR_SPACE);
    BBitmap noPixels(BRect(), B_CMAP8);
    BBitmap reversed(BRect(5, 5, 0, 0), B_RGB32);
    // A bitmap that could not be made must still answer its getters: an error, no bits and a
    // length of 0.
    for (BBitmap* bitmap : {&noSpace, &noPixels, &reversed}) {
        EXPECT_NE(bitmap->InitCheck(), B_OK);
        EXPECT_FALSE(bitmap->IsValid());
        EXPECT_EQ(bitmap->Bits(), nullptr);
        EXPECT_EQ(bitmap->BitsLength(), 0);
    }
}

TEST(BitmapSetBits, CopiesFromTheOffsetAndStopsAtTheEnd) {
    BBitmap bitmap(BRect(0, 0, 3, 1), B_RGB16); // 8 bytes a row, 16 in all
    ASSERT_EQ(bitmap.BitsLength(), 16);
    const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
    // The values start at 1, so a copied byte can't be mistaken for one still 0 from the bitmap's
    // creation. There are 20 of them because the longest copy below asks for 20.
    std::vector<uint8> data(20);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<uint8>(i + 1);

    bitmap.SetBits(data.data(), 4, 2, B_RGB16);
    EXPECT_EQ(std::vector<uint8>(bits, bits + 8), (std::vector<uint8>{0, 0, 1, 2, 3, 4, 0, 0}));
    // Past the end it stops; a negative offset or a length of 0 changes nothing.
    bitmap.SetBits(data.data(), 20, 12, B_RGB16);
    // From offset 12 only 4 of the 20 bytes fit in the 16. Bytes 10 and 11 are compared too, to
    // show that nothing lands before the offset.
    EXPECT_EQ(std::vector<uint8>(bits + 10, bits + 16), (std::vector<uint8>{0, 0, 1, 2, 3, 4}));
    // A copy is needed, as `bits` looks straight at the bitmap's memory. Offset 16 is the first
    // one past the end, where no byte fits.
    std::vector<uint8> before(bits, bits + 16);
    bitmap.SetBits(data.data(), 4, -1, B_RGB16);
    bitmap.SetBits(data.data(), 0, 0, B_RGB16);
    bitmap.SetBits(data.data(), 4, 16, B_RGB16);
    bitmap.SetBits(NULL, 4, 0, B_RGB16);
    EXPECT_EQ(std::vector<uint8>(bits, bits + 16), before);
}

TEST(BitmapLock, IsHeldByTheLockingThreadUntilUnlocked) {
    BBitmap bitmap(BRect(0, 0, 7, 7), B_CMAP8, true);
    EXPECT_FALSE(bitmap.IsLocked());
    ASSERT_TRUE(bitmap.Lock());
    EXPECT_TRUE(bitmap.IsLocked());
    // Starts as true so that the check passes only if the other thread really got false. The join
    // makes the result ready to read while this thread still holds the lock.
    bool lockedThere = true;
    std::thread([&] { lockedThere = bitmap.IsLocked(); }).join();
    EXPECT_FALSE(lockedThere);
    bitmap.Unlock();
    EXPECT_FALSE(bitmap.IsLocked());
}

// A view that notes its own destruction.
class NotedView : public BView {
public:
    NotedView(const char* name, bool* deleted)
        : BView(BRect(0, 0, 3, 3), name, B_FOLLOW_NONE, 0), fDeleted(deleted) {}
    ~NotedView() override { *fDeleted = true; }

private:
    // Belongs to the test and is written in the destructor, so it must outlive the view.
    bool* fDeleted;
};

TEST(BitmapChildren, OnlyABitmapThatAcceptsViewsTakesThemAndItDeletesThoseItHolds) {
    // The flags and the two views are declared outside the block because they are looked at after
    // both bitmaps are gone.
    bool keptDeleted = false, removedDeleted = false, refusedDeleted = false;
    NotedView* removed = new NotedView("removed", &removedDeleted);
    NotedView* refused = new NotedView("refused", &refusedDeleted);
    {
        BBitmap plain(BRect(0, 0, 7, 7), B_CMAP8);
        // The refused view stays the caller's, which is why the test deletes it itself at the end.
        plain.AddChild(refused);
        EXPECT_EQ(plain.CountChildren(), 0);

        BBitmap bitmap(BRect(0, 0, 7, 7), B_CMAP8, true);
        NotedView* kept = new NotedView("kept", &keptDeleted);
        BView* inner = new BView(BRect(1, 1, 2, 2), "inner", B_FOLLOW_NONE, 0);
        kept->AddChild(inner);
        bitmap.AddChild(kept);
        bitmap.AddChild(removed);
        bitmap.AddChild(kept); // already there
        // Adding `kept` a second time neither counts it twice nor moves it behind `removed`.
        EXPECT_EQ(bitmap.CountChildren(), 2);
        EXPECT_EQ(bitmap.ChildAt(0), kept);
        EXPECT_EQ(bitmap.ChildAt(1), removed);
        EXPECT_EQ(bitmap.ChildAt(2), nullptr);
        EXPECT_EQ(bitmap.ChildAt(-1), nullptr);
        // `inner` is a child of `kept` and not of the bitmap, so finding it shows that the search
        // goes down the tree, while CountChildren counts direct children.
        EXPECT_EQ(bitmap.FindView("inner"), inner);
        EXPECT_EQ(bitmap.FindView("removed"), removed);
        EXPECT_EQ(bitmap.FindView("none"), nullptr);

        EXPECT_TRUE(bitmap.RemoveChild(removed));
        // Removing a view that is no longer a child, or never was one, fails and leaves the rest
        // in place.
        EXPECT_FALSE(bitmap.RemoveChild(removed));
        EXPECT_FALSE(bitmap.RemoveChild(refused));
        EXPECT_EQ(bitmap.CountChildren(), 1);
        EXPECT_EQ(bitmap.FindView("removed"), nullptr);
    }
    // The bitmaps ended with the block. The child still attached went with its bitmap; the removed
    // and the refused view are untouched, so deleting them below frees each once.
    EXPECT_TRUE(keptDeleted);
    EXPECT_FALSE(removedDeleted);
    EXPECT_FALSE(refusedDeleted);
    delete removed;
    delete refused;
}

// Pixels of the spaces the rasteriser does not draw are only held: a view there draws
// nothing, and such a bitmap drawn elsewhere copies nothing.
TEST(BitmapChildren, AViewInASpaceTheKitDoesNotDrawLeavesTheBitsAlone) {
    for (color_space space : {B_GRAY1, B_RGB15, B_RGB16, B_RGB24}) {
        SCOPED_TRACE(testing::Message() << "space " << space);
        BBitmap held(BRect(0, 0, 9, 9), space, true);
        BView* view = new BView(held.Bounds(), "view", B_FOLLOW_NONE, 0);
        held.AddChild(view);
        // The bits are copied before any drawing, since held.Bits() itself would show the change
        // on both sides of the comparison.
        std::vector<uint8> before(static_cast<const uint8*>(held.Bits()),
                                  static_cast<const uint8*>(held.Bits()) + held.BitsLength());
        ASSERT_TRUE(held.Lock());
        view->SetHighColor(0, 0, 255);
        // The rectangle reaches past the bitmap on all sides, so if the fill drew at all, it would
        // touch the visible pixels.
        view->FillRect(BRect(-5, -5, 50, 50));
        view->StrokeLine(BPoint(0, 0), BPoint(9, 9));
        // Sync comes before the unlock and the comparison, so that drawing still pending can't
        // arrive after the bits were checked.
        view->Sync();
        held.Unlock();
        EXPECT_EQ(memcmp(held.Bits(), before.data(), before.size()), 0);

        BBitmap target(BRect(0, 0, 19, 19), B_RGB32, true);
        BView* pen = new BView(target.Bounds(), "pen", B_FOLLOW_NONE, 0);
        target.AddChild(pen);
        // A new bitmap's bits are 0, so the target must still be all zeros after the held bitmap
        // is drawn onto it.
        std::vector<uint8> empty(static_cast<size_t>(target.BitsLength()), 0);
        ASSERT_TRUE(target.Lock());
        pen->DrawBitmap(&held, BPoint(0, 0));
        pen->Sync();
        target.Unlock();
        EXPECT_EQ(memcmp(target.Bits(), empty.data(), empty.size()), 0);
    }
}

} // namespace
