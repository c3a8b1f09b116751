#pragma once

#include "app/core/router/app_router.h"
#include "app/core/state/provider_container.h"
#include "app/core/session/app_user.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include "document_database/memory_document_database.h"

#include "morvik/platform/document_database.h"

#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <vector>

class QPushButton;

namespace morvik::testing {

// The console screens over a document database in memory, a super administrator signed in and a
// router of the console's routes (plus the school dashboard a preview opens).
class ConsoleScreenTest : public ::testing::Test {
protected:
    ConsoleScreenTest();
    ~ConsoleScreenTest() override;

    // Overrides for one test; they take effect on the first read of the container.
    virtual std::vector<ProviderOverride> extraOverrides() { return {}; }
    ProviderContainer& container();

    void signIn(const AppUser& user);
    AppUser superAdministrator() const;

    void put(const QString& collection, const QString& id, const DocumentMap& data);
    void putTenant(const QString& id, const QString& displayName, const QString& status = QStringLiteral("active"),
                   DocumentMap more = {});
    DocumentMap stored(const QString& collection, const QString& id);
    std::vector<DocumentMap> all(const QString& collection);

    // Shows `screen` at 1200 by 900 and lets the live lists deliver.
    template <class Screen> Screen* show(Screen* screen) {
        shown_.reset(screen);
        screen->resize(1200, 900);
        screen->show();
        settle();
        return screen;
    }
    // Closes the screen shown, as leaving its page does.
    void closeScreen() {
        shown_.reset();
        settle();
    }
    static void settle();

    QString location();
    // The message the window of `widget` shows at its bottom, or "".
    static QString snackBarText(const QWidget& widget);
    // The dialog of type D that is open, or null.
    template <class D = QDialog> static D* openDialog() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<D*>(top); dialog && dialog->isVisible()) return dialog;
        return nullptr;
    }
    static QPushButton* buttonLabelled(const QWidget& root, const QString& label);
    static void click(QPushButton* button);
    // Every label text under `root`, for asserting on what a person would read.
    static QStringList texts(const QWidget& root);

    // A derived fixture may put its own database here before the container is first used.
    std::shared_ptr<MemoryDocumentDatabase> backend_;
    std::shared_ptr<DocumentDatabase> database_;
    QString superAdministratorUid_ = QStringLiteral("root");
    ScopedAnimations animations_{false};

private:
    std::unique_ptr<ProviderContainer> container_;
    std::unique_ptr<QWidget> shown_;
};

} // namespace morvik::testing
