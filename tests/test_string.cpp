// BString: an owned copy of its bytes, edits by byte offset that ignore what is out of
// range, searches that answer B_ERROR, and the stream operators.
#include <String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// One edit on a string of its own: the text before, the edit as a function that changes the string
// in place, and the text wanted afterwards.
struct EditCase {
    const char* what;
    const char* start;
    std::function<void(BString&)> edit;
    const char* want;
};

TEST(StringEdits, ChangeTheBytesAndIgnoreWhatIsOutOfRange) {
    // Offsets from 0 to the length are valid for an insertion: in "ab", 2 appends, while 3 and -1
    // change nothing. Lengths are cut to what is there, so removing 99 bytes from offset 2 of
    // "abcd" leaves "ab". Where the source points into the string itself, its bytes must survive
    // the edit: inserting the "bc" of "abc" at 0 gives "bcabc".
    const EditCase cases[] = {
        {"append", "ab", [](BString& s) { s.Append("cd"); }, "abcd"},
        {"append a length", "ab", [](BString& s) { s.Append("cdef", 2); }, "abcd"},
        {"append a length past the end", "ab", [](BString& s) { s.Append("c", 5); }, "abc"},
        {"append a NULL", "ab", [](BString& s) { s.Append(static_cast<const char*>(NULL)); }, "ab"},
        {"append characters", "ab", [](BString& s) { s.Append('x', 3); }, "abxxx"},
        {"append itself", "ab", [](BString& s) { s.Append(s); }, "abab"},
        {"+= and <<", "a", [](BString& s) { (s += "b") << 'c' << "d" << BString("e"); }, "abcde"},
        {"prepend", "cd", [](BString& s) { s.Prepend("ab"); }, "abcd"},
        {"insert in the middle", "ad", [](BString& s) { s.Insert("bc", 1); }, "abcd"},
        {"insert at the end", "ab", [](BString& s) { s.Insert("c", 2); }, "abc"},
        {"insert a length", "ad", [](BString& s) { s.Insert("bcxx", 2, 1); }, "abcd"},
        {"insert past the end", "ab", [](BString& s) { s.Insert("c", 3); }, "ab"},
        {"insert before the start", "ab", [](BString& s) { s.Insert("c", -1); }, "ab"},
        {"insert a part of itself", "abc", [](BString& s) { s.Insert(s.String() + 1, 2, 0); },
         "bcabc"},
        {"remove from the middle", "abcd", [](BString& s) { s.Remove(1, 2); }, "ad"},
        {"remove past the end", "abcd", [](BString& s) { s.Remove(2, 99); }, "ab"},
        {"remove from past the end", "abcd", [](BString& s) { s.Remove(4, 1); }, "abcd"},
        {"remove nothing", "abcd", [](BString& s) { s.Remove(1, 0); }, "abcd"},
        {"truncate", "abcd", [](BString& s) { s.Truncate(1); }, "a"},
        {"truncate longer", "abcd", [](BString& s) { s.Truncate(10); }, "abcd"},
        {"truncate to nothing", "abcd", [](BString& s) { s.Truncate(0); }, ""},
        {"set to", "abcd", [](BString& s) { s.SetTo("xy"); }, "xy"},
        {"set to a length", "abcd", [](BString& s) { s.SetTo("xyz", 2); }, "xy"},
        {"set to NULL", "abcd", [](BString& s) { s.SetTo(NULL); }, ""},
        {"set to characters", "abcd", [](BString& s) { s.SetTo('z', 2); }, "zz"},
        {"set to no characters", "abcd", [](BString& s) { s.SetTo('z', 0); }, ""},
        {"set to a part of itself", "abcd", [](BString& s) { s.SetTo(s.String() + 2); }, "cd"},
        {"assign", "abcd", [](BString& s) { s = "q"; }, "q"},
        {"numbers", "", [](BString& s) { s << 12 << ' ' << -3L << ' ' << 7u << ' ' << 1.5f; },
         "12 -3 7 1.50"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        BString s(c.start);
        c.edit(s);
        // Text, length and emptiness are checked after each edit, since an edit could get the
        // bytes right and leave a stale length behind.
        EXPECT_STREQ(s.String(), c.want);
        EXPECT_EQ(s.Length(), static_cast<int32>(strlen(c.want)));
        EXPECT_EQ(s.IsEmpty(), c.want[0] == '\0');
    }
}

TEST(StringCopies, OwnTheirBytes) {
    char buffer[] = "hello";
    BString s(buffer);
    // Changes the source after the string was made; a string that kept the pointer would now read
    // "Jello".
    buffer[0] = 'J';
    EXPECT_STREQ(s.String(), "hello");
    BString copy(s);
    BString assigned;
    assigned = s;
    // Changes the original after it was copied and assigned, so a buffer shared without a copy on
    // writing would show up in the other two.
    s.Append(" world");
    EXPECT_STREQ(copy.String(), "hello");
    EXPECT_STREQ(assigned.String(), "hello");
    EXPECT_NE(copy.String(), s.String());
    // The cast makes the argument an rvalue and so picks the move constructor. The source is not
    // read again afterwards.
    BString moved(static_cast<BString&&>(copy));
    EXPECT_STREQ(moved.String(), "hello");
    EXPECT_STREQ(BString(NULL).String(), "");
    EXPECT_STREQ(BString("abcdef", 3).String(), "abc");
    EXPECT_STREQ(BString("ab", 10).String(), "ab");

    BString into("old");
    // Copies from offset 6 of "hello world" and replaces the old content instead of adding to it.
    // From offset 9 just two bytes are left, so asking for 50 below gives "ld".
    s.CopyInto(into, 6, 3);
    EXPECT_STREQ(into.String(), "wor");
    s.CopyInto(into, 9, 50);
    EXPECT_STREQ(into.String(), "ld");
    EXPECT_STREQ((BString("a") + "b" + BString("c")).String(), "abc");
}

TEST(StringSearch, AnswersOffsetsOrAnError) {
    const BString s("abcabc");
    // "bc" stands at offsets 1 and 4. A search from 2 finds the second one, still counted from the
    // start of the string, and from 5 there is only the last "c" left, so the answer is an error.
    EXPECT_EQ(s.FindFirst("bc"), 1);
    EXPECT_EQ(s.FindFirst("bc", 2), 4);
    EXPECT_EQ(s.FindFirst("bc", 5), B_ERROR);
    EXPECT_EQ(s.FindFirst("zz"), B_ERROR);
    EXPECT_EQ(s.FindFirst(static_cast<const char*>(NULL)), B_ERROR);
    EXPECT_EQ(s.FindFirst('c'), 2);
    EXPECT_EQ(s.FindFirst('c', 3), 5);
    EXPECT_EQ(s.FindFirst('z'), B_ERROR);
    EXPECT_EQ(s.FindLast('a'), 3);
    EXPECT_EQ(s.FindLast('z'), B_ERROR);
    EXPECT_EQ(s.ByteAt(0), 'a');
    EXPECT_EQ(s[5], 'c');
    // Offset 6 is the length, one past the last byte. It and a negative offset answer a zero byte
    // instead of reading outside the text.
    EXPECT_EQ(s.ByteAt(6), '\0');
    EXPECT_EQ(s.ByteAt(-1), '\0');
}

TEST(StringCompare, OrdersByBytes) {
    const BString s("abc");
    EXPECT_EQ(s.Compare("abc"), 0);
    // Just the sign of the result is part of the contract, not its size. A string that is the
    // beginning of another sorts before it, as "ab" does before "abc".
    EXPECT_LT(s.Compare("abd"), 0);
    EXPECT_GT(s.Compare("ab"), 0);
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE(s == BString("abc"));
    EXPECT_TRUE(s != "abcd");
    EXPECT_TRUE(s != BString("ab"));
    EXPECT_TRUE(BString("ab") < s);
    EXPECT_FALSE(s < BString("ab"));
    // A string built from nothing and one built from empty text are equal, so callers need not
    // tell them apart.
    EXPECT_TRUE(BString() == "");
    EXPECT_TRUE(BString() == BString(""));
}

} // namespace
