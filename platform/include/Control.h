// A view with a label and a value that posts its message when the user operates it.
#ifndef KIT_CONTROL_H
#define KIT_CONTROL_H

#include <Invoker.h>
#include <View.h>

enum { B_CONTROL_OFF = 0, B_CONTROL_ON = 1 };

class BControl : public BView, public BInvoker {
public:
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);
    virtual ~BControl();

    virtual void AttachedToWindow();
    virtual void MakeFocus(bool focus = true);
    virtual void MessageReceived(BMessage* message);

    virtual void SetLabel(const char* label);
    const char* Label() const { return fLabel; }
    virtual void SetValue(int32 value);
    int32 Value() const { return fValue; }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

    // Adds "when", "source" and "be:value" to a copy of the message and posts it.
    virtual status_t Invoke(BMessage* message = NULL);

protected:
    BLooper* _DefaultLooper() const;
    // A control sits on its parent's background.
    rgb_color _Background() const;

private:
    char* fLabel;
    int32 fValue;
    bool fEnabled;
};

#endif
