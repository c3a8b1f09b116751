#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace morvik {

// A field that takes its value once and keeps it: a second value is refused, and reading it before
// it is set is a programming error (callers test a ready flag first).
template <class T> class SetOnce {
public:
    explicit SetOnce(QString name) : name_(std::move(name)) {}

    FailureOr<void> set(T value) {
        if (value_) return GenericFailure(name_ + QStringLiteral(" is already set"));
        value_.emplace(std::move(value));
        return {};
    }

    bool isSet() const { return value_.has_value(); }

    // Throws std::logic_error when the field has no value yet.
    const T& value() const {
        if (!value_) throw std::logic_error((name_ + QStringLiteral(" was read before it was set")).toStdString());
        return *value_;
    }

    const QString& name() const { return name_; }

private:
    QString name_;
    std::optional<T> value_;
};

} // namespace morvik
