#pragma once

#include <QtCore/QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace morvik {

enum class SlotRefill { refused, allowed };

// One service of the desktop bootstrap. It is filled once, unless made refillable; filling a filled
// slot and reading an empty one are errors that name the slot.
template <class T> class DesktopSlot {
public:
    explicit DesktopSlot(QString name, SlotRefill refill = SlotRefill::refused)
        : name_(std::move(name)), refill_(refill) {}

    // Throws std::logic_error when the slot is filled and may not be refilled.
    T& fill(T value) {
        if (value_ && refill_ == SlotRefill::refused)
            throw std::logic_error(("DesktopBootstrap." + name_ + " is already initialized").toStdString());
        value_.emplace(std::move(value));
        return *value_;
    }

    bool isFilled() const { return value_.has_value(); }

    // Throws std::logic_error when the slot is empty.
    const T& get() const {
        if (!value_) throw std::logic_error(("DesktopBootstrap." + name_ + " is not initialized").toStdString());
        return *value_;
    }

    const QString& name() const { return name_; }

private:
    QString name_;
    SlotRefill refill_;
    std::optional<T> value_;
};

} // namespace morvik
