#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace morvik {

enum class SetOnceRefill { refused, allowed };

// How a field's refusals read: the field's name followed by one of these.
struct SetOnceWording {
    const char* alreadySet = " is already set";
    const char* readUnset = " was read before it was set";
};

// A field that takes its value once and keeps it: a second value is refused unless the field is made
// refillable, and reading it before it is set is a programming error (callers test `isSet` first).
template <class T> class SetOnce {
public:
    using Value = T;

    explicit SetOnce(QString name, SetOnceRefill refill = SetOnceRefill::refused, SetOnceWording wording = {})
        : name_(std::move(name)), refill_(refill), wording_(wording) {}

    FailureOr<void> set(T value) {
        if (value_ && refill_ == SetOnceRefill::refused)
            return GenericFailure(name_ + QString::fromLatin1(wording_.alreadySet));
        value_.emplace(std::move(value));
        return {};
    }

    bool isSet() const { return value_.has_value(); }
    bool isRefillable() const { return refill_ == SetOnceRefill::allowed; }

    // Throws std::logic_error when the field has no value yet.
    const T& value() const {
        if (!value_) throw std::logic_error((name_ + QString::fromLatin1(wording_.readUnset)).toStdString());
        return *value_;
    }

    const QString& name() const { return name_; }

    // Destroys the value, for an owner that releases its fields in an order of its own; the field then
    // reads as unset.
    void reset() { value_.reset(); }

private:
    QString name_;
    SetOnceRefill refill_;
    SetOnceWording wording_;
    std::optional<T> value_;
};

} // namespace morvik
