/*
 * Loads the stored upload list on first use, sends what is still to do through the caller's
 * uploader and writes the remainder back. processQueue drives this: load, one pass over the items
 * in order, then a single store at the end, so outcomes reach the preferences only after the whole
 * pass. A failed open or parse while loading sets a flag that turns later stores into no-ops.
 */
#include "app/core/offline/maintenance/offline_attachment_queue.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_logger.h"

namespace morvik {

namespace {

bool awaitsUpload(AttachmentQueueStatus status) {
    return status == AttachmentQueueStatus::pending || status == AttachmentQueueStatus::failed;
}

} // namespace

OfflineAttachmentQueue::OfflineAttachmentQueue(PreferencesOpener openPreferences, const Clock& clock)
    : openPreferences_(std::move(openPreferences)), clock_(clock) {}

void OfflineAttachmentQueue::ensureLoaded() {
    if (loaded_) return;
    // Set before the load, so a load that fails is not tried again by this object.
    loaded_ = true;
    load();
}

void OfflineAttachmentQueue::load() {
    const auto failed = [](const QString& error) {
        EnterpriseLogger::warning(QStringLiteral("attachment queue load failed"), Json{{"error", toStd(error)}});
    };
    const auto preferences = openPreferences_();
    if (!preferences) {
        // What is stored is unknown here, so writing the in-memory list later could wipe uploads
        // still waiting.
        keepStoredList_ = true;
        failed(preferences.failure().message);
        return;
    }
    const auto stored = (*preferences)->getString(QString::fromLatin1(preferenceKey));
    if (!stored || stored->isEmpty()) return;
    Json list;
    try {
        list = Json::parse(toStd(*stored));
    } catch (const Json::parse_error& error) {
        keepStoredList_ = true;
        failed(QString::fromUtf8(error.what()));
        return;
    }
    if (!list.is_array()) return;
    // One time for the whole load, so items without a readable creation time all get the same one.
    const QDateTime now = clock_.now();
    items_.clear();
    for (const auto& element : list)
        if (element.is_object()) items_.push_back(offlineAttachmentItemFromJson(element, now));
}

int OfflineAttachmentQueue::processQueue(const Uploader& upload) {
    ensureLoaded();
    int uploaded = 0;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (!awaitsUpload(items_[index].status)) continue;
        items_[index].status = AttachmentQueueStatus::uploading;
        // The uploader gets a copy and the item is looked up again by index afterwards, so nothing
        // held across the call depends on items_ keeping its storage.
        const OfflineAttachmentItem sending = items_[index];
        const auto remotePath = upload(sending);
        auto& item = items_[index];
        if (remotePath) {
            item.remotePath = *remotePath;
            item.status = AttachmentQueueStatus::completed;
            item.lastError.reset();
            ++uploaded;
        } else {
            item.status = AttachmentQueueStatus::failed;
            ++item.retryCount;
            item.lastError = remotePath.failure().message;
            EnterpriseLogger::warning(QStringLiteral("attachment upload failed"),
                                      Json{{"id", toStd(item.id)}, {"error", toStd(*item.lastError)}});
        }
    }
    store();
    return uploaded;
}

void OfflineAttachmentQueue::store() const {
    if (keepStoredList_) return;
    const auto preferences = openPreferences_();
    if (!preferences) return;
    // Completed items are left out of the stored list but stay in items_: of three items with one
    // uploaded, two are written.
    Json list = Json::array();
    for (const auto& item : items_)
        if (item.status != AttachmentQueueStatus::completed) list.push_back(offlineAttachmentItemToJson(item));
    // A failed write keeps the items in memory; the next processing writes them again.
    (void)(*preferences)->setString(QString::fromLatin1(preferenceKey), fromStd(list.dump()));
}

} // namespace morvik
