#pragma once

#include "app/features/communication/domain/notice.h"

#include <QtCore/QAbstractListModel>

#include <vector>

namespace morvik {

// The notices a search found, with the roles of CommunicationTileDelegate: a megaphone, the title and
// "<type> · <audience> · <date as yMMMd>".
class NoticeSearchModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setNotices(std::vector<Notice> notices);
    const std::vector<Notice>& notices() const { return notices_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Notice> notices_;
};

} // namespace morvik
