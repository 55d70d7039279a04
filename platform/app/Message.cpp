/*
 * Stores a message as a command code plus named fields, each with one type and a list of values
 * kept as raw bytes. The typed Add, Find and Replace calls only choose a type code and a size; the
 * work is done by AddData(), _Find() and ReplaceData(). Reads go through _Read(), which never
 * allocates fields, and adding goes through _Write(), which makes them on demand. Found data and
 * strings are pointers into the message, so they last only as long as the value they point at.
 * Nothing here takes a lock.
 */
#include <Message.h>
#include <String.h>

#include "MessageFields.h"

#include <cstdio>
#include <cstring>

using BPrivate::MessageField;
using BPrivate::MessageFields;

// A NULL fFields means no fields yet, and a NULL fTarget makes the looper's loop hand the message
// to the looper itself.
BMessage::BMessage() : what(0), fFields(NULL), fTarget(NULL), fDelivered(false) {}

BMessage::BMessage(uint32 command)
    : what(command), fFields(NULL), fTarget(NULL), fDelivered(false) {}

// The fields are copied in depth, so both messages can change or die independently. The target and
// the delivered mark belong to one trip through a queue, so a copy starts without them.
BMessage::BMessage(const BMessage& other)
    : what(other.what), fFields(other.fFields != NULL ? new MessageFields(*other.fFields) : NULL),
      fTarget(NULL), fDelivered(false) {}

BMessage::~BMessage() {
    delete fFields;
}

// Replaces the code and the fields but leaves this message's own fTarget and fDelivered as they
// were.
BMessage& BMessage::operator=(const BMessage& other) {
    if (this != &other) {
        what = other.what;
        if (other.fFields == NULL) {
            delete fFields;
            fFields = NULL;
        } else {
            // Reuses the fields object already here, or makes one, and copies the other's fields
            // into it.
            _Write() = *other.fFields;
        }
    }
    return *this;
}

// Most messages carry no fields at all: theirs are made on the first write.
const MessageFields& BMessage::_Read() const {
    // One empty set shared by all messages without fields; it is const, so no reader can put
    // anything into it.
    static const MessageFields sNone;
    return fFields != NULL ? *fFields : sNone;
}

// Call this only to store something: it allocates. The removing calls test fFields themselves, so
// removing from an empty message allocates nothing.
MessageFields& BMessage::_Write() {
    if (fFields == NULL)
        fFields = new MessageFields;
    return *fFields;
}

// Either result pointer may be NULL when the caller doesn't need it. An absent name, or a NULL
// one, leaves both untouched.
status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const {
    const MessageField* field = name != NULL ? _Read().Find(name) : NULL;
    if (field == NULL)
        return B_NAME_NOT_FOUND;
    if (typeFound != NULL)
        *typeFound = field->type;
    if (countFound != NULL)
        *countFound = static_cast<int32>(field->items.size());
    return B_OK;
}

// The index counts only fields of the wanted type. With an int32 field "a", a string field "b" and
// an int32 field "c" in that order, asking for B_INT32_TYPE at index 1 passes "a", skips "b"
// without counting it and finds "c".
status_t BMessage::GetInfo(type_code type, int32 index, char** nameFound, type_code* typeFound,
                           int32* countFound) const {
    int32 seen = 0;
    for (const MessageField& field : _Read().Fields()) {
        if (type != B_ANY_TYPE && field.type != type)
            continue;
        // The count rises even when the index doesn't match, so after the loop it holds the number
        // of fields of that type.
        if (seen++ != index)
            continue;
        // Points at the field's own name: the caller must neither write to it nor free it, nor
        // keep it after the field is removed.
        if (nameFound != NULL)
            *nameFound = const_cast<char*>(field.name.c_str());
        if (typeFound != NULL)
            *typeFound = field.type;
        if (countFound != NULL)
            *countFound = static_cast<int32>(field.items.size());
        return B_OK;
    }
    // Zero seen means no field has the type; otherwise the index was negative or too large. In the
    // example above index 2 ends with seen at 2 and gives B_BAD_INDEX. A message without fields
    // gives B_BAD_TYPE even for B_ANY_TYPE.
    return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

int32 BMessage::CountNames(type_code type) const {
    int32 count = 0;
    for (const MessageField& field : _Read().Fields()) {
        if (type == B_ANY_TYPE || field.type == type)
            count++;
    }
    return count;
}

bool BMessage::IsEmpty() const {
    return _Read().Fields().empty();
}

// Keeps the code in what, and keeps the fields object for later writes.
status_t BMessage::MakeEmpty() {
    if (fFields != NULL)
        fFields->Clear();
    return B_OK;
}

status_t BMessage::RemoveName(const char* name) {
    if (name == NULL)
        return B_BAD_VALUE;
    return fFields != NULL && fFields->Remove(name) ? B_OK : B_NAME_NOT_FOUND;
}

status_t BMessage::RemoveData(const char* name, int32 index) {
    MessageField* field = name != NULL && fFields != NULL ? fFields->Find(name) : NULL;
    if (field == NULL)
        return B_NAME_NOT_FOUND;
    if (index < 0 || index >= static_cast<int32>(field->items.size()))
        return B_BAD_INDEX;
    // Later values move down by one: after removing index 0 of three, the old index 1 is found at
    // 0. To remove several by index, go from the highest down.
    field->items.erase(field->items.begin() + index);
    // A field goes with its last value, so the name is then not found, rather than found with a
    // count of 0. The field pointer must not be used after this.
    if (field->items.empty())
        fFields->Remove(name);
    return B_OK;
}

// True only if the name, the type and the index all match; B_ANY_TYPE accepts any type.
bool BMessage::HasData(const char* name, type_code type, int32 index) const {
    return _Find(name, type, index, NULL, NULL) == B_OK;
}

// The unnamed last argument is ignored. The fields object is made before Add() can refuse the
// data.
status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32) {
    return _Write().Add(name, type, data, numBytes, isFixedSize);
}

// The checks run in a fixed order, and the first failure is the answer: name, then type, then
// index. A wrong type with a wrong index therefore reports B_BAD_TYPE. The results are written
// only on success, and either pointer may be NULL.
status_t BMessage::_Find(const char* name, type_code type, int32 index, const void** data,
                         ssize_t* size) const {
    const MessageField* field = name != NULL ? _Read().Find(name) : NULL;
    if (field == NULL)
        return B_NAME_NOT_FOUND;
    if (type != B_ANY_TYPE && field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || index >= static_cast<int32>(field->items.size()))
        return B_BAD_INDEX;
    const std::vector<uint8>& item = field->items[index];
    // Points into the stored bytes without copying; replacing or removing the value, or destroying
    // the message, ends its use.
    if (data != NULL)
        *data = item.data();
    if (size != NULL)
        *size = static_cast<ssize_t>(item.size());
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const {
    return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const {
    // The data pointer is required here, unlike in _Find(); numBytes may still be NULL.
    if (data == NULL)
        return B_BAD_VALUE;
    return _Find(name, type, index, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data,
                               ssize_t numBytes) {
    return ReplaceData(name, type, 0, data, numBytes);
}

// Changes a value that already exists and never adds one, so a missing field or index is an error.
// On any error the old value stays.
status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes) {
    // NULL data is accepted only with a size of 0, which stores an empty value.
    if (numBytes < 0 || (data == NULL && numBytes > 0))
        return B_BAD_VALUE;
    MessageField* field = name != NULL && fFields != NULL ? fFields->Find(name) : NULL;
    if (field == NULL)
        return B_NAME_NOT_FOUND;
    // An exact match is needed: B_ANY_TYPE is no wildcard here, as it is in _Find().
    if (field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || index >= static_cast<int32>(field->items.size()))
        return B_BAD_INDEX;
    // A field of fixed size keeps one size for all its values, as AddData insists.
    if (field->fixedSize && field->items[index].size() != static_cast<size_t>(numBytes))
        return B_BAD_VALUE;
    const uint8* bytes = static_cast<const uint8*>(data);
    // Takes a copy of the bytes, resizing the value to numBytes.
    field->items[index].assign(bytes, bytes + numBytes);
    return B_OK;
}

// Shared by the finders of fixed-size values. The caller's variable is written only on success, so
// a default put there beforehand survives a failure.
template <typename T>
status_t BMessage::_FindFixed(const char* name, type_code type, int32 index, T* value) const {
    if (value == NULL)
        return B_BAD_VALUE;
    const void* data;
    ssize_t size;
    status_t status = _Find(name, type, index, &data, &size);
    if (status != B_OK)
        return status;
    // The type code alone doesn't prove the size, since AddData() lets the caller give both. Four
    // bytes stored as B_INT64_TYPE end here with B_BAD_DATA instead of being read as eight.
    if (size != static_cast<ssize_t>(sizeof(T)))
        return B_BAD_DATA;
    // Copied bytewise, since the stored bytes are a plain uint8 array and not an object of type T.
    memcpy(value, data, sizeof(T));
    return B_OK;
}

// Replaces the first value only; other indexes need ReplaceData() with an index.
template <typename T>
status_t BMessage::_Replace(const char* name, type_code type, const T& value) {
    return ReplaceData(name, type, 0, &value, sizeof(T));
}

// The typed adders for plain values store the bytes of the argument as they lie in memory, and the
// matching finder expects exactly that size.
status_t BMessage::AddBool(const char* name, bool value) {
    return AddData(name, B_BOOL_TYPE, &value, sizeof(value));
}
status_t BMessage::AddInt8(const char* name, int8 value) {
    return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}
status_t BMessage::AddInt16(const char* name, int16 value) {
    return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}
status_t BMessage::AddInt32(const char* name, int32 value) {
    return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}
status_t BMessage::AddInt64(const char* name, int64 value) {
    return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}
status_t BMessage::AddFloat(const char* name, float value) {
    return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}
status_t BMessage::AddDouble(const char* name, double value) {
    return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}
// Stores the address, not what it points at: the object stays the caller's, and must still exist
// when a receiver uses the pointer.
status_t BMessage::AddPointer(const char* name, const void* pointer) {
    return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}
status_t BMessage::AddString(const char* name, const char* string) {
    if (string == NULL)
        return B_BAD_VALUE;
    // The terminator is stored too, which FindString() insists on: "abc" takes 4 bytes and an
    // empty string takes 1. Lengths differ between values, so the field isn't of fixed size.
    return AddData(name, B_STRING_TYPE, string, static_cast<ssize_t>(strlen(string) + 1), false);
}
status_t BMessage::AddString(const char* name, const BString& string) {
    return AddData(name, B_STRING_TYPE, string.String(), string.Length() + 1, false);
}
status_t BMessage::AddPoint(const char* name, BPoint point) {
    return AddData(name, B_POINT_TYPE, &point, sizeof(point));
}
status_t BMessage::AddRect(const char* name, BRect rect) {
    return AddData(name, B_RECT_TYPE, &rect, sizeof(rect));
}
status_t BMessage::AddColor(const char* name, rgb_color color) {
    return AddData(name, B_RGB_COLOR_TYPE, &color, sizeof(color));
}
// The finders come in pairs: without an index they read the first value, at index 0.
status_t BMessage::FindBool(const char* name, bool* value) const {
    return _FindFixed(name, B_BOOL_TYPE, 0, value);
}
status_t BMessage::FindBool(const char* name, int32 index, bool* value) const {
    return _FindFixed(name, B_BOOL_TYPE, index, value);
}
status_t BMessage::FindInt8(const char* name, int8* value) const {
    return _FindFixed(name, B_INT8_TYPE, 0, value);
}
status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const {
    return _FindFixed(name, B_INT8_TYPE, index, value);
}
status_t BMessage::FindInt16(const char* name, int16* value) const {
    return _FindFixed(name, B_INT16_TYPE, 0, value);
}
status_t BMessage::FindInt16(const char* name, int32 index, int16* value) const {
    return _FindFixed(name, B_INT16_TYPE, index, value);
}
status_t BMessage::FindInt32(const char* name, int32* value) const {
    return _FindFixed(name, B_INT32_TYPE, 0, value);
}
status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
    return _FindFixed(name, B_INT32_TYPE, index, value);
}
status_t BMessage::FindInt64(const char* name, int64* value) const {
    return _FindFixed(name, B_INT64_TYPE, 0, value);
}
status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const {
    return _FindFixed(name, B_INT64_TYPE, index, value);
}
status_t BMessage::FindFloat(const char* name, float* value) const {
    return _FindFixed(name, B_FLOAT_TYPE, 0, value);
}
status_t BMessage::FindFloat(const char* name, int32 index, float* value) const {
    return _FindFixed(name, B_FLOAT_TYPE, index, value);
}
status_t BMessage::FindDouble(const char* name, double* value) const {
    return _FindFixed(name, B_DOUBLE_TYPE, 0, value);
}
status_t BMessage::FindDouble(const char* name, int32 index, double* value) const {
    return _FindFixed(name, B_DOUBLE_TYPE, index, value);
}
status_t BMessage::FindPointer(const char* name, void** pointer) const {
    return _FindFixed(name, B_POINTER_TYPE, 0, pointer);
}
status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const {
    return _FindFixed(name, B_POINTER_TYPE, index, pointer);
}
// The text stays in the message; use the BString form for a copy that must outlive it.
status_t BMessage::FindString(const char* name, const char** string) const {
    return FindString(name, 0, string);
}
status_t BMessage::FindString(const char* name, int32 index, const char** string) const {
    if (string == NULL)
        return B_BAD_VALUE;
    const void* data;
    ssize_t size;
    status_t status = _Find(name, B_STRING_TYPE, index, &data, &size);
    if (status != B_OK)
        return status;
    // Strings are stored with their terminator; anything else is not a string.
    const char* text = static_cast<const char*>(data);
    // The size is tested first, as an empty value has no last byte to look at.
    if (size < 1 || text[size - 1] != '\0')
        return B_BAD_DATA;
    *string = text;
    return B_OK;
}
status_t BMessage::FindString(const char* name, BString* string) const {
    return FindString(name, 0, string);
}
// On failure the caller's BString keeps its old text.
status_t BMessage::FindString(const char* name, int32 index, BString* string) const {
    if (string == NULL)
        return B_BAD_VALUE;
    const char* text;
    status_t status = FindString(name, index, &text);
    if (status == B_OK)
        string->SetTo(text);
    return status;
}
status_t BMessage::FindPoint(const char* name, BPoint* point) const {
    return _FindFixed(name, B_POINT_TYPE, 0, point);
}
status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const {
    return _FindFixed(name, B_POINT_TYPE, index, point);
}
status_t BMessage::FindRect(const char* name, BRect* rect) const {
    return _FindFixed(name, B_RECT_TYPE, 0, rect);
}
status_t BMessage::FindRect(const char* name, int32 index, BRect* rect) const {
    return _FindFixed(name, B_RECT_TYPE, index, rect);
}
status_t BMessage::FindColor(const char* name, rgb_color* color) const {
    return _FindFixed(name, B_RGB_COLOR_TYPE, 0, color);
}
status_t BMessage::FindColor(const char* name, int32 index, rgb_color* color) const {
    return _FindFixed(name, B_RGB_COLOR_TYPE, index, color);
}
// The typed replacers act on index 0 and fail with B_NAME_NOT_FOUND if the field was never added.
status_t BMessage::ReplaceBool(const char* name, bool value) {
    return _Replace(name, B_BOOL_TYPE, value);
}
status_t BMessage::ReplaceInt8(const char* name, int8 value) {
    return _Replace(name, B_INT8_TYPE, value);
}
status_t BMessage::ReplaceInt16(const char* name, int16 value) {
    return _Replace(name, B_INT16_TYPE, value);
}
status_t BMessage::ReplaceInt32(const char* name, int32 value) {
    return _Replace(name, B_INT32_TYPE, value);
}
status_t BMessage::ReplaceInt64(const char* name, int64 value) {
    return _Replace(name, B_INT64_TYPE, value);
}
status_t BMessage::ReplaceFloat(const char* name, float value) {
    return _Replace(name, B_FLOAT_TYPE, value);
}
status_t BMessage::ReplaceDouble(const char* name, double value) {
    return _Replace(name, B_DOUBLE_TYPE, value);
}
status_t BMessage::ReplacePointer(const char* name, const void* pointer) {
    return _Replace(name, B_POINTER_TYPE, pointer);
}
status_t BMessage::ReplaceString(const char* name, const char* string) {
    if (string == NULL)
        return B_BAD_VALUE;
    // The new text may be longer or shorter than the old, because AddString() makes fields without
    // a fixed size: "hi" with 3 bytes can become "hello" with 6.
    return ReplaceData(name, B_STRING_TYPE, 0, string, static_cast<ssize_t>(strlen(string) + 1));
}
status_t BMessage::ReplaceString(const char* name, const BString& string) {
    return ReplaceData(name, B_STRING_TYPE, 0, string.String(), string.Length() + 1);
}
status_t BMessage::ReplacePoint(const char* name, BPoint point) {
    return _Replace(name, B_POINT_TYPE, point);
}
status_t BMessage::ReplaceRect(const char* name, BRect rect) {
    return _Replace(name, B_RECT_TYPE, rect);
}
status_t BMessage::ReplaceColor(const char* name, rgb_color color) {
    return _Replace(name, B_RGB_COLOR_TYPE, color);
}

// The Get calls give the default for any failure, so a field of another type looks the same as a
// missing one. Use the Find calls where the difference matters. The local value is read only after
// B_OK, as it is unset otherwise.
bool BMessage::GetBool(const char* name, bool defaultValue) const {
    bool value;
    return FindBool(name, &value) == B_OK ? value : defaultValue;
}
int32 BMessage::GetInt32(const char* name, int32 defaultValue) const {
    int32 value;
    return FindInt32(name, &value) == B_OK ? value : defaultValue;
}
int64 BMessage::GetInt64(const char* name, int64 defaultValue) const {
    int64 value;
    return FindInt64(name, &value) == B_OK ? value : defaultValue;
}
// The result points either into this message or at the caller's own default, so it must not be
// freed as a copy.
const char* BMessage::GetString(const char* name, const char* defaultValue) const {
    const char* value;
    return FindString(name, &value) == B_OK ? value : defaultValue;
}
void* BMessage::GetPointer(const char* name, const void* defaultValue) const {
    void* value;
    // The cast only fits the default to the return type; a default that is really const must still
    // not be written through.
    return FindPointer(name, &value) == B_OK ? value : const_cast<void*>(defaultValue);
}

bool BMessage::IsSystem() const {
    // System codes are written '_XXX'.
    return (what >> 24) == '_';
}

void BMessage::PrintToStream() const {
    // Splits the code into four characters, highest byte first, so 0x41424344 prints as ABCD. The
    // closing 0 ends the string for printf; a zero byte within the code ends it earlier, so a code
    // of 1 prints nothing between the quotes.
    char code[5] = {static_cast<char>(what >> 24), static_cast<char>(what >> 16),
                    static_cast<char>(what >> 8), static_cast<char>(what), 0};
    printf("BMessage('%s') {\n", code);
    // Lists names and value counts only, not the values.
    for (const MessageField& field : _Read().Fields())
        printf("    %s: %zu value(s)\n", field.name.c_str(), field.items.size());
    printf("}\n");
}
