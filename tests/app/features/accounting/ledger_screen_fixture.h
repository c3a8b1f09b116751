#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/accounting/data/accounting_repository.h"
#include "app/core/session/session_providers.h"

#include "app/core/theme/theme_test_support.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>

namespace morvik::testing {

// The ledger's screens for a signed-in user over a document database in memory, without the offline
// stack: the school in effect as the test sets it, a fixed clock, and a router whose ledger routes are
// stand-ins, so a tap on a tile shows where it leads.
class LedgerScreenEnvironment : public SignedInContainer {
public:
    explicit LedgerScreenEnvironment(std::optional<QString> school = QStringLiteral("A"),
                                     UserRole role = UserRole::accountant)
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = role, .schoolId = school.value_or(QString())}),
          school_(std::move(school)) {
        start({effectiveSchoolIdProvider.overrideWith([this](Ref&) { return school_; }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&ledgerClock),
               appRouterProvider.overrideWith([](Ref&) {
                   const auto stand_in = [](const RouteState& state) -> QWidget* {
                       return new QLabel(state.matchedLocation);
                   };
                   std::vector<Route> children;
                   for (const char* path : {"coa", "journals", "cash-book", "bank-book", "expenses", "income",
                                            "trial-balance", "statements", "ledgers-gl", "accounting-legacy"})
                       children.push_back({.pattern = QString::fromLatin1(path), .page = stand_in});
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/financials/accounting", .page = stand_in},
                       {.pattern = "/dashboard/financials", .page = stand_in, .children = std::move(children)}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/financials/accounting"));
               })});
    }

    // Changes the school in effect, as a switch of tenant does.
    void setSchool(std::optional<QString> school) {
        school_ = std::move(school);
        container().invalidate(effectiveSchoolIdProvider);
    }
    // The system's own writer of the ledger (as the posting service writes), to put vouchers in place.
    AccountingRepository systemLedger() {
        AccountingRepositoryOptions options;
        options.clock = &ledgerClock;
        return AccountingRepository(documents(), std::move(options));
    }
    QString location() { return container().read(appRouterProvider)->current().state.matchedLocation; }

    ManualClock ledgerClock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};

private:
    std::optional<QString> school_;
};

// Shows one screen at a time and reads what a person sees of it.
class LedgerScreenTest : public ::testing::Test {
protected:
    template <class Screen> Screen* show(Screen* screen, int width = 1000) {
        shown_.reset(screen);
        screen->resize(width, 800);
        screen->show();
        drainEvents();
        return screen;
    }
    void closeScreen() {
        shown_.reset();
        drainEvents();
    }
    QWidget& shown() const { return *shown_; }

    static QString snackBarText(const QWidget& widget) { return shownSnackMessage(*widget.window()); }
    template <class D = QDialog> static D* openDialog() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<D*>(top); dialog && dialog->isVisible()) return dialog;
        return nullptr;
    }
    static QPushButton* buttonLabelled(const QWidget& root, const QString& label) {
        for (auto* button : root.findChildren<QPushButton*>())
            if (button->text() == label && button->isVisibleTo(&root)) return button;
        return nullptr;
    }
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        drainEvents();
    }
    // Every visible label text under `root`, in the order of the widget tree.
    static QStringList texts(const QWidget& root) {
        QStringList all;
        for (const auto* label : root.findChildren<QLabel*>())
            if (label->isVisibleTo(&root) && !label->text().isEmpty()) all.append(label->text());
        return all;
    }

private:
    ScopedAnimations animations_{false};
    std::unique_ptr<QWidget> shown_;
};

} // namespace morvik::testing
