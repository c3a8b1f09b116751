#pragma once

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

namespace morvik {

// The live reads of one backend. A change makes every listener that may be affected read its target
// again on the next turn of the event loop, and deliver when the result differs from the one it last
// delivered (a document's version tells). Deliveries never happen inside the call that changed the
// data, so a listener may write without re-entering the writer. An error is delivered once and ends
// the listener. A listener whose caller changes reads again as the new caller: a refusal ends it.
class SnapshotListeners {
public:
    using Reader = std::function<PlatformResult<std::vector<StoredDocument>>(const CallerIdentity& caller,
                                                                             const ListenTarget& target)>;

    explicit SnapshotListeners(Reader reader);
    ~SnapshotListeners();
    SnapshotListeners(const SnapshotListeners&) = delete;
    SnapshotListeners& operator=(const SnapshotListeners&) = delete;

    // Delivers the first result on the next turn.
    std::unique_ptr<BackendListener> listen(const CallerIdentity& caller, const ListenTarget& target,
                                            BackendSnapshotCallback callback);

    // Documents of these collections changed.
    void notifyChanged(const QStringList& collectionPaths);
    // Anything may have changed (another process wrote).
    void notifyAllChanged();

    bool isEmpty() const;
    // Called with true when the first listener comes and with false when the last one goes.
    void setActivityHandler(std::function<void(bool listening)> handler);

    // The listeners themselves; their registrations hold it weakly, so they may outlive the backend.
    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace morvik
