#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QDialog;

namespace morvik {

class ContentSlot;
class ListRefresh;
class NoticeCard;
struct Notice;

// Every notice of the school in effect, newest first, marking those the signed-in user has not opened;
// opening one marks it read and shows it in a dialog.
class NoticeBoardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit NoticeBoardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    std::vector<NoticeCard*> cards() const;
    // What a tap on the notice's card does.
    void open(const Notice& notice);
    // The dialog showing the notice opened last, while it shows.
    QDialog* openDialog() const;

private:
    void render();
    QWidget* buildCards(const std::vector<Notice>& notices);
    QString readerId() const;

    ConsumerScope scope_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
};

} // namespace morvik
