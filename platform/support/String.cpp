/*
 * Keeps a growable byte string in one malloc'd buffer that belongs to a single object. Text is
 * replaced through _Assign, and most additions end in Insert; both get room from _Reserve, which
 * may move the buffer. fCapacity leaves out the terminator, so the buffer is one byte larger, and
 * each edit writes a new terminator at fLength. fData stays NULL until text is first stored.
 */
#include <String.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

BString::BString() : fData(NULL), fLength(0), fCapacity(0) {}

BString::BString(const char* string) : BString() {
    SetTo(string);
}

BString::BString(const char* string, int32 maxLength) : BString() {
    SetTo(string, maxLength);
}

BString::BString(const BString& other) : BString() {
    _Assign(other.String(), other.fLength);
}

// The source is left empty with no buffer, so its destructor frees nothing and it can be assigned
// again.
BString::BString(BString&& other) noexcept
    : fData(other.fData), fLength(other.fLength), fCapacity(other.fCapacity) {
    other.fData = NULL;
    other.fLength = 0;
    other.fCapacity = 0;
}

BString::~BString() {
    free(fData);
}

char BString::ByteAt(int32 index) const {
    return index >= 0 && index < fLength ? fData[index] : '\0';
}

// Grows to at least double, so repeated appends seldom reallocate: with a capacity of 10, asking
// for 12 gives 20 and asking for 50 gives 50. Pointers into the old buffer are stale afterwards.
// Running out of memory aborts, so callers have no failure to check.
void BString::_Reserve(int32 capacity) {
    if (capacity <= fCapacity)
        return;
    int32 grown = fCapacity * 2 > capacity ? fCapacity * 2 : capacity;
    char* data = static_cast<char*>(realloc(fData, static_cast<size_t>(grown) + 1));
    if (data == NULL)
        abort();
    fData = data;
    fCapacity = grown;
}

void BString::_Assign(const char* string, int32 length) {
    // Emptying keeps the buffer for reuse and never reads `string`, so NULL may be passed with a
    // length of 0.
    if (length <= 0) {
        fLength = 0;
        if (fData != NULL)
            fData[0] = '\0';
        return;
    }
    if (fData != NULL && string >= fData && string <= fData + fLength) {
        // Assigning a part of ourselves: move within the buffer.
        memmove(fData, string, static_cast<size_t>(length));
    } else {
        _Reserve(length);
        memcpy(fData, string, static_cast<size_t>(length));
    }
    fLength = length;
    fData[fLength] = '\0';
}

BString& BString::operator=(const BString& other) {
    if (this != &other)
        _Assign(other.String(), other.fLength);
    return *this;
}

BString& BString::operator=(BString&& other) noexcept {
    if (this != &other) {
        // The old buffer goes to `other`, which frees it when it is destroyed or reuses it.
        std::swap(fData, other.fData);
        std::swap(fLength, other.fLength);
        std::swap(fCapacity, other.fCapacity);
    }
    return *this;
}

BString& BString::operator=(const char* string) {
    return SetTo(string);
}

BString& BString::SetTo(const char* string) {
    _Assign(string, string != NULL ? static_cast<int32>(strlen(string)) : 0);
    return *this;
}

BString& BString::SetTo(const char* string, int32 maxLength) {
    int32 length = 0;
    // The count stops at a terminator or at maxLength, whichever comes first, so the source needs
    // no terminator within maxLength bytes. "abcdef" with 3 gives "abc"; "ab" with 3 gives "ab".
    if (string != NULL && maxLength > 0)
        length = static_cast<int32>(strnlen(string, static_cast<size_t>(maxLength)));
    _Assign(string, length);
    return *this;
}

BString& BString::SetTo(char c, int32 count) {
    _Assign("", 0);
    return Append(c, count);
}

BString& BString::Append(const BString& string) {
    return Append(string.String(), string.fLength);
}

BString& BString::Append(const char* string) {
    return string != NULL ? Append(string, static_cast<int32>(strlen(string))) : *this;
}

BString& BString::Append(const char* string, int32 length) {
    if (string == NULL || length <= 0)
        return *this;
    // Clips the length to the text before a terminator, since Insert copies as many bytes as it is
    // told.
    length = static_cast<int32>(strnlen(string, static_cast<size_t>(length)));
    return Insert(string, length, fLength);
}

BString& BString::Append(char c, int32 count) {
    if (count <= 0)
        return *this;
    _Reserve(fLength + count);
    memset(fData + fLength, c, static_cast<size_t>(count));
    fLength += count;
    fData[fLength] = '\0';
    return *this;
}

BString& BString::Prepend(const char* string) {
    return string != NULL ? Insert(string, static_cast<int32>(strlen(string)), 0) : *this;
}

BString& BString::Insert(const char* string, int32 position) {
    return string != NULL ? Insert(string, static_cast<int32>(strlen(string)), position) : *this;
}

BString& BString::Insert(const char* string, int32 length, int32 position) {
    // A position equal to fLength is valid and appends; beyond it, or negative, the string stays
    // as it is.
    if (string == NULL || length <= 0 || position < 0 || position > fLength)
        return *this;
    // The source may live in our own buffer, which a reserve can move.
    BString copy;
    if (fData != NULL && string >= fData && string <= fData + fCapacity) {
        copy._Assign(string, length);
        string = copy.fData;
    }
    _Reserve(fLength + length);
    // Opens the gap from the end of the text: inserting "cd" at 2 in "abef" moves "ef" to 4, then
    // fills 2 and 3. The ranges can overlap, hence memmove. The terminator isn't moved, so it is
    // written again below.
    memmove(fData + position + length, fData + position, static_cast<size_t>(fLength - position));
    memcpy(fData + position, string, static_cast<size_t>(length));
    fLength += length;
    fData[fLength] = '\0';
    return *this;
}

BString& BString::Remove(int32 from, int32 length) {
    if (from < 0 || from >= fLength || length <= 0)
        return *this;
    // Compared by subtraction so that a huge length can't overflow. Removing 10 from offset 4 of
    // "abcdef" is cut to 2 and leaves "abcd".
    if (length > fLength - from)
        length = fLength - from;
    memmove(fData + from, fData + from + length, static_cast<size_t>(fLength - from - length));
    fLength -= length;
    fData[fLength] = '\0';
    return *this;
}

// Only shortens; a negative or larger length changes nothing. The second argument is ignored, and
// the buffer keeps its size.
BString& BString::Truncate(int32 newLength, bool) {
    if (newLength >= 0 && newLength < fLength) {
        fLength = newLength;
        fData[fLength] = '\0';
    }
    return *this;
}

BString& BString::CopyInto(BString& into, int32 fromOffset, int32 length) const {
    if (fromOffset < 0 || fromOffset > fLength || length < 0)
        return into;
    if (length > fLength - fromOffset)
        length = fLength - fromOffset;
    // Built apart from `into`, which may be this very string. A bad offset or length has returned
    // above with `into` unchanged.
    BString copy(String() + fromOffset, length);
    into = std::move(copy);
    return into;
}

template <typename T> static BString& appendFormatted(BString& s, const char* format, T value) {
    // Room for the longest value the operators below pass: 20 characters for a 64-bit integer, 43
    // for the largest negative float with two decimals.
    char buffer[64];
    snprintf(buffer, sizeof(buffer), format, value);
    return s.Append(buffer);
}

BString& BString::operator<<(int value) {
    return appendFormatted(*this, "%d", value);
}
BString& BString::operator<<(unsigned int value) {
    return appendFormatted(*this, "%u", value);
}
BString& BString::operator<<(long value) {
    return appendFormatted(*this, "%ld", value);
}
BString& BString::operator<<(unsigned long value) {
    return appendFormatted(*this, "%lu", value);
}
BString& BString::operator<<(long long value) {
    return appendFormatted(*this, "%lld", value);
}
BString& BString::operator<<(unsigned long long value) {
    return appendFormatted(*this, "%llu", value);
}
BString& BString::operator<<(float value) {
    return appendFormatted(*this, "%.2f", static_cast<double>(value));
}

int32 BString::FindFirst(const char* string, int32 fromOffset) const {
    if (string == NULL || fromOffset < 0 || fromOffset > fLength)
        return B_ERROR;
    const char* found = strstr(String() + fromOffset, string);
    // The index counts from the start of the string, not from fromOffset: "l" in "hello" from 3
    // gives 3.
    return found != NULL ? static_cast<int32>(found - String()) : B_ERROR;
}

int32 BString::FindFirst(char c, int32 fromOffset) const {
    // A negative offset searches from the start here, where the overload for strings returns
    // B_ERROR.
    for (int32 i = fromOffset < 0 ? 0 : fromOffset; i < fLength; i++) {
        if (fData[i] == c)
            return i;
    }
    return B_ERROR;
}

int32 BString::FindLast(char c) const {
    for (int32 i = fLength - 1; i >= 0; i--) {
        if (fData[i] == c)
            return i;
    }
    return B_ERROR;
}

int BString::Compare(const char* string) const {
    return strcmp(String(), string != NULL ? string : "");
}

bool BString::operator==(const BString& other) const {
    // Equal lengths are checked first, so memcmp stays within both strings. It also compares bytes
    // after an embedded NUL, where Compare stops.
    return fLength == other.fLength && memcmp(String(), other.String(), fLength) == 0;
}

bool BString::operator==(const char* string) const {
    return Compare(string) == 0;
}

bool BString::operator<(const BString& other) const {
    return Compare(other.String()) < 0;
}

BString operator+(const BString& a, const char* b) {
    // Works on a copy, so neither operand changes; adding a NULL `b` gives just the copy of `a`.
    BString result(a);
    return result.Append(b);
}

BString operator+(const BString& a, const BString& b) {
    BString result(a);
    return result.Append(b);
}
