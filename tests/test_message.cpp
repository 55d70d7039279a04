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

// Only the addresses of these elements are used, as pointer values that are distinct and stay
// valid for the whole run. Nothing reads the ints.
int gAnchor[3];

// One trait per field type: how to add and find it, three distinct values, and a finder
// of another type that must refuse the field.
struct Int32Field {
    using Value = int32;
    // This is the code GetInfo must report for a field filled through Add. The replace test also
    // consults it to learn whether the trait's type is int32.
    static constexpr type_code kType = B_INT32_TYPE;
    static std::vector<Value> Values() { return {7, -1, INT32_MAX}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddInt32(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceInt32(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindInt32(n, i, v);
    }
    // Goes through the overload without an index, which must answer the value at index 0. Keeping
    // it apart from Find lets the tests check both overloads.
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindInt32(n, v);
    }
    // Only the status matters here: v is a place to write to and is never read. The caller expects
    // B_BAD_TYPE, since the name exists but holds int32.
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int64 v;
        return m.FindInt64(n, &v);
    }
};

struct Int64Field {
    using Value = int64;
    static constexpr type_code kType = B_INT64_TYPE;
    // Both nonzero values have 32 zero low bits: int64(1) << 40 is 1099511627776, which would come
    // back as 0 if it passed through an int32 anywhere.
    static std::vector<Value> Values() { return {INT64_MIN, 0, int64(1) << 40}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddInt64(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceInt64(n, v); }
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
    // A bool has just two values, so the first and third are equal. The neighbours still differ,
    // which is what the tests need to tell index 0 from 1 and to see the middle value removed.
    static std::vector<Value> Values() { return {true, false, true}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddBool(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceBool(n, v); }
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
    // The lengths differ on purpose: 6 characters, none, and a longer text. The empty string is a
    // real value, which must be counted and found with B_OK, not taken for a missing one.
    static std::vector<Value> Values() { return {"Varnok", "", "a longer string, with spaces"}; }
    static status_t Add(BMessage& m, const char* n, const Value& v) {
        return m.AddString(n, v.c_str());
    }
    static status_t Replace(BMessage& m, const char* n, const Value& v) {
        // Replaces through the BString overload while Add uses the const char* one, so a string
        // stored either way must read back the same.
        return m.ReplaceString(n, BString(v.c_str()));
    }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        const char* s = NULL;
        status_t status = m.FindString(n, i, &s);
        // On failure s may still be NULL, and assigning NULL to a std::string is undefined. The
        // copy also gives the test a string compared by content, not by address.
        if (status == B_OK)
            *v = s;
        return status;
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        // Reads through the BString overload, where Find above uses the const char* one.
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
    // NULL in the middle is a value like the others: finding it must give B_OK with a null
    // pointer, not an error.
    static std::vector<Value> Values() { return {&gAnchor[0], NULL, &gAnchor[2]}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddPointer(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplacePointer(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindPointer(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindPointer(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        // Where pointers have 64 bits, an int64 has the same size, so the refusal must come from
        // the type code and not from a difference in length.
        int64 v;
        return m.FindInt64(n, &v);
    }
};

struct PointField {
    using Value = BPoint;
    static constexpr type_code kType = B_POINT_TYPE;
    // The -0.5f shows that coordinates keep their sign and fraction instead of being rounded to
    // whole pixels.
    static std::vector<Value> Values() { return {BPoint(1, 2), BPoint(-0.5f, 600), BPoint(0, 0)}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddPoint(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplacePoint(n, v); }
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
        // BRect() is the default rectangle, stored and returned like the others. The 4.5f checks
        // that fractions survive.
        return {BRect(0, 0, 600, 417), BRect(), BRect(-3, 4.5f, 10, 20)};
    }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddRect(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceRect(n, v); }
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

struct Int8Field {
    using Value = int8;
    static constexpr type_code kType = B_INT8_TYPE;
    // The two ends of the int8 range with zero between them, so a wrong sign extension or a
    // narrowing would show.
    static std::vector<Value> Values() { return {-128, 0, 127}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddInt8(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceInt8(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindInt8(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindInt8(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int16 v;
        return m.FindInt16(n, &v);
    }
};

struct Int16Field {
    using Value = int16;
    static constexpr type_code kType = B_INT16_TYPE;
    static std::vector<Value> Values() { return {-32768, 1, 32767}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddInt16(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceInt16(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindInt16(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindInt16(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        int8 v;
        return m.FindInt8(n, &v);
    }
};

struct FloatField {
    using Value = float;
    static constexpr type_code kType = B_FLOAT_TYPE;
    // The tests compare floats with ==, without a tolerance. That holds because a stored value
    // must come back unchanged, not recomputed.
    static std::vector<Value> Values() { return {0.5f, -1e30f, 3.0f}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddFloat(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceFloat(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindFloat(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindFloat(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        double v;
        return m.FindDouble(n, &v);
    }
};

struct DoubleField {
    using Value = double;
    static constexpr type_code kType = B_DOUBLE_TYPE;
    // A detour through float would be visible: 1.0 / 3 would lose digits, and 1e300 is far beyond
    // the largest float, about 3.4e38.
    static std::vector<Value> Values() { return {1.0 / 3, -0.0, 1e300}; }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddDouble(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceDouble(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindDouble(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindDouble(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        float v;
        return m.FindFloat(n, &v);
    }
};

struct ColorField {
    using Value = rgb_color;
    static constexpr type_code kType = B_RGB_COLOR_TYPE;
    static std::vector<Value> Values() {
        // The first colour has four different channels, so two swapped ones would give another
        // colour. The second leaves alpha to the default of make_color, and the third is zero in
        // each channel, alpha included.
        return {make_color(1, 2, 3, 4), make_color(255, 255, 255), make_color(0, 0, 0, 0)};
    }
    static status_t Add(BMessage& m, const char* n, Value v) { return m.AddColor(n, v); }
    static status_t Replace(BMessage& m, const char* n, Value v) { return m.ReplaceColor(n, v); }
    static status_t Find(const BMessage& m, const char* n, int32 i, Value* v) {
        return m.FindColor(n, i, v);
    }
    static status_t FindFirst(const BMessage& m, const char* n, Value* v) {
        return m.FindColor(n, v);
    }
    static status_t FindAsOther(const BMessage& m, const char* n) {
        // An rgb_color is four 8-bit channels, as large as an int32. Size cannot tell the two
        // apart, so the type code has to.
        int32 v;
        return m.FindInt32(n, &v);
    }
};

// The fixture holds nothing. It exists to carry the trait, which each test body sees as TypeParam.
template <typename Field> class MessageFieldTest : public ::testing::Test {};

using FieldTypes =
    ::testing::Types<Int8Field, Int16Field, Int32Field, Int64Field, BoolField, FloatField,
                     DoubleField, StringField, PointerField, PointField, RectField, ColorField>;
// Each typed test is built and run once per trait in the list: 12 traits and 3 tests make 36 runs.
// To cover another field type, write a struct with the same members and add it to FieldTypes; the
// bodies below rely on at least three values whose first and second differ.
TYPED_TEST_SUITE(MessageFieldTest, FieldTypes);

// Adds three values under one name and one under another, then reads them back by index and
// through the overload without an index. GetInfo must report the type and the count of the one
// name asked for.
TYPED_TEST(MessageFieldTest, KeepsSeveralValuesPerNameInOrder) {
    using Field = TypeParam;
    // For BoolField this is a std::vector<bool>, whose elements are packed and cannot be referred
    // to directly. Being const, it hands out plain bools, so the loop and the Add calls work as
    // for the other types.
    const auto values = Field::Values();
    BMessage message('test');
    for (const auto& value : values)
        ASSERT_EQ(Field::Add(message, "field", value), B_OK);
    // A second name of the same type must not mix with the first.
    ASSERT_EQ(Field::Add(message, "other", values[1]), B_OK);

    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("field", &type, &count), B_OK);
    EXPECT_EQ(type, Field::kType);
    EXPECT_EQ(count, 3);

    for (int32 i = 0; i < 3; i++) {
        // A fresh value for each index, so that what an earlier pass found cannot stand in for a
        // missing write.
        typename Field::Value found{};
        ASSERT_EQ(Field::Find(message, "field", i, &found), B_OK) << "index " << i;
        EXPECT_TRUE(found == values[static_cast<size_t>(i)]) << "index " << i;
    }
    typename Field::Value first{};
    ASSERT_EQ(Field::FindFirst(message, "field", &first), B_OK);
    EXPECT_TRUE(first == values[0]);
    typename Field::Value other{};
    ASSERT_EQ(Field::FindFirst(message, "other", &other), B_OK);
    // "other" was given values[1], which differs from values[0] in each trait. If the two names
    // shared a list, this lookup would answer values[0] instead.
    EXPECT_TRUE(other == values[1]);
}

TYPED_TEST(MessageFieldTest, AnswersErrorsForWrongTypeMissingNameAndBadIndex) {
    using Field = TypeParam;
    // Two of the values are enough here: with indexes 0 and 1 in use, 2 is the first one past the
    // end.
    const auto values = Field::Values();
    BMessage message('test');
    ASSERT_EQ(Field::Add(message, "field", values[0]), B_OK);
    ASSERT_EQ(Field::Add(message, "field", values[1]), B_OK);

    typename Field::Value found{};
    // The name decides first: a known name of another type gives B_BAD_TYPE, an unknown name
    // B_NAME_NOT_FOUND, and only a known name of the right type can give B_BAD_INDEX.
    EXPECT_EQ(Field::FindAsOther(message, "field"), B_BAD_TYPE);
    EXPECT_EQ(Field::Find(message, "missing", 0, &found), B_NAME_NOT_FOUND);
    EXPECT_EQ(Field::FindFirst(message, "missing", &found), B_NAME_NOT_FOUND);
    EXPECT_EQ(Field::Find(message, "field", 2, &found), B_BAD_INDEX);
    EXPECT_EQ(Field::Find(message, "field", -1, &found), B_BAD_INDEX);
    // A name holds one type: adding another type under it is refused and adds nothing.
    EXPECT_EQ(message.AddData("field", B_RAW_TYPE, "x", 1), B_BAD_TYPE);
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("field", NULL, &count), B_OK);
    // Still the two values added above, so the refused raw value left no trace in the count.
    EXPECT_EQ(count, 2);
}

// With values A, B, C the field goes from A B C to C B C by the replacement, then to C C when
// index 1 is removed, and is gone after two removals at index 0.
TYPED_TEST(MessageFieldTest, ReplaceChangesOnlyTheFirstValueAndRemoveDataShiftsTheRest) {
    using Field = TypeParam;
    const auto values = Field::Values();
    BMessage message('test');
    // Replace does not create a field: with nothing under the name it reports that and leaves the
    // adding to AddInt32 and its kin.
    EXPECT_EQ(Field::Replace(message, "field", values[0]), B_NAME_NOT_FOUND);
    ASSERT_EQ(Field::Add(message, "field", values[0]), B_OK);
    ASSERT_EQ(Field::Add(message, "field", values[1]), B_OK);
    ASSERT_EQ(Field::Add(message, "field", values[2]), B_OK);

    ASSERT_EQ(Field::Replace(message, "field", values[2]), B_OK);
    typename Field::Value found{};
    ASSERT_EQ(Field::Find(message, "field", 0, &found), B_OK);
    EXPECT_TRUE(found == values[2]);
    ASSERT_EQ(Field::Find(message, "field", 1, &found), B_OK);
    EXPECT_TRUE(found == values[1]);
    // A replacement under a name of another type is refused and changes nothing.
    ASSERT_EQ(message.AddInt32("number", 5), B_OK);
    // The same body runs for each trait, and for Int32Field "number" is a field of its own type.
    // There the replacement succeeds and turns 5 into 7; for the other traits it is refused.
    EXPECT_EQ(Field::Replace(message, "number", values[0]),
              Field::kType == B_INT32_TYPE ? B_OK : B_BAD_TYPE);

    // Removing the middle value moves the last one down.
    ASSERT_EQ(message.RemoveData("field", 1), B_OK);
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("field", NULL, &count), B_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(Field::Find(message, "field", 0, &found), B_OK);
    EXPECT_TRUE(found == values[2]);
    ASSERT_EQ(Field::Find(message, "field", 1, &found), B_OK);
    // Index 1 held values[1] before the removal, so finding values[2] here shows that the last
    // value moved down. Index 0 holds an equal value only because of the replacement.
    EXPECT_TRUE(found == values[2]);
    EXPECT_EQ(Field::Find(message, "field", 2, &found), B_BAD_INDEX);
    EXPECT_EQ(message.RemoveData("field", 2), B_BAD_INDEX);
    EXPECT_EQ(message.RemoveData("field", -1), B_BAD_INDEX);
    // The name goes with its last value.
    ASSERT_EQ(message.RemoveData("field", 0), B_OK);
    // Index 0 again, not 1: the first removal moved the remaining value down to index 0.
    ASSERT_EQ(message.RemoveData("field", 0), B_OK);
    EXPECT_EQ(message.GetInfo("field", NULL, NULL), B_NAME_NOT_FOUND);
    EXPECT_EQ(Field::FindFirst(message, "field", &found), B_NAME_NOT_FOUND);
    // Once the last value is gone the answer is a missing name, not a bad index, so no empty field
    // stays behind.
    EXPECT_EQ(message.RemoveData("field", 0), B_NAME_NOT_FOUND);
}

// Three names: two of int32 ("a" with two values, "c"), one string ("b"), added a, b, c.
class MessageNames : public ::testing::Test {
protected:
    // The second value of "a" comes after "b" on purpose. It must join the existing name, leaving
    // the order a, b, c and not making a fourth entry. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_EQ(message.AddInt32("a", 1), B_OK);
        ASSERT_EQ(message.AddString("b", "x"), B_OK);
        ASSERT_EQ(message.AddInt32("a", 2), B_OK);
        ASSERT_EQ(message.AddInt32("c", 3), B_OK);
    }
    // GoogleTest builds a new fixture for each test, so a test may empty or change this message
    // without affecting the next one.
    BMessage message{'name'};
};

// The index counts names among those of the asked type, not values. So "c" is at index 1 among the
// int32 names but at index 2 under B_ANY_TYPE, and the two values of "a" take up one place.
TEST_F(MessageNames, GetInfoByTypeAndIndexWalksTheNamesOfThatTypeInOrder) {
    struct Case {
        type_code type;
        int32 index;
        status_t status;
        const char* name;
        // The type GetInfo must report for the name found. With B_ANY_TYPE it differs from the
        // type asked for, which is why the table has both.
        type_code found;
        int32 count;
    };
    const Case cases[] = {
        {B_INT32_TYPE, 0, B_OK, "a", B_INT32_TYPE, 2},
        {B_INT32_TYPE, 1, B_OK, "c", B_INT32_TYPE, 1},
        {B_INT32_TYPE, 2, B_BAD_INDEX, NULL, 0, 0},
        {B_INT32_TYPE, -1, B_BAD_INDEX, NULL, 0, 0},
        {B_STRING_TYPE, 0, B_OK, "b", B_STRING_TYPE, 1},
        {B_STRING_TYPE, 1, B_BAD_INDEX, NULL, 0, 0},
        {B_ANY_TYPE, 0, B_OK, "a", B_INT32_TYPE, 2},
        {B_ANY_TYPE, 1, B_OK, "b", B_STRING_TYPE, 1},
        {B_ANY_TYPE, 2, B_OK, "c", B_INT32_TYPE, 1},
        {B_ANY_TYPE, 3, B_BAD_INDEX, NULL, 0, 0},
        {B_FLOAT_TYPE, 0, B_BAD_TYPE, NULL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " index " << c.index);
        char* name = NULL;
        type_code type = 0;
        int32 count = 0;
        // A type that has names but not at this index gives B_BAD_INDEX, while a type with no name
        // at all, float here, gives B_BAD_TYPE. Error rows stop after the status, so their NULL
        // and zeros are only fillers.
        ASSERT_EQ(message.GetInfo(c.type, c.index, &name, &type, &count), c.status);
        if (c.status != B_OK)
            continue;
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(type, c.found);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
    EXPECT_EQ(message.CountNames(B_STRING_TYPE), 1);
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
    EXPECT_EQ(message.CountNames(B_FLOAT_TYPE), 0);
}

// The index of HasData counts from 0 and defaults to the first value. "a" has two values, so 1 is
// present and 2 is not.
TEST_F(MessageNames, HasDataRemoveNameAndMakeEmpty) {
    EXPECT_TRUE(message.HasData("a", B_INT32_TYPE));
    EXPECT_TRUE(message.HasData("a", B_INT32_TYPE, 1));
    EXPECT_TRUE(message.HasData("a", B_ANY_TYPE, 1));
    EXPECT_FALSE(message.HasData("a", B_INT32_TYPE, 2));
    EXPECT_FALSE(message.HasData("a", B_STRING_TYPE));
    EXPECT_FALSE(message.HasData("z", B_ANY_TYPE));
    EXPECT_FALSE(message.IsEmpty());

    // One call removes both values of "a", so the second call finds no name. A NULL name is an
    // error of its own, B_BAD_VALUE.
    EXPECT_EQ(message.RemoveName("a"), B_OK);
    EXPECT_EQ(message.RemoveName("a"), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.RemoveName(NULL), B_BAD_VALUE);
    EXPECT_FALSE(message.HasData("a", B_ANY_TYPE));
    EXPECT_EQ(message.GetInt32("c", -1), 3);
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);

    EXPECT_EQ(message.MakeEmpty(), B_OK);
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
    // MakeEmpty drops the fields but leaves the code, so a message can be refilled and sent under
    // the same what.
    EXPECT_EQ(message.what, static_cast<uint32>('name'));
    // An emptied message takes fields again.
    EXPECT_EQ(message.AddString("a", "now a string"), B_OK);
    // "a" held int32 values in SetUp. That it now takes a string shows that the old type went away
    // with the name.
    EXPECT_STREQ(message.GetString("a"), "now a string");
    EXPECT_TRUE(BMessage().IsEmpty());
}

// Refusals come first and must leave the message empty. Then follow the rules on value sizes, and
// last the Get readers, which answer a default where Find would give an error.
TEST(MessageArguments, MissingArgumentsAndMismatchedSizesAreRefused) {
    BMessage message('args');
    int32 value = 0;
    const void* data = NULL;
    ssize_t size = 0;
    EXPECT_EQ(message.AddInt32(NULL, 1), B_BAD_VALUE);
    // The cast picks the const char* overload. A bare NULL could not choose between it and the
    // BString one.
    EXPECT_EQ(message.AddString("s", static_cast<const char*>(NULL)), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, NULL, 4), B_BAD_VALUE);
    // B_ANY_TYPE is a wildcard for asking, as in HasData and CountNames, so no value can be stored
    // under it.
    EXPECT_EQ(message.AddData("any", B_ANY_TYPE, "x", 1), B_BAD_VALUE);
    // The four refused calls left nothing behind, not even a name without values.
    EXPECT_TRUE(message.IsEmpty());

    ASSERT_EQ(message.AddInt32("n", 1), B_OK);
    EXPECT_EQ(message.FindInt32("n", static_cast<int32*>(NULL)), B_BAD_VALUE);
    EXPECT_EQ(message.FindData("n", B_INT32_TYPE, NULL, &size), B_BAD_VALUE);
    // Finding under a NULL name answers that there is no such name, while adding under one, above,
    // is B_BAD_VALUE.
    EXPECT_EQ(message.FindInt32(NULL, &value), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.ReplaceString("n", static_cast<const char*>(NULL)), B_BAD_VALUE);

    // A field of fixed size takes no value of another size, added or replaced.
    ASSERT_EQ(message.AddData("fixed", B_RAW_TYPE, "abcd", 4, true), B_OK);
    // The first AddData set the size for this name to 4 bytes, so 2 bytes are refused. The lookup
    // below must still find "abcd" whole.
    EXPECT_EQ(message.AddData("fixed", B_RAW_TYPE, "ab", 2, true), B_BAD_VALUE);
    EXPECT_EQ(message.ReplaceData("fixed", B_RAW_TYPE, "ab", 2), B_BAD_VALUE);
    ASSERT_EQ(message.FindData("fixed", B_RAW_TYPE, &data, &size), B_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(memcmp(data, "abcd", 4), 0);
    // One of variable size does.
    ASSERT_EQ(message.AddData("var", B_RAW_TYPE, "abcd", 4, false), B_OK);
    ASSERT_EQ(message.AddData("var", B_RAW_TYPE, "xy", 2, false), B_OK);
    ASSERT_EQ(message.ReplaceData("var", B_RAW_TYPE, 1, "longer", 6), B_OK);
    // Index 1 held the 2 bytes "xy" and now holds 6, so a replacement in a field of variable size
    // may grow its value.
    ASSERT_EQ(message.FindData("var", B_RAW_TYPE, 1, &data, &size), B_OK);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(memcmp(data, "longer", 6), 0);
    // "var" has two values, so 2 is one past the end. Replacing there does not append.
    EXPECT_EQ(message.ReplaceData("var", B_RAW_TYPE, 2, "z", 1), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceData("var", B_INT32_TYPE, 0, "z", 1), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceData("none", B_RAW_TYPE, 0, "z", 1), B_NAME_NOT_FOUND);
    // The defaults of the convenience readers.
    EXPECT_EQ(message.GetInt32("none", -7), -7);
    // "n" holds the int32 1. The reader does not convert it to int64 but falls back to the default
    // 9.
    EXPECT_EQ(message.GetInt64("n", 9), 9); // of another type
    EXPECT_STREQ(message.GetString("none", "dflt"), "dflt");
    EXPECT_TRUE(message.GetBool("none", true));
    EXPECT_EQ(message.GetPointer("none", &value), &value);
}

TEST(MessageCode, WhatIsKeptAndSystemCodesStartWithAnUnderscore) {
    BMessage message('abcd');
    EXPECT_EQ(message.what, static_cast<uint32>('abcd'));
    EXPECT_FALSE(message.IsSystem());
    EXPECT_FALSE(message.WasDelivered());
    message.what = '_ABC';
    // The answer follows the current value of what, not the one given at construction: the same
    // message was no system message two lines earlier.
    EXPECT_TRUE(message.IsSystem());
    EXPECT_EQ(BMessage().what, 0u);
}

// Stores chunks of 3, 5 and 1 bytes under one name, then checks size and content of each by its
// index.
TEST(MessageData, RawValuesOfDifferentSizesAreCopiedAndFoundByIndex) {
    // The second chunk begins with a zero byte, so its length of 5 is given explicitly; built from
    // the literal alone it would be empty. It also shows that raw data is kept by size and not cut
    // at a zero.
    const std::vector<std::string> chunks = {"abc", std::string("\0\1\2\3\4", 5), "z"};
    BMessage message('data');
    std::vector<char> buffer;
    for (const std::string& chunk : chunks) {
        buffer.assign(chunk.begin(), chunk.end());
        // The false makes the field one of variable size. With a fixed size, the first chunk would
        // set it to 3 bytes and the next, of 5, would be refused.
        ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, buffer.data(),
                                  static_cast<ssize_t>(buffer.size()), false),
                  B_OK);
        // The message keeps its own bytes, not the caller's buffer.
        std::fill(buffer.begin(), buffer.end(), 'X');
    }

    for (int32 i = 0; i < 3; i++) {
        const void* data = NULL;
        // Starts at -1, which no chunk has as its size, so a lookup that failed to write it would
        // be noticed.
        ssize_t size = -1;
        ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, i, &data, &size), B_OK) << "index " << i;
        const std::string& chunk = chunks[static_cast<size_t>(i)];
        ASSERT_EQ(size, static_cast<ssize_t>(chunk.size())) << "index " << i;
        EXPECT_EQ(memcmp(data, chunk.data(), chunk.size()), 0) << "index " << i;
    }
    const void* data = NULL;
    ssize_t size = 0;
    // Without an index the first chunk is answered.
    ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, &data, &size), B_OK);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(memcmp(data, "abc", 3), 0);

    EXPECT_EQ(message.FindData("raw", B_INT32_TYPE, 0, &data, &size), B_BAD_TYPE);
    EXPECT_EQ(message.FindData("none", B_RAW_TYPE, 0, &data, &size), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.FindData("raw", B_RAW_TYPE, 3, &data, &size), B_BAD_INDEX);
}

// Makes three copies, by copy constructor, by assignment and from a heap message that is then
// deleted. The original is changed in each of its fields but "raw", and the copies must still show
// the state from before.
TEST(MessageCopy, IsDeep) {
    BMessage original('orig');
    original.AddInt32("n", 1);
    original.AddString("s", "before");
    original.AddPointer("p", &gAnchor[1]);
    original.AddData("raw", B_RAW_TYPE, "xy", 2);

    BMessage copied(original);
    BMessage assigned('othr');
    // Assignment must replace the old content, not merge with it. This field exists only in the
    // target and has to be gone afterwards.
    assigned.AddInt32("stale", 5);
    assigned = original;

    // Change everything in the original, then let it go.
    BMessage* source = new BMessage(original);
    // The source of this copy is deleted before the checks run, so any storage still shared with
    // it would be read after its release.
    BMessage viaHeap(*source);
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
        // The original has two values under "n" by now, 2 and 3. The copies keep the single 1.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(m->GetInt32("n", -1), 1);
        EXPECT_STREQ(m->GetString("s", ""), "before");
        // Compares the two addresses, not the texts: each copy has to hold its string in storage
        // of its own.
        EXPECT_NE(m->GetString("s", NULL), original.GetString("s", NULL));
        // The copy is deep for the message's own data only. A pointer field copies the address, so
        // it still leads to the same object.
        EXPECT_EQ(m->GetPointer("p"), &gAnchor[1]);
        const void* data = NULL;
        ssize_t size = 0;
        ASSERT_EQ(m->FindData("raw", B_RAW_TYPE, &data, &size), B_OK);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(memcmp(data, "xy", 2), 0);
    }
    int32 stale;
    EXPECT_EQ(assigned.FindInt32("stale", &stale), B_NAME_NOT_FOUND);
}

// A message that reports its own destruction, to see who owns it.
class TrackedMessage : public BMessage {
public:
    // The id travels as a field, so a test that holds only a BMessage* can still read it. The list
    // is borrowed and must outlive the message.
    TrackedMessage(uint32 what, int32 id, std::vector<int32>* deleted)
        : BMessage(what), fDeleted(deleted) {
        AddInt32("id", id);
    }
    // The fields can still be read here, because a derived destructor runs before that of its
    // base. The ids land in the list in the order of deletion.
    ~TrackedMessage() override { fDeleted->push_back(GetInt32("id", -1)); }

private:
    std::vector<int32>* fDeleted;
};

// Messages with repeated codes go in with ids 0 to 4. Their ids, not their codes, show the order,
// since three of them share 'aaaa'.
TEST(MessageQueue, HandsOutMessagesFirstInFirstOut) {
    std::vector<int32> deleted;
    // On the heap, so that the test can destroy the queue at a chosen moment and look at what was
    // deleted with it.
    BMessageQueue* queue = new BMessageQueue;
    EXPECT_TRUE(queue->IsEmpty());
    // An empty queue answers NULL at once and does not wait for a message.
    EXPECT_EQ(queue->NextMessage(), nullptr);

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
    // Ids 0 and 1 appear only now, after the explicit deletes. Had the queue deleted them too,
    // they would be listed already.
    EXPECT_EQ(deleted, (std::vector<int32>{2, 3, 4, 0, 1}));
}

// The index counts among messages of the same code: 'aaaa' sits at places 0, 2 and 4, so its index
// 1 is the message with id 2.
TEST(MessageQueue, FindsMessagesByCodeAndIndexWithoutTakingThem) {
    // Declared before the queue and so destroyed after it. Messages still queued when a test ends
    // early can then note their deletion in a list that exists.
    std::vector<int32> deleted;
    BMessageQueue queue;
    const uint32 whats[] = {'aaaa', 'bbbb', 'aaaa', 'cccc', 'aaaa'};
    for (int32 i = 0; i < 5; i++)
        queue.AddMessage(new TrackedMessage(whats[i], i, &deleted));

    struct Case {
        uint32 what;
        int32 index;
        int32 id; // -1: none
    };
    const Case cases[] = {{'aaaa', 0, 0}, {'aaaa', 1, 2},  {'aaaa', 2, 4}, {'aaaa', 3, -1},
                          {'bbbb', 0, 1}, {'bbbb', 1, -1}, {'cccc', 0, 3}, {'dddd', 0, -1}};
    for (const Case& c : cases) {
        BMessage* found = queue.FindMessage(c.what, c.index);
        // The two fallbacks keep two cases apart: -1 means that no message was found, -2 that one
        // was found without an id.
        int32 id = found != NULL ? found->GetInt32("id", -2) : -1;
        EXPECT_EQ(id, c.id) << "index " << c.index;
    }
    // The int32 argument selects the lookup by place in the whole queue, whatever the code. Places
    // run from 0 to 4 here, so 5 finds nothing.
    ASSERT_NE(queue.FindMessage(int32(3)), nullptr);
    EXPECT_EQ(queue.FindMessage(int32(3))->GetInt32("id", -1), 3);
    EXPECT_EQ(queue.FindMessage(int32(5)), nullptr);
    // None of the lookups above took a message out.
    EXPECT_EQ(queue.CountMessages(), 5);

    // Removing one leaves the order of the others alone and gives it to the caller.
    BMessage* removed = queue.FindMessage('aaaa', 1);
    queue.RemoveMessage(removed);
    EXPECT_EQ(queue.CountMessages(), 4);
    // With id 2 gone, the 'aaaa' messages left are 0 and 4, so index 1 now means id 4.
    EXPECT_EQ(queue.FindMessage('aaaa', 1)->GetInt32("id", -1), 4);
    delete removed;
    // Only the delete above noted an id. RemoveMessage itself just unlinks the message and does
    // not delete it.
    EXPECT_EQ(deleted, std::vector<int32>{2});
    for (int32 id : {0, 1, 3, 4}) {
        BMessage* next = queue.NextMessage();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetInt32("id", -1), id);
        // NextMessage hands over ownership, so the test deletes what it takes.
        delete next;
    }
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
