// Message fields and the message queue.
#include <Message.h>
#include <MessageQueue.h>
#include <String.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Supplies real, distinct addresses for the pointer tests. The ints themselves are not read; what
// counts is that an address comes back unchanged. PointerField uses the first and last elements,
// the copy test the middle one.
int gAnchor[3];

// One trait per field type: how to add and find it, three distinct values, and a finder
// of another type that must refuse the field.
struct Int32Field {
    using Value = int32;
    static constexpr type_code kType = B_INT32_TYPE;
    static std::vector<Value> Values() { return {7, -1, INT32_MAX}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddInt32(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindInt32(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindInt32(n, v);
    }
    // v is just somewhere to write, so it can stay uninitialised: the caller looks at the returned
    // status alone. The same holds for the other traits.
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int64 v;
        return m.FindInt64(n, &v);
    }
};

struct Int64Field {
    using Value = int64;
    static constexpr type_code kType = B_INT64_TYPE;
    // The first and last values do not fit in 32 bits, so a field cut down to int32 on the way
    // would show. The cast to int64 must come before the shift, since shifting a plain int by 40
    // is undefined.
    static std::vector<Value> Values() { return {INT64_MIN, 0, int64(1) << 40}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddInt64(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindInt64(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindInt64(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int32 v;
        return m.FindInt32(n, &v);
    }
};

struct BoolField {
    using Value = bool;
    static constexpr type_code kType = B_BOOL_TYPE;
    // A bool has two values, so the first and third are equal here. Mixing up index 0 and index 2
    // would go unnoticed for this type, and the other traits have to catch it.
    static std::vector<Value> Values() { return {true, false, true}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddBool(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindBool(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindBool(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int32 v;
        return m.FindInt32(n, &v);
    }
};

struct StringField {
    using Value = std::string;
    static constexpr type_code kType = B_STRING_TYPE;
    // The empty string sits in the middle to show that it is stored as a value in its own right:
    // it must be found with B_OK and take up an index.
    static std::vector<Value> Values() { return {"Varnok", "", "a longer string, with spaces"}; }
    static status_t Add(BMessage& m, const char* n, const Value& v) {
        return m.AddString(n, v.c_str());
    }
    // Goes through the const char* form, while FindFirst uses the BString form, so both are
    // exercised. The assignment waits for B_OK because s is still NULL if the find wrote nothing,
    // and building a std::string from NULL is undefined.
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        const char* s = NULL;
        status_t status = m.FindString(n, i, &s);
        if (status == B_OK)
            *v = s;
        return status;
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        BString s;
        status_t status = m.FindString(n, &s);
        if (status == B_OK)
            *v = s.String();
        return status;
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        void* v;
        return m.FindPointer(n, &v);
    }
};

struct PointerField {
    using Value = void*;
    static constexpr type_code kType = B_POINTER_TYPE;
    // NULL is stored as an ordinary value, so a caller can tell it from a missing field by the
    // status, not by the pointer.
    static std::vector<Value> Values() { return {&gAnchor[0], NULL, &gAnchor[2]}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddPointer(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindPointer(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindPointer(n, v);
    }
    // Where pointers are 64 bits wide, an int64 has the same size, so the refusal has to come from
    // the field's type code and not from its length.
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int64 v;
        return m.FindInt64(n, &v);
    }
};

struct PointField {
    using Value = BPoint;
    static constexpr type_code kType = B_POINT_TYPE;
    // The fractions in this trait and in RectField, such as -0.5 and 4.5, are exact in binary
    // floating point, so the tests can compare with == and no tolerance.
    static std::vector<Value> Values() { return {BPoint(1, 2), BPoint(-0.5f, 600), BPoint(0, 0)}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddPoint(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindPoint(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindPoint(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        BRect v;
        return m.FindRect(n, &v);
    }
};

struct RectField {
    using Value = BRect;
    static constexpr type_code kType = B_RECT_TYPE;
    static std::vector<Value> Values() {
        return {BRect(0, 0, 600, 417), BRect(), BRect(-3, 4.5f, 10, 20)};
    }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddRect(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindRect(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindRect(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        BPoint v;
        return m.FindPoint(n, &v);
    }
};

// The fixture is empty: it exists to carry the type parameter. Each TYPED_TEST below runs once per
// trait in FieldTypes, so covering a new field type takes a struct with the same members and an
// entry in that list.
template <typename Field> class MessageFieldTest : public ::testing::Test {};

using FieldTypes = ::testing::Types<Int32Field, Int64Field, BoolField, StringField, PointerField,
                                    PointField, RectField>;
TYPED_TEST_SUITE(MessageFieldTest, FieldTypes);

TYPED_TEST(MessageFieldTest, KeepsSeveralValuesPerNameInOrder) {
    using Field = TypeParam;
    // Both typed tests count on a trait giving three values: the 3s below and values[1] are
    // written for that. A trait with more or fewer would fail here.
    const auto values = Field::Values();
    BMessage message('test');
    for (const auto& value : values)
        ASSERT_EQ(Field::Add(message, "field", value), B_OK);
    // A second name of the same type must not mix with the first.
    ASSERT_EQ(Field::Add(message, "other", values[1]), B_OK);

    // Starts at values the checks below do not accept, so a GetInfo that reports B_OK without
    // filling them in is caught.
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("field", &type, &count), B_OK);
    EXPECT_EQ(type, Field::kType);
    EXPECT_EQ(count, 3);

    for (int32 i = 0; i < 3; i++) {
        typename Field::Value found{};
        ASSERT_EQ(Field::Find(message, "field", i, &found), B_OK) << "index " << i;
        EXPECT_TRUE(found == values[static_cast<size_t>(i)]) << "index " << i;
    }
    // The finder without an index must give the first value added, not the latest.
    typename Field::Value first{};
    ASSERT_EQ(Field::FindFirst(message, "field", &first), B_OK);
    EXPECT_TRUE(first == values[0]);
    typename Field::Value other{};
    ASSERT_EQ(Field::FindFirst(message, "other", &other), B_OK);
    EXPECT_TRUE(other == values[1]);
}

TYPED_TEST(MessageFieldTest, AnswersErrorsForWrongTypeMissingNameAndBadIndex) {
    using Field = TypeParam;
    const auto values = Field::Values();
    BMessage message('test');
    ASSERT_EQ(Field::Add(message, "field", values[0]), B_OK);
    ASSERT_EQ(Field::Add(message, "field", values[1]), B_OK);

    typename Field::Value found{};
    EXPECT_EQ(Field::FindAsOther(message, "field"), B_BAD_TYPE);
    EXPECT_EQ(Field::Find(message, "missing", 0, &found), B_NAME_NOT_FOUND);
    EXPECT_EQ(Field::FindFirst(message, "missing", &found), B_NAME_NOT_FOUND);
    // Two values are stored, so the valid indices are 0 and 1, and 2 is the first one past the
    // end. A negative index must get the same answer and not be taken as a position.
    EXPECT_EQ(Field::Find(message, "field", 2, &found), B_BAD_INDEX);
    EXPECT_EQ(Field::Find(message, "field", -1, &found), B_BAD_INDEX);
    // A name holds one type: adding another type under it is refused and adds nothing.
    EXPECT_EQ(message.AddFloat("field", 1.0f), B_BAD_TYPE);
    // Float is the type of none of the traits, so the refused add above is a mismatch for every
    // one of them. The count must still be the 2 added at the start; NULL is passed because the
    // type is not wanted here.
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("field", NULL, &count), B_OK);
    EXPECT_EQ(count, 2);
}

TEST(MessageData, RawValuesOfDifferentSizesAreCopiedAndFoundByIndex) {
    // The second chunk starts with a zero byte, so its length is given: without the 5, std::string
    // would stop at once and be empty. The sizes 3, 5 and 1 differ so that a find using one size
    // for all entries would fail.
    const std::vector<std::string> chunks = {"abc", std::string("\0\1\2\3\4", 5), "z"};
    BMessage message('data');
    std::vector<char> buffer;
    for (const std::string& chunk : chunks) {
        buffer.assign(chunk.begin(), chunk.end());
        // The last argument says that the items are not all of one size, which these chunks need.
        ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, buffer.data(),
                                  static_cast<ssize_t>(buffer.size()), false),
                  B_OK);
        // The message keeps its own bytes, not the caller's buffer.
        std::fill(buffer.begin(), buffer.end(), 'X');
    }

    for (int32 i = 0; i < 3; i++) {
        const void* data = NULL;
        ssize_t size = -1;
        ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, i, &data, &size), B_OK) << "index " << i;
        const std::string& chunk = chunks[static_cast<size_t>(i)];
        ASSERT_EQ(size, static_cast<ssize_t>(chunk.size())) << "index " << i;
        EXPECT_EQ(memcmp(data, chunk.data(), chunk.size()), 0) << "index " << i;
    }
    const void* data = NULL;
    ssize_t size = 0;
    ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, &data, &size), B_OK);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(memcmp(data, "abc", 3), 0);

    // The name and index exist here, so the type alone causes the error. The next two lines
    // likewise change one thing each: the name, then the index, with 3 being one past the last
    // chunk.
    EXPECT_EQ(message.FindData("raw", B_INT32_TYPE, 0, &data, &size), B_BAD_TYPE);
    EXPECT_EQ(message.FindData("none", B_RAW_TYPE, 0, &data, &size), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.FindData("raw", B_RAW_TYPE, 3, &data, &size), B_BAD_INDEX);
}

TEST(MessageCopy, IsDeep) {
    BMessage original('orig');
    original.AddInt32("n", 1);
    original.AddString("s", "before");
    original.AddPointer("p", &gAnchor[1]);
    original.AddData("raw", B_RAW_TYPE, "xy", 2);

    // Three routes to a copy are compared: the copy constructor, assignment over a message that
    // already has content, and a copy whose source is deleted before it is read.
    BMessage copied(original);
    BMessage assigned('othr');
    assigned.AddInt32("stale", 5);
    assigned = original;

    // Change everything in the original, then let it go.
    BMessage* source = new BMessage(original);
    // If this copy shared storage with source, the checks below would read freed memory once
    // source is deleted.
    BMessage viaHeap(*source);
    // After these steps the original holds 2 and 3 under "n", so a copy sharing its fields would
    // show a count of 2 or a value other than 1.
    original.ReplaceInt32("n", 2);
    original.AddInt32("n", 3);
    original.ReplaceString("s", "after");
    original.RemoveName("p");
    original.what = 'chng';
    delete source;

    for (BMessage* m : {&copied, &assigned, &viaHeap}) {
        EXPECT_EQ(m->what, static_cast<uint32>('orig'));
        int32 count = 0;
        ASSERT_EQ(m->GetInfo("n", NULL, &count), B_OK);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(m->GetInt32("n", -1), 1);
        EXPECT_STREQ(m->GetString("s", ""), "before");
        // Compares addresses, not text: the copy needs its own characters even where the contents
        // happen to match.
        EXPECT_NE(m->GetString("s", NULL), original.GetString("s", NULL));
        // A pointer field is copied as an address. Deep copying does not extend to what it points
        // at.
        EXPECT_EQ(m->GetPointer("p"), &gAnchor[1]);
        const void* data = NULL;
        ssize_t size = 0;
        ASSERT_EQ(m->FindData("raw", B_RAW_TYPE, &data, &size), B_OK);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(memcmp(data, "xy", 2), 0);
    }
    // Assignment replaces the whole content and does not merge, so the field added before it must
    // be gone.
    int32 stale;
    EXPECT_EQ(assigned.FindInt32("stale", &stale), B_NAME_NOT_FOUND);
}

// A message that reports its own destruction, to see who owns it.
class TrackedMessage : public BMessage {
public:
    // The id is kept as a message field, so tests can read it through a plain BMessage pointer.
    // The deleted list is borrowed and must outlive the message, because the destructor writes to
    // it.
    TrackedMessage(uint32 what, int32 id, std::vector<int32>* deleted)
        : BMessage(what), fDeleted(deleted) {
        AddInt32("id", id);
    }
    // The body runs before the BMessage part is destroyed, so the id field can still be read.
    ~TrackedMessage() override { fDeleted->push_back(GetInt32("id", -1)); }

private:
    std::vector<int32>* fDeleted;
};

TEST(MessageQueue, HandsOutMessagesFirstInFirstOut) {
    std::vector<int32> deleted;
    // Made on the heap so that the test decides when the queue dies and can look at the list of
    // deletions right after.
    BMessageQueue* queue = new BMessageQueue;
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->NextMessage(), nullptr);

    // Codes repeat, so a message is told apart by its id, which equals its place in the order of
    // adding.
    const uint32 whats[] = {'aaaa', 'bbbb', 'aaaa', 'cccc', 'aaaa'};
    for (int32 i = 0; i < 5; i++)
        queue->AddMessage(new TrackedMessage(whats[i], i, &deleted));
    EXPECT_EQ(queue->CountMessages(), 5);
    EXPECT_FALSE(queue->IsEmpty());

    BMessage* first = queue->NextMessage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInt32("id", -1), 0);
    BMessage* second = queue->NextMessage();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetInt32("id", -1), 1);
    EXPECT_EQ(queue->CountMessages(), 3);

    // The taken messages are the caller's: destroying the queue deletes only the rest.
    delete queue;
    EXPECT_EQ(deleted, (std::vector<int32>{2, 3, 4}));
    delete first;
    delete second;
    EXPECT_EQ(deleted, (std::vector<int32>{2, 3, 4, 0, 1}));
}

TEST(MessageQueue, FindsMessagesByCodeAndIndexWithoutTakingThem) {
    // Declared before the queue and therefore destroyed after it, so messages still queued when an
    // assertion ends the test early can record their deletion.
    std::vector<int32> deleted;
    BMessageQueue queue;
    const uint32 whats[] = {'aaaa', 'bbbb', 'aaaa', 'cccc', 'aaaa'};
    for (int32 i = 0; i < 5; i++)
        queue.AddMessage(new TrackedMessage(whats[i], i, &deleted));

    // The index counts among messages with the same code. 'aaaa' was added as ids 0, 2 and 4, so
    // index 1 gives id 2 and index 3 gives none.
    struct Case {
        uint32 what;
        int32 index;
        int32 id; // -1: none
    };
    const Case cases[] = {{'aaaa', 0, 0}, {'aaaa', 1, 2},  {'aaaa', 2, 4}, {'aaaa', 3, -1},
                          {'bbbb', 0, 1}, {'bbbb', 1, -1}, {'cccc', 0, 3}, {'dddd', 0, -1}};
    for (const Case& c : cases) {
        BMessage* found = queue.FindMessage(c.what, c.index);
        // -2 marks a message that was found but has no id, keeping that failure apart from the -1
        // for no message.
        int32 id = found != NULL ? found->GetInt32("id", -2) : -1;
        EXPECT_EQ(id, c.id) << "index " << c.index;
    }
    // With a lone int32 the lookup goes by position over all codes: position 3 is the 'cccc'
    // message, and 5 is one past the end.
    ASSERT_NE(queue.FindMessage(int32(3)), nullptr);
    EXPECT_EQ(queue.FindMessage(int32(3))->GetInt32("id", -1), 3);
    EXPECT_EQ(queue.FindMessage(int32(5)), nullptr);
    EXPECT_EQ(queue.CountMessages(), 5);

    // Removing one leaves the order of the others alone and gives it to the caller.
    BMessage* removed = queue.FindMessage('aaaa', 1);
    // Removing takes the message out without deleting it, which is why the test deletes it and
    // then expects exactly one recorded id.
    queue.RemoveMessage(removed);
    EXPECT_EQ(queue.CountMessages(), 4);
    // With id 2 gone, the remaining 'aaaa' messages are ids 0 and 4, so index 1 now means 4.
    EXPECT_EQ(queue.FindMessage('aaaa', 1)->GetInt32("id", -1), 4);
    delete removed;
    EXPECT_EQ(deleted, std::vector<int32>{2});
    for (int32 id : {0, 1, 3, 4}) {
        BMessage* next = queue.NextMessage();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetInt32("id", -1), id);
        delete next;
    }
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
