// A command code with named, typed fields: what loopers pass between threads.
#ifndef KIT_MESSAGE_H
#define KIT_MESSAGE_H

#include <AppDefs.h>
#include <GraphicsDefs.h>
#include <Rect.h>
#include <TypeConstants.h>

// Holds a command code beside a store of named fields, where one name can carry several values
// told apart by an index. The raw AddData, FindData and ReplaceData take a type code and a byte
// count, and the typed methods offer the same work for one type each. Those three families report
// through a status_t, with found values going out through a pointer, while the Get readers return
// the value itself. Delivery state is kept apart from the fields, and the two friend classes have
// access to it.
class BString;
class BHandler;
class BLooper;

namespace BPrivate {
class LooperCore;
class MessageFields;
} // namespace BPrivate

class BMessage {
public:
    uint32 what;

    BMessage();
    // Not explicit, so a bare uint32 turns into a message wherever a BMessage is expected.
    BMessage(uint32 what);
    BMessage(const BMessage& other);
    // Virtual because messages change owner as BMessage pointers, for instance through
    // BMessageQueue, and the one who deletes may hold a derived object.
    virtual ~BMessage();
    BMessage& operator=(const BMessage& other);

    // B_OK is 0 and the error codes are negative, so compare the result with B_OK: a bare truth
    // test reads success as false.
    status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = NULL) const;
    // Looks fields up by position instead of by name; CountNames with the same type gives the
    // bound for index.
    status_t GetInfo(type_code type, int32 index, char** nameFound, type_code* typeFound,
                     int32* countFound = NULL) const;
    int32 CountNames(type_code type) const;
    bool IsEmpty() const;
    status_t MakeEmpty();
    status_t RemoveName(const char* name);
    // Left out, the index means the first value alone; RemoveName is the call for a whole name.
    status_t RemoveData(const char* name, int32 index = 0);
    bool HasData(const char* name, type_code type, int32 index = 0) const;

    // Data whose items vary in size needs an explicit false for isFixedSize, since the default
    // says they are fixed.
    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                     bool isFixedSize = true, int32 count = 1);
    // Hands out a const pointer and a size instead of filling a buffer of the caller's, so the
    // data is not to be written through it.
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
    status_t FindData(const char* name, type_code type, int32 index, const void** data,
                      ssize_t* numBytes) const;
    status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
                         ssize_t numBytes);

    status_t AddBool(const char* name, bool value);
    status_t AddInt8(const char* name, int8 value);
    status_t AddInt16(const char* name, int16 value);
    status_t AddInt32(const char* name, int32 value);
    status_t AddInt64(const char* name, int64 value);
    status_t AddFloat(const char* name, float value);
    status_t AddDouble(const char* name, double value);
    // No length goes with the pointer, so the address alone can be carried; what it points to must
    // outlive its use by the receiver.
    status_t AddPointer(const char* name, const void* pointer);
    status_t AddString(const char* name, const char* string);
    status_t AddString(const char* name, const BString& string);
    status_t AddPoint(const char* name, BPoint point);
    status_t AddRect(const char* name, BRect rect);
    status_t AddColor(const char* name, rgb_color color);

    status_t FindBool(const char* name, bool* value) const;
    status_t FindBool(const char* name, int32 index, bool* value) const;
    status_t FindInt8(const char* name, int8* value) const;
    status_t FindInt8(const char* name, int32 index, int8* value) const;
    status_t FindInt16(const char* name, int16* value) const;
    status_t FindInt16(const char* name, int32 index, int16* value) const;
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t FindInt64(const char* name, int64* value) const;
    status_t FindInt64(const char* name, int32 index, int64* value) const;
    status_t FindFloat(const char* name, float* value) const;
    status_t FindFloat(const char* name, int32 index, float* value) const;
    status_t FindDouble(const char* name, double* value) const;
    status_t FindDouble(const char* name, int32 index, double* value) const;
    status_t FindPointer(const char* name, void** pointer) const;
    status_t FindPointer(const char* name, int32 index, void** pointer) const;
    status_t FindString(const char* name, const char** string) const;
    status_t FindString(const char* name, int32 index, const char** string) const;
    // Fills a string object of the caller's, where the const char** forms hand out a bare pointer.
    status_t FindString(const char* name, BString* string) const;
    status_t FindString(const char* name, int32 index, BString* string) const;
    status_t FindPoint(const char* name, BPoint* point) const;
    status_t FindPoint(const char* name, int32 index, BPoint* point) const;
    status_t FindRect(const char* name, BRect* rect) const;
    status_t FindRect(const char* name, int32 index, BRect* rect) const;
    status_t FindColor(const char* name, rgb_color* color) const;
    status_t FindColor(const char* name, int32 index, rgb_color* color) const;

    // Each replaces the first value of the name.
    status_t ReplaceBool(const char* name, bool value);
    status_t ReplaceInt8(const char* name, int8 value);
    status_t ReplaceInt16(const char* name, int16 value);
    status_t ReplaceInt32(const char* name, int32 value);
    status_t ReplaceInt64(const char* name, int64 value);
    status_t ReplaceFloat(const char* name, float value);
    status_t ReplaceDouble(const char* name, double value);
    status_t ReplacePointer(const char* name, const void* pointer);
    status_t ReplaceString(const char* name, const char* string);
    status_t ReplaceString(const char* name, const BString& string);
    status_t ReplacePoint(const char* name, BPoint point);
    status_t ReplaceRect(const char* name, BRect rect);
    status_t ReplaceColor(const char* name, rgb_color color);

    // Convenience readers that answer a default when the field is missing.
    bool GetBool(const char* name, bool defaultValue = false) const;
    // Has no built-in default, unlike GetBool, so the caller must pick a number that can't be
    // mistaken for a real value if a missing field matters.
    int32 GetInt32(const char* name, int32 defaultValue) const;
    int64 GetInt64(const char* name, int64 defaultValue) const;
    // Without a default of the caller's a missing field gives NULL, so check before using the
    // text.
    const char* GetString(const char* name, const char* defaultValue = NULL) const;
    // Takes the default as const but returns a plain pointer, so the type no longer guards a const
    // default from being written to.
    void* GetPointer(const char* name, const void* defaultValue = NULL) const;

    bool WasDelivered() const { return fDelivered; }
    bool IsSystem() const;

    void PrintToStream() const;

private:
    // The friends can reach fTarget and fDelivered, for which this class declares no public
    // setter.
    friend class BLooper;
    friend class BPrivate::LooperCore;

    const BPrivate::MessageFields& _Read() const;
    // Not const, so the const readers can't call it and have to go through _Read.
    BPrivate::MessageFields& _Write();
    status_t _Find(const char* name, type_code type, int32 index, const void** data,
                   ssize_t* size) const;
    // T and the type code are separate arguments, and the compiler does not check that they agree:
    // int32 has to go with B_INT32_TYPE, and so on.
    template <typename T>
    status_t _FindFixed(const char* name, type_code type, int32 index, T* value) const;
    // Takes no index, in line with the typed Replace methods, which change the first value.
    template <typename T> status_t _Replace(const char* name, type_code type, const T& value);

    // The type is only declared above, so its layout can change without changing the size of a
    // BMessage. A default copy would duplicate just this pointer, hence the copy constructor,
    // assignment and destructor declared here.
    BPrivate::MessageFields* fFields;
    BHandler* fTarget;
    bool fDelivered;
};

#endif
