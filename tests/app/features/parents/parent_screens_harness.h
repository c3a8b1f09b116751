/*
 * Runs the real parent screens in a window over an in-memory database, so a test can act as a user
 * and then look at what was stored. A screen's request passes through the provider overrides to
 * the watching register, which notes it and forwards it to the real repository; that one reads and
 * writes the harness's database. Tests can also write documents straight into that database, past
 * the register and its record. The free functions at the end send mouse input and drain the event
 * loop, so that the effects can be checked as soon as they return.
 */
#pragma once

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/parents/data/parent_dto.h"
#include "app/features/parents/data/parent_repository_impl.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/parent_routes.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/presentation/student_providers.h"

#include "document_database/memory_document_database.h"
#include "parent_fixtures.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/student_register_fake.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Header only: the parent screen tests share this harness.
namespace morvik::testing {

// The database's time for every server timestamp of these tests.
inline const Timestamp parentScreensServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

// The real parent register of school "A" over an in-memory database, watched: it keeps the parameters
// it was asked with and the writes it was given, and lets a test look in while a create or update runs.
class ParentScreensRegister final : public ParentRepository {
public:
    // The lambda holds its own copy of `user`, so the access sources do not depend on the
    // constructor's argument living on. The school is fixed to "A" whatever `schoolId` the user
    // carries.
    ParentScreensRegister(DocumentDatabase documents, AppUser user)
        : real_(std::move(documents), RegisterAccessSources{[user] { return std::optional<AppUser>(user); },
                                                            [] { return std::optional<QString>("A"); }}) {}

    // Filled before the query is forwarded, so a query that fails is kept too. Lookups by id are
    // not recorded.
    std::vector<ParentQueryParams> asked;
    // Holds restores and the bulk operations in the order they were asked for, whether or not they
    // succeed. A single restore appears as a list of one id; creates and updates are counted in
    // `saves` instead.
    std::vector<std::pair<QString, QStringList>> calls; // operation, ids
    // Counts attempts, not successes: it goes up before the repository is asked.
    int saves = 0;
    // Runs inside each create and update, before the write.
    std::function<void()> whileSaving;

    FailureOr<std::vector<Parent>> getParents(const ParentQueryParams& params) override {
        asked.push_back(params);
        return real_.getParents(params);
    }
    FailureOr<Parent> getParentById(const QString& id) override { return real_.getParentById(id); }
    FailureOr<Parent> createParent(const Parent& parent) override {
        saving();
        return real_.createParent(parent);
    }
    FailureOr<Parent> updateParent(const Parent& parent) override {
        saving();
        return real_.updateParent(parent);
    }
    FailureOr<void> restoreParent(const QString& id) override {
        calls.emplace_back("restoreParent", QStringList{id});
        return real_.restoreParent(id);
    }
    FailureOr<void> bulkArchive(const QStringList& ids) override {
        calls.emplace_back("bulkArchive", ids);
        return real_.bulkArchive(ids);
    }
    FailureOr<void> bulkRestore(const QStringList& ids) override {
        calls.emplace_back("bulkRestore", ids);
        return real_.bulkRestore(ids);
    }
    FailureOr<void> bulkDelete(const QStringList& ids) override {
        calls.emplace_back("bulkDelete", ids);
        return real_.bulkDelete(ids);
    }

    // Calls made through this reference skip the record and the `whileSaving` hook, which suits
    // changes that should not look like the screen's own.
    ParentRepositoryImpl& real() { return real_; }

private:
    // The count rises before the hook runs, so during the first save the hook already sees `saves
    // == 1`. The hook is tested first because calling an empty `std::function` throws.
    void saving() {
        ++saves;
        if (whileSaving) whileSaving();
    }

    ParentRepositoryImpl real_;
};

inline AppUser parentScreensUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u1"),
                   .email = QStringLiteral("u1@school.in"),
                   .role = role,
                   .schoolId = QStringLiteral("A")};
}

// The parent screens under their routes with `role` signed in to school "A", the register above and the
// student register over the same database; the student hub and the home are labels.
class ParentScreensHarness : public RoutedScreens {
public:
    // The base and the members are built before the body runs, so both registers exist when
    // `start` hands them to the providers. Each gets the same user and the same database, which
    // lets a change made through one be seen by the other.
    explicit ParentScreensHarness(UserRole role = UserRole::schoolAdmin)
        : RoutedScreens(parentScreensUser(role)),
          register_(std::make_shared<ParentScreensRegister>(cloud_, parentScreensUser(role))),
          students_(std::make_shared<StudentRegisterFake>(cloud_, parentScreensUser(role))) {
        start(
            {effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>("A"); }),
             parentRepositoryProvider.overrideWithValue(std::shared_ptr<ParentRepository>(register_)),
             studentRepositoryProvider.overrideWithValue(std::shared_ptr<StudentRepository>(students_)),
             appRouterProvider.overrideWith([](Ref& ref) {
                 ProviderContainer& container = ref.container();
                 // The path `/dashboard/parents/new` has the same shape as one with an id, so the
                 // fixed words are listed ahead of `:id`. The edit page is nested below the
                 // details and thus lies at `/dashboard/parents/<id>/edit`.
                 std::vector<Route> routes{
                     Route{.pattern = QStringLiteral("/dashboard/parents"),
                           .page = parentHubPage(container),
                           .children = {{.pattern = QStringLiteral("list"), .page = parentListPage(container)},
                                        {.pattern = QStringLiteral("archived"), .page = archivedParentsPage(container)},
                                        {.pattern = QStringLiteral("new"), .page = parentCreatePage(container)},
                                        {.pattern = QStringLiteral(":id"),
                                         .page = parentDetailsPage(container),
                                         .children = {{.pattern = QStringLiteral("edit"),
                                                       .page = parentEditPage(container)}}}}},
                     locationLabelRoute(QStringLiteral("/dashboard/students")),
                     locationLabelRoute(QStringLiteral("/dashboard/home"))};
                 // The harness supplies no redirect rule of its own; tests for different roles
                 // differ by the signed-in user, not by the route table.
                 return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                    QStringLiteral("/dashboard/home"));
             })});
        showWindow();
    }

    QStringList selected() { return container().read(selectedParentsProvider); }
    // Searches the window's whole widget tree and gives null when no dialog is there, so a test
    // can check for absence as well.
    ConfirmDialog* dialog() { return window->findChild<ConfirmDialog*>(); }
    ParentScreensRegister& parents() { return *register_; }
    StudentRegisterFake& students() { return *students_; }

    // The parents' documents of school "A", as the register stores them.
    CollectionReference stored() { return cloud_.collection(QStringLiteral("parents")); }
    // Writes past the register, so neither `calls` nor `saves` changes. The entries of `extra` are
    // set last and win over the parent's own fields: an extra `schoolId` of "B" puts the document
    // in another school.
    void store(const Parent& parent, DocumentMap extra = {}) {
        DocumentMap data = parentToDocument(parent);
        data.set("schoolId", "A");
        for (const DocumentMap::Entry& entry : extra)
            data.set(entry.name, entry.value);
        // ASSERT leaves only this helper; the test is marked as failed but its caller goes on.
        ASSERT_TRUE(stored().doc(parent.id).set(data));
    }
    // A missing document or a failed read marks the test as failed and yields an empty map, so the
    // caller's field checks fail plainly instead of reading through an empty result.
    DocumentMap storedData(const QString& id) {
        auto snapshot = stored().doc(id).get();
        EXPECT_TRUE(snapshot && snapshot->exists()) << id.toStdString();
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }
    // Lists the whole collection without a school filter, in the order the database returns it. A
    // failed read gives an empty list.
    QStringList storedIds() {
        auto all = stored().get();
        QStringList ids;
        if (all)
            for (const DocumentSnapshot& document : *all)
                ids << document.id();
        return ids;
    }

private:
    // Must stay declared before the two registers: members are initialised in declaration order,
    // and both registers are built from this database. Its clock is constant, so server timestamps
    // can be compared exactly.
    DocumentDatabase cloud_{std::make_shared<MemoryDocumentDatabase>([] { return parentScreensServerTime; })};
    // Kept under its concrete type so that tests reach the record, while the provider holds the
    // same object as a `ParentRepository`.
    std::shared_ptr<ParentScreensRegister> register_;
    std::shared_ptr<StudentRegisterFake> students_;
};

inline void parentScreensClick(QWidget& target, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(&target, Qt::LeftButton, modifiers, target.rect().center());
    drainEvents();
}

// A press held past the hold time, told by the events' own times.
inline void parentScreensHold(QWidget& target) {
    QTest::mousePress(&target, Qt::LeftButton, {}, target.rect().center());
    // The release comes 50 ms beyond the hold time, so the press counts as held whether the limit
    // itself is included or not.
    QTest::mouseRelease(&target, Qt::LeftButton, {}, target.rect().center(), TappableSurface::holdMs + 50);
    drainEvents();
}

// A parent of the sample with its own id, code and names.
inline Parent parentScreensParent(const QString& id, const QString& father, const QString& mother) {
    // The code is derived from the id, for example "7" gives "P-7", so distinct ids give distinct
    // codes. Fields not set here stay as in the sample and are alike for parents made this way.
    Parent parent = sampleParent(id, QStringLiteral("P-") + id);
    parent.fatherName = father;
    parent.motherName = mother;
    return parent;
}

} // namespace morvik::testing
