#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/enterprise/preferences_opener.h"
#include "app/core/offline/maintenance/offline_attachment_item.h"
#include "morvik/platform/clock.h"

#include <functional>
#include <vector>

namespace morvik {

// The file uploads left in the preference "enterprise.offline_attachments.v1", sent once the
// machine is online. A failed upload is tried again on the next processing, without limit.
class OfflineAttachmentQueue {
public:
    static constexpr const char* preferenceKey = "enterprise.offline_attachments.v1";

    // Sends one file and gives where it now lies.
    using Uploader = std::function<FailureOr<QString>(const OfflineAttachmentItem& item)>;

    explicit OfflineAttachmentQueue(PreferencesOpener openPreferences = openApplicationPreferences,
                                    const Clock& clock = Clock::system());

    // Reads the stored list once; its objects become the items.
    void ensureLoaded();
    // Uploads every pending or failed item in order, stores the items still to do and gives the
    // number uploaded.
    int processQueue(const Uploader& upload);

    const std::vector<OfflineAttachmentItem>& items() const { return items_; }

private:
    void load();
    void store() const;

    PreferencesOpener openPreferences_;
    const Clock& clock_;
    std::vector<OfflineAttachmentItem> items_;
    bool loaded_ = false;
    // The stored list could not be decoded: it is left as it is for inspection, never overwritten.
    bool keepStoredList_ = false;
};

} // namespace morvik
