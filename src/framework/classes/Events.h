/*
 * Defines the callback type for events, which receives the sending object.
 */
#pragma once
#include <functional>

class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;
