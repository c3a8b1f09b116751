#pragma once

#include "app/core/errors/failure.h"
#include "app/core/state/async_value.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QWidget>

namespace morvik {

// A place in a screen whose content is rebuilt from state: each new content replaces the previous one.
// The previous content goes on the next turn of the event loop, since it may be the sender of the
// click that changed the state.
class ContentSlot final : public QWidget {
    Q_OBJECT

public:
    explicit ContentSlot(QWidget* parent = nullptr);

    // Takes ownership; null leaves the slot empty.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

// Shows a loaded value in `slot`: the busy indicator while it loads, the failure's text, or what
// `build` makes of the data.
template <class T, class Build> void showAsyncContent(ContentSlot& slot, const AsyncValue<T>& value, Build build) {
    value.when([&slot] { slot.setContent(centredBusyIndicator()); },
               [&slot](const Failure& failure) { slot.setContent(centredMessage(failureText(failure))); },
               [&slot, &build](const T& data) { slot.setContent(build(data)); });
}

// What a failed load shows: its message alone, "Error: " and the failure's text form (kind and message), or
// "Error: " and its message.
enum class FailureDisplay { message, kindAndMessage, errorAndMessage };

// The text a failed load shows as `display` says.
QString failureDisplayText(const Failure& failure, FailureDisplay display);

// As above, with the failure shown as `display` says.
template <class T, class Build>
void showAsyncContent(ContentSlot& slot, const AsyncValue<T>& value, Build build, FailureDisplay display) {
    value.when([&slot] { slot.setContent(centredBusyIndicator()); },
               [&slot, display](const Failure& failure) {
                   slot.setContent(centredMessage(failureDisplayText(failure, display)));
               },
               [&slot, &build](const T& data) { slot.setContent(build(data)); });
}

} // namespace morvik
