// An owned, growable, NUL-terminated byte string.
#ifndef KIT_STRING_H
#define KIT_STRING_H

#include <SupportDefs.h>

class BString {
public:
    BString();
    BString(const char* string);
    BString(const char* string, int32 maxLength);
    BString(const BString& other);
    // Being noexcept, the move is what a std::vector<BString> uses when it grows; otherwise it
    // would copy each string.
    BString(BString&& other) noexcept;
    ~BString();

    // An unallocated string has a NULL fData and reads as "", so callers need no NULL check.
    // Otherwise the pointer leads into fData and is good only while that buffer lasts.
    const char* String() const { return fData != NULL ? fData : ""; }
    // Lets a BString go where a const char* is expected. Variadic calls such as printf do no such
    // conversion and need String().
    operator const char*() const { return String(); }
    int32 Length() const { return fLength; }
    bool IsEmpty() const { return fLength == 0; }
    char ByteAt(int32 index) const;
    // Returns the byte by value, so it reads but cannot be assigned to.
    char operator[](int32 index) const { return ByteAt(index); }

    BString& operator=(const BString& other);
    BString& operator=(BString&& other) noexcept;
    BString& operator=(const char* string);
    BString& SetTo(const char* string);
    BString& SetTo(const char* string, int32 maxLength);
    BString& SetTo(char c, int32 count);

    BString& operator+=(const BString& string) { return Append(string); }
    BString& operator+=(const char* string) { return Append(string); }
    // The only overload an integer fits, so += 65 appends the character 'A'; use << for numbers.
    BString& operator+=(char c) { return Append(c, 1); }
    BString& Append(const BString& string);
    BString& Append(const char* string);
    BString& Append(const char* string, int32 length);
    BString& Append(char c, int32 count);
    BString& Prepend(const char* string);
    BString& Insert(const char* string, int32 position);
    BString& Insert(const char* string, int32 length, int32 position);
    BString& Remove(int32 from, int32 length);
    BString& Truncate(int32 newLength, bool lazy = true);
    BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;

    BString& operator<<(const char* string) { return Append(string); }
    BString& operator<<(const BString& string) { return Append(string); }
    BString& operator<<(char c) { return Append(c, 1); }
    // One overload for each integer type from int up, so none of those calls is ambiguous. A
    // double fits several equally well and needs a cast to float.
    BString& operator<<(int value);
    BString& operator<<(unsigned int value);
    BString& operator<<(long value);
    BString& operator<<(unsigned long value);
    BString& operator<<(long long value);
    BString& operator<<(unsigned long long value);
    BString& operator<<(float value);

    int32 FindFirst(const char* string, int32 fromOffset = 0) const;
    int32 FindFirst(char c, int32 fromOffset = 0) const;
    int32 FindLast(char c) const;

    int Compare(const char* string) const;
    bool operator==(const BString& other) const;
    bool operator==(const char* string) const;
    bool operator!=(const BString& other) const { return !(*this == other); }
    bool operator!=(const char* string) const { return !(*this == string); }
    bool operator<(const BString& other) const;

private:
    void _Assign(const char* string, int32 length);
    void _Reserve(int32 capacity);

    // May be NULL, which String() covers; code that uses fData directly has to check.
    char* fData;
    int32 fLength;
    int32 fCapacity;
};

// Both leave their operands alone and return a new string. This one spares a temporary BString for
// a literal on the right.
BString operator+(const BString& a, const char* b);
BString operator+(const BString& a, const BString& b);

#endif
