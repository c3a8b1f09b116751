/*
 * Shows the notices as a column of cards and opens a tapped one in a dialog. noticeListProvider
 * feeds the board: a change to it runs render(), which refills slot_ with cards or a message.
 * Opening a notice the reader has no receipt for first marks it as read and invalidates that
 * provider, so the list is read again; the refresh button invalidates it too. Cards are rebuilt
 * from the data, so pointers to them should not be kept across a render.
 */
#include "app/features/communication/presentation/screens/notice_board_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/communication/presentation/widgets/notice_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Builds the dialog without showing it; the caller opens it. It deletes itself on closing, so
// nobody should hold on to the pointer.
QDialog* noticeDialog(const Notice& notice, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("noticeDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(notice.title);
    dialog->setMinimumWidth(360);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    QLabel* heading = sectionHeading(notice.title, 20);
    heading->setObjectName(QStringLiteral("noticeDialogTitle"));
    heading->setWordWrap(true);
    auto* content = new QLabel(notice.content);
    content->setObjectName(QStringLiteral("noticeDialogContent"));
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox;
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("noticeDialogClose"));
    // The Close button has the reject role, so the box emits rejected() for it, and reject() in
    // turn closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(heading);
    column->addWidget(content, 1);
    column->addWidget(buttons);
    return dialog;
}

} // namespace

NoticeBoardScreen::NoticeBoardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot),
      refresh_(new ListRefresh(*this, invalidating(container, noticeListProvider))) {
    setObjectName(QStringLiteral("noticeBoardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* top = new QHBoxLayout;
    top->addWidget(sectionHeading(QStringLiteral("Notice Board"), 20), 1);
    QPushButton* again = refresh_->makeButton();
    again->setObjectName(QStringLiteral("noticeBoardRefresh"));
    top->addWidget(again);
    scaffold->column()->addLayout(top);
    scaffold->column()->addWidget(slot_, 1);
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);
    // The callback ignores the value it is handed because render() reads the provider itself,
    // which lets the first call below use the same path.
    scope_.watch(noticeListProvider, [this](const auto&) { render(); });
    render();
}

// Asked for anew on each use, so a change of user counts from the next render or tap.
QString NoticeBoardScreen::readerId() const {
    const std::optional<AppUser> user = scope_.container().read(signedInUserProvider);
    return user ? user->uid : QString();
}

void NoticeBoardScreen::render() {
    showAsyncContent(
        *slot_, scope_.container().read(noticeListProvider),
        [this](const std::vector<Notice>& notices) -> QWidget* {
            if (notices.empty()) return centredMessage(QStringLiteral("No notices found."));
            return buildCards(notices);
        },
        FailureDisplay::kindAndMessage);
}

QWidget* NoticeBoardScreen::buildCards(const std::vector<Notice>& notices) {
    auto* cards = new QWidget;
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    const QString reader = readerId();
    for (const Notice& notice : notices) {
        auto* card = new NoticeCard(notice, !notice.readReceipts.contains(reader));
        // The notice is captured by value: the vector is only borrowed here, and a tap comes long
        // after this method has returned.
        card->setOnTap([this, notice] { open(notice); });
        list->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    list->addStretch();
    return cards;
}

// Gives an empty result while the slot has no content or shows a message instead of cards.
std::vector<NoticeCard*> NoticeBoardScreen::cards() const {
    std::vector<NoticeCard*> found;
    if (QWidget* content = slot_->content())
        for (NoticeCard* card : content->findChildren<NoticeCard*>())
            found.push_back(card);
    return found;
}

// With receipts from u1 only, u1 goes straight to the dialog, while u2 is first marked as read and
// the list invalidated.
void NoticeBoardScreen::open(const Notice& notice) {
    if (!notice.readReceipts.contains(readerId())) {
        ProviderContainer& container = scope_.container();
        QPointer<NoticeBoardScreen> self(this);
        // A failed receipt changes nothing for the reader: the notice still opens.
        if (const std::shared_ptr<CommunicationRepository> repository = container.read(communicationRepositoryProvider))
            (void)repository->markAsRead(notice.id);
        container.invalidate(noticeListProvider);
        // Invalidating can set off listeners, so the screen is checked before it is used as the
        // dialog's parent.
        if (!self) return;
    }
    // Returns at once, without waiting for the dialog to close. Having this screen as its direct
    // parent is what lets openDialog() find it.
    noticeDialog(notice, this)->open();
}

QDialog* NoticeBoardScreen::openDialog() const {
    // Visibility is checked because a closed dialog can remain a child until its deferred deletion
    // has run.
    for (QDialog* dialog : findChildren<QDialog*>(QStringLiteral("noticeDialog"), Qt::FindDirectChildrenOnly))
        if (dialog->isVisible()) return dialog;
    return nullptr;
}

} // namespace morvik
