#pragma once

#include <functional>
#include <utility>

namespace morvik {

// A hold on a source of changes (a provider, a stream, a live read): destroying it, or `cancel`, stops
// further calls at once. Move-only, so exactly one owner decides when the calls stop.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            // The held function is replaced before it runs, and nothing of this handle is touched after:
            // the function may reach this handle again, or destroy its owner.
            auto previous = std::exchange(cancel_, std::exchange(other.cancel_, {}));
            if (previous) previous();
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    // Runs the cancel function once; later calls do nothing.
    void cancel() {
        // Taken out first: the cancel function may run code that touches this subscription again.
        if (auto cancel = std::exchange(cancel_, {})) cancel();
    }

    // Whether the calls still go on: false once cancelled, moved from, or made empty.
    bool isActive() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

} // namespace morvik
