// The named, typed fields of a message: each name holds one type and a list of values.
#ifndef MESSAGE_FIELDS_H
#define MESSAGE_FIELDS_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct MessageField {
    std::string name;
    type_code type;
    bool fixedSize;
    std::vector<std::vector<uint8>> items;
};

class MessageFields {
public:
    MessageField* Find(const char* name);
    const MessageField* Find(const char* name) const;
    status_t Add(const char* name, type_code type, const void* data, ssize_t size, bool fixedSize);
    bool Remove(const char* name);
    void Clear() { fFields.clear(); }

    const std::vector<MessageField>& Fields() const { return fFields; }

private:
    std::vector<MessageField> fFields;
};

} // namespace BPrivate

#endif
