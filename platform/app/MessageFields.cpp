/*
 * Keeps the fields in the order they were added and finds them by a plain search over their names.
 * Add reuses a field of the same name, so names stay unique.
 */
#include "MessageFields.h"

#include <TypeConstants.h>

#include <cstring>

namespace BPrivate {

MessageField* MessageFields::Find(const char* name) {
    for (MessageField& field : fFields) {
        if (field.name == name)
            return &field;
    }
    return NULL;
}

const MessageField* MessageFields::Find(const char* name) const {
    return const_cast<MessageFields*>(this)->Find(name);
}

// The first add settles the field's type and whether its size is fixed; later adds cannot change
// either.
status_t MessageFields::Add(const char* name, type_code type, const void* data, ssize_t size,
                            bool fixedSize) {
    if (name == NULL || type == B_ANY_TYPE || size < 0 || (data == NULL && size > 0))
        return B_BAD_VALUE;
    MessageField* field = Find(name);
    if (field == NULL) {
        fFields.push_back(MessageField{name, type, fixedSize, {}});
        field = &fFields.back();
    } else if (field->type != type) {
        // With a first item of 4 bytes in a fixed-size field, an 8-byte item of the same type
        // fails with B_BAD_VALUE below.
        return B_BAD_TYPE;
    } else if (field->fixedSize && !field->items.empty() &&
               field->items.front().size() != static_cast<size_t>(size)) {
        return B_BAD_VALUE;
    }
    const uint8* bytes = static_cast<const uint8*>(data);
    field->items.emplace_back(bytes, bytes + size);
    return B_OK;
}

bool MessageFields::Remove(const char* name) {
    for (auto it = fFields.begin(); it != fFields.end(); ++it) {
        if (it->name == name) {
            // Erasing invalidates the iterator, so the search must end here.
            fFields.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace BPrivate
