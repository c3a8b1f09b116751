/*
 * Keeps live reads up to date by marking listeners stale and rereading them in a queued round on
 * the event loop. Registering, changing the caller and change notices all set the stale flag and
 * schedule a round; the round reads each stale target and calls back if the paths or versions
 * differ from the last delivery. The shared state is owned by the public class, while
 * registrations refer to it weakly and remove their listener when destroyed.
 */
#include "document_database/snapshot_listeners.h"

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

namespace {
// What a delivered result is compared by: each document's path and version, in order.
using ResultSignature = std::vector<std::pair<QString, qint64>>;

ResultSignature signatureOf(const std::vector<StoredDocument>& documents) {
    ResultSignature signature;
    signature.reserve(documents.size());
    for (const auto& document : documents)
        signature.emplace_back(document.key.path(), document.version);
    return signature;
}
} // namespace

struct SnapshotListeners::State {
    struct Listener {
        CallerIdentity caller;
        ListenTarget target;
        BackendSnapshotCallback callback;
        std::optional<ResultSignature> delivered;
        bool stale = true;
    };

    explicit State(Reader reader) : read(std::move(reader)) {}

    // Many changes before the next turn share one queued round, because the flag stays set until
    // that round starts.
    void schedule() {
        if (scheduled) return;
        scheduled = true;
        QMetaObject::invokeMethod(
            &context, [this] { deliver(); }, Qt::QueuedConnection);
    }

    void deliver() {
        // Cleared first, so a change made by a callback during this round can queue another one.
        scheduled = false;
        // The ids are copied because callbacks may alter the map while the round runs; each id is
        // looked up again before use.
        std::vector<quint64> ids;
        for (const auto& [id, listener] : listeners)
            if (listener.stale) ids.push_back(id);
        for (quint64 id : ids) {
            // A callback may remove listeners, add them or write (which schedules the next round).
            auto found = listeners.find(id);
            if (found == listeners.end()) continue;
            // Cleared before the read and the callback, so a change notice raised by the callback
            // marks the listener again and is not lost.
            found->second.stale = false;
            auto result = read(found->second.caller, found->second.target);
            if (!result) {
                // Copied out because remove destroys the listener that holds it. Removing first
                // also means the callback already sees the listener gone.
                const BackendSnapshotCallback callback = found->second.callback;
                remove(id);
                callback(result);
                continue;
            }
            ResultSignature signature = signatureOf(*result);
            // Before the first delivery the optional is empty and equals no signature, not even
            // that of an empty result, so a query without matches still reports once.
            if (found->second.delivered == signature) continue;
            found->second.delivered = std::move(signature);
            // A callback may destroy its own registration and with it the stored function, so a
            // copy is what runs.
            const BackendSnapshotCallback callback = found->second.callback;
            callback(result);
        }
    }

    void changeCaller(quint64 id, const CallerIdentity& caller) {
        auto found = listeners.find(id);
        if (found == listeners.end()) return;
        found->second.caller = caller;
        found->second.stale = true;
        schedule();
    }

    void remove(quint64 id) {
        // erase gives 0 for an id already gone, such as one ended by an error whose registration
        // is destroyed later, so the handler is not told twice that listening stopped.
        if (listeners.erase(id) && listeners.empty() && activity) activity(false);
    }

    Reader read;
    std::map<quint64, Listener> listeners;
    quint64 nextId = 1;
    bool scheduled = false;
    std::function<void(bool)> activity;
    // Queued deliveries die with it.
    QObject context;
};

namespace {
class Registration final : public BackendListener {
public:
    Registration(std::weak_ptr<SnapshotListeners::State> state, quint64 id) : state_(std::move(state)), id_(id) {}
    ~Registration() override {
        // Locking the weak pointer keeps the state alive for the call and does nothing once the
        // backend's listeners are gone.
        if (auto state = state_.lock()) state->remove(id_);
    }

    void changeCaller(const CallerIdentity& caller) override {
        if (auto state = state_.lock()) state->changeCaller(id_, caller);
    }

private:
    std::weak_ptr<SnapshotListeners::State> state_;
    quint64 id_;
};

QString targetCollection(const ListenTarget& target) {
    return target.query ? target.query->collectionPath : target.document.collectionPath;
}
} // namespace

SnapshotListeners::SnapshotListeners(Reader reader) : state_(std::make_shared<State>(std::move(reader))) {}

SnapshotListeners::~SnapshotListeners() = default;

std::unique_ptr<BackendListener> SnapshotListeners::listen(const CallerIdentity& caller, const ListenTarget& target,
                                                           BackendSnapshotCallback callback) {
    const quint64 id = state_->nextId++;
    const bool wasEmpty = state_->listeners.empty();
    state_->listeners.emplace(id, State::Listener{caller, target, std::move(callback), std::nullopt, true});
    // The handler hears of the first listener before its first read is queued, and after it was
    // added, so isEmpty is already false inside the handler.
    if (wasEmpty && state_->activity) state_->activity(true);
    state_->schedule();
    return std::make_unique<Registration>(state_, id);
}

void SnapshotListeners::notifyChanged(const QStringList& collectionPaths) {
    bool any = false;
    for (auto& [id, listener] : state_->listeners) {
        // For a query or a single document alike, the match is on the exact collection path; a
        // listener that does not match keeps its stale flag as it was.
        if (collectionPaths.contains(targetCollection(listener.target))) {
            listener.stale = true;
            any = true;
        }
    }
    if (any) state_->schedule();
}

void SnapshotListeners::notifyAllChanged() {
    for (auto& [id, listener] : state_->listeners)
        listener.stale = true;
    if (!state_->listeners.empty()) state_->schedule();
}

bool SnapshotListeners::isEmpty() const {
    return state_->listeners.empty();
}

void SnapshotListeners::setActivityHandler(std::function<void(bool listening)> handler) {
    // Setting a handler does not report listeners already present; it hears of the next change
    // between none and some.
    state_->activity = std::move(handler);
}

} // namespace morvik
