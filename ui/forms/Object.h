#pragma once

#include "ui/desktop/Keys.h"

#include <functional>

// The root of the class library's objects: what an event handler receives as its sender.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, TKey& key, TShiftState shift)>;
