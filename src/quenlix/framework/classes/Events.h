/*
 * Defines the callable type for notifications that pass along their sender.
 */
#pragma once
#include <functional>

namespace quenlix {

class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace quenlix
