#pragma once

#include "app/core/presentation/forms/dropdown_field_base.h"

#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

// One entry of a dropdown: the value the form gets and the text shown for it.
template <class T> struct DropdownItem {
    T value;
    QString text;
};

// A labelled dropdown over values of T. It shows the current value only when an item has exactly that
// value (otherwise nothing is selected), tells the form of each value the user chooses, and checks the
// value shown when the form is validated.
template <class T> class AppDropdownField final : public DropdownFieldBase {
public:
    using Validator = std::function<std::optional<QString>(const std::optional<T>& value)>;

    struct Options {
        QString label{};
        std::optional<T> value{};
        std::vector<DropdownItem<T>> items{};
        std::function<void(const T&)> onChanged{};
        Validator validator{};
    };

    explicit AppDropdownField(Options options, QWidget* parent = nullptr)
        : DropdownFieldBase(options.label, parent), items_(std::move(options.items)),
          onChanged_(std::move(options.onChanged)), validator_(std::move(options.validator)) {
        display(options.value);
    }

    // The value shown, none when nothing is selected.
    std::optional<T> value() const {
        const int index = currentIndex();
        if (index < 0) return std::nullopt;
        return items_[static_cast<std::size_t>(index)].value;
    }
    void setValue(const std::optional<T>& value) { setCurrentIndex(indexOf(value)); }
    void setItems(std::vector<DropdownItem<T>> items, const std::optional<T>& value) {
        items_ = std::move(items);
        display(value);
    }

    bool validate() { return showMessage(validator_ ? validator_(value()) : std::nullopt); }

private:
    void display(const std::optional<T>& value) {
        QStringList texts;
        for (const DropdownItem<T>& item : items_)
            texts << item.text;
        setEntries(texts, indexOf(value));
    }

    int indexOf(const std::optional<T>& value) const {
        if (!value) return -1;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].value == *value) return static_cast<int>(i);
        return -1;
    }

    void entryChosen(int index) override {
        if (index < 0 || onChanged_ == nullptr) return;
        onChanged_(items_[static_cast<std::size_t>(index)].value);
    }

    std::vector<DropdownItem<T>> items_;
    std::function<void(const T&)> onChanged_;
    Validator validator_;
};

} // namespace morvik
