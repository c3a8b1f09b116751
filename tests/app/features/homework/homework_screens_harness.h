/*
 * Runs the homework pages in a test window with a real repository, real file storage in a
 * temporary folder, and plugin doubles for the file dialog and the URL launcher. A page reaches
 * these through provider overrides that the harness constructor installs, so reads and writes go
 * through a thin wrapper before they arrive at the real implementation. The wrappers record calls
 * and can turn one into a failure, which is how a test exercises a page's error handling. Tests
 * seed documents through the service side of the database, act on the widgets, then read the
 * stored documents back. The harness owns the folder, the plugins and the storage that the
 * overrides point to, so it must outlive the use of its pages.
 */
#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/homework/data/homework_dto.h"
#include "app/features/homework/data/homework_repository_impl.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/parents/data/parent_dto.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/core/session/core_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "storage/folder_file_storage.h"
#include "support/event_loop.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_url_launcher_plugin.h"
#include "support/routed_screens.h"
#include "support/school_classes.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

// Header only: the homework screen tests and the screenshot program share this harness.
namespace morvik::testing {

// The signed-in user, the effective school provider, the access rules and the seeded records all
// take this one value; if they disagreed, the pages would look in a different school from the one
// the records are in.
inline const QString homeworkScreensSchool = QStringLiteral("A");

// Folder file storage that lets a test look in while an upload runs, or refuse uploads.
class HomeworkScreensStorage final : public FileStorage {
public:
    explicit HomeworkScreensStorage(const QString& root, const QString& metadataRoot) : real_(root, metadataRoot) {}

    // Runs inside each upload, before the file is stored.
    std::function<void(const QString& path)> whilePutting;
    // Uploads fail with this message when set.
    std::optional<QString> refusal;
    // Paths given to putFile, in call order. A path is added before the refusal is checked, so
    // refused uploads are listed as well.
    QStringList putPaths;

    // Goes straight to the real storage: it is not recorded, does not run the hook and ignores
    // `refusal`. storedAddress() relies on this to seed files without disturbing what a test
    // counts.
    PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                            const StorageUploadMetadata& metadata = {}) override {
        return real_.putData(path, bytes, metadata);
    }
    PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                            const StorageUploadMetadata& metadata = {}) override {
        putPaths << path;
        // The hook runs before `refusal` is read, so a hook may set or clear the refusal and still
        // decide the outcome of the very upload it was called for.
        if (whilePutting) whilePutting(path);
        // Returning here leaves nothing in the real storage, so a refused path has no file behind
        // it.
        if (refusal) return PlatformError(errorCodes::unavailable, *refusal);
        return real_.putFile(path, localFile, metadata);
    }
    PlatformResult<QString> downloadUrl(const QString& path) override { return real_.downloadUrl(path); }
    PlatformResult<QByteArray> getData(const QString& path) override { return real_.getData(path); }
    PlatformResult<QString> localFileOf(const QString& address) override { return real_.localFileOf(address); }
    PlatformResult<StorageMetadata> metadata(const QString& path) override { return real_.metadata(path); }
    PlatformResult<void> remove(const QString& path) override { return real_.remove(path); }

private:
    FolderFileStorage real_;
};

// The real homework repository, which can be told to refuse an operation with a message.
class HomeworkScreensRepository final : public HomeworkRepository {
public:
    // Takes `storage` as a plain pointer, which the caller keeps alive; the harness passes its own
    // member.
    HomeworkScreensRepository(DocumentDatabase documents, FileStorage* storage, RegisterAccessSources access)
        : real_(std::move(documents), storage, std::move(access)) {}

    // Operation name ("deleteHomework", "markSubmission", ...) to the message it fails with.
    std::map<QString, QString> refusals;
    // Every homework passed to updateHomework, including those then refused, so a test can check
    // what a page tried to save even when the save failed.
    std::vector<Homework> updates;

    FailureOr<std::vector<Homework>> getHomeworks(const HomeworkQuery& query) override {
        if (const auto refused = refusal("getHomeworks")) return *refused;
        return real_.getHomeworks(query);
    }
    FailureOr<Homework> createHomework(const Homework& homework) override {
        if (const auto refused = refusal("createHomework")) return *refused;
        return real_.createHomework(homework);
    }
    FailureOr<Homework> updateHomework(const Homework& homework) override {
        // Recorded ahead of the refusal check; after it, a refused update would leave no trace.
        updates.push_back(homework);
        if (const auto refused = refusal("updateHomework")) return *refused;
        return real_.updateHomework(homework);
    }
    FailureOr<void> deleteHomework(const QString& id) override {
        if (const auto refused = refusal("deleteHomework")) return *refused;
        return real_.deleteHomework(id);
    }
    FailureOr<std::vector<HomeworkSubmission>> getSubmissions(const SubmissionQuery& query) override {
        if (const auto refused = refusal("getSubmissions")) return *refused;
        return real_.getSubmissions(query);
    }
    FailureOr<void> markSubmission(const HomeworkSubmission& submission) override {
        if (const auto refused = refusal("markSubmission")) return *refused;
        return real_.markSubmission(submission);
    }
    // Does not consult `refusals`, so an entry named "uploadFile" has no effect here.
    FailureOr<QString> uploadFile(const QString& storagePath, const QString& localFile) override {
        return real_.uploadFile(storagePath, localFile);
    }

private:
    // Matches the method name exactly and uses find(), so asking about an operation adds no entry
    // to the map. An entry stays in force until the test erases it: with
    // refusals["deleteHomework"] = "No", each delete fails with "No" while the other operations
    // still reach the real repository.
    std::optional<Failure> refusal(const QString& operation) const {
        const auto found = refusals.find(operation);
        if (found == refusals.end()) return std::nullopt;
        return GenericFailure(found->second);
    }

    HomeworkRepositoryImpl real_;
};

inline AppUser homeworkScreensUser(UserRole role, const QString& uid = QStringLiteral("teacher-1")) {
    return AppUser{
        .uid = uid, .email = uid + QStringLiteral("@school.in"), .role = role, .schoolId = homeworkScreensSchool};
}

// The homework pages under their routes for the user signed in to school "A", with the real registers
// over an in-memory database under the application's access rules, folder file storage, the file dialog
// and launcher doubles and the manual clock (1 June 2026, 09:00). Other pages are labels showing their
// location.
class HomeworkScreensHarness : public RuledDocuments, public RoutedScreens {
public:
    // `extra` overrides follow the harness's own (the students' labels as read, say).
    explicit HomeworkScreensHarness(std::optional<AppUser> user = homeworkScreensUser(UserRole::teacher),
                                    std::vector<ProviderOverride> extra = {})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()), user_(std::move(user)),
          storage(folder_.filePath(QStringLiteral("storage")), folder_.filePath(QStringLiteral("storage-metadata"))),
          launcher(std::make_shared<MemoryUrlLauncherPlugin>(folder_.filePath(QStringLiteral("storage")))),
          repository(std::make_shared<HomeworkScreensRepository>(
              documents(), &storage,
              RegisterAccessSources{[this] { return user_; },
                                    [] { return std::optional<QString>(homeworkScreensSchool); }})) {
        // Both doubles are shared pointers also kept as public members, so the object a test
        // scripts or inspects is the one the pages get from the registry.
        plugins_.registerPlugin(plugins::fileSelector, selector);
        plugins_.registerPlugin(plugins::urlLauncher, launcher);
        // The lambdas capture `this` and hand out pointers to the harness's own members. Nothing
        // is copied, so a change a test makes to `storage` or `repository` is seen by pages that
        // are already open.
        std::vector<ProviderOverride> overrides{
            effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>(homeworkScreensSchool); }),
            pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins_; }),
            fileStorageProvider.overrideWith([this](Ref&) { return static_cast<FileStorage*>(&storage); }),
            clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
            homeworkRepositoryProvider.overrideWith(
                [this](Ref&) { return std::shared_ptr<HomeworkRepository>(repository); }),
            appRouterProvider.overrideWith([](Ref& ref) {
                // The homework route is taken from the application's own academics area, so the
                // tests run its real child routes and pages. Only its parent is rebuilt, with a
                // label as its page, which keeps the other academics pages out of the table.
                ProviderContainer& container = ref.container();
                Route homework;
                for (const Route& child : academicsArea(container).children)
                    if (child.pattern == QStringLiteral("homework")) homework = child;
                // The label routes are places a homework page can navigate to; a test reads the
                // label to see where it landed.
                std::vector<Route> routes{Route{.pattern = QStringLiteral("/dashboard/academics"),
                                                .page = locationLabelPage,
                                                .children = {homework}},
                                          locationLabelRoute(QStringLiteral("/dashboard/notifications")),
                                          locationLabelRoute(QStringLiteral("/unauthorized")),
                                          locationLabelRoute(QStringLiteral("/dashboard/home"))};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/home"));
            })};
        overrides.insert(overrides.end(), extra.begin(), extra.end());
        // The container is started with the full list of overrides first, then the classes are
        // stored, and the window is shown last, so the classes are already there when the first
        // page is built.
        start(std::move(overrides));
        storeHomeworkClasses();
        showWindow({1000, 760});
    }

    // School A's "Class 5" (id "5", sections "A" and "B") and "Class 6" (id "6", section "A").
    void storeHomeworkClasses() {
        // Section "A" of class 5 has the id "A", while the others have ids that differ from their
        // names ("5-b" is "B", "6-a" is "A"). homeworkScreensHomework() uses class "5" and section
        // "A", so its records belong to the first section stored here.
        const DocumentDatabase stored = service();
        storeClass(stored, homeworkScreensSchool, "5", "Class 5", "ay-1", 5);
        storeSection(stored, homeworkScreensSchool, "5", "A", "A");
        storeSection(stored, homeworkScreensSchool, "5", "5-b", "B");
        storeClass(stored, homeworkScreensSchool, "6", "Class 6", "ay-1", 6);
        storeSection(stored, homeworkScreensSchool, "6", "6-a", "A");
    }

    QDateTime now() const { return clock().now(); }

    // Stored past the rules, as another desk or the school's set-up left them.
    void store(const Homework& homework) {
        // The homework's own schoolId is kept, unlike for students and parents below, so a test
        // can store a homework of another school and check that it stays out of view.
        DocumentMap data = homeworkToDocument(homework);
        data.set("schoolId", homework.schoolId);
        ASSERT_TRUE(service().collection(collections::homeworks).doc(homework.id).set(data));
    }
    void store(const HomeworkSubmission& submission) {
        Json json = submissionToJson(submission);
        // The id is the document's key, so it is taken out of the stored fields.
        json.erase("id");
        ASSERT_TRUE(
            service().collection(collections::homeworkSubmissions).doc(submission.id).set(documentMapFromJson(json)));
    }
    // Taken by value because the school is overwritten; the caller's student is left as it was.
    void store(Student student) {
        student.schoolId = homeworkScreensSchool;
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    void store(const Parent& parent) {
        DocumentMap data = parentToDocument(parent);
        data.set("schoolId", homeworkScreensSchool);
        ASSERT_TRUE(service().collection(collections::parents).doc(parent.id).set(data));
    }
    // Gives nullopt both when the read fails and when the document does not exist, so a test that
    // expects a deleted record cannot tell the two apart from this alone.
    std::optional<DocumentMap> stored(const QString& collection, const QString& id) {
        auto snapshot = service().collection(collection).doc(id).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return snapshot->data();
    }
    // A local file the dialog double hands out.
    SelectedFile localFile(const QString& name, const QByteArray& bytes = "%PDF-1.4") {
        // Writes a real file into the temporary folder, since an upload reads from disk. A second
        // call with the same name replaces the content, and the file is closed when `file` goes
        // out of scope, before the caller can use the path.
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return {.path = path, .name = name};
    }
    // A "file" address of a file stored under `path` in the storage.
    QString storedAddress(const QString& path) {
        (void)storage.putData(path, "stored");
        return storage.downloadUrl(path).value();
    }
    // The file exists, but directly in the temporary folder and not in its "storage" subfolder, so
    // the result is a well-formed file address that the storage did not give out.
    QString outsideAddress(const QString& name) {
        localFile(name);
        return QUrl::fromLocalFile(folder_.filePath(name)).toString();
    }

private:
    // These come before the public members because members are initialised in declaration order:
    // the initialisers of `storage` and `launcher` ask folder_ for paths, and the repository's
    // access lambda reads user_. Moving them below would use them before they are constructed.
    std::optional<AppUser> user_;
    TemporaryFolder folder_;
    PluginRegistry plugins_;

public:
    HomeworkScreensStorage storage;
    std::shared_ptr<MemoryFileSelectorPlugin> selector = std::make_shared<MemoryFileSelectorPlugin>();
    // Built on the same "storage" folder as the file storage, so addresses of stored files and the
    // launcher refer to one place.
    std::shared_ptr<MemoryUrlLauncherPlugin> launcher;
    std::shared_ptr<HomeworkScreensRepository> repository;
};

// A homework of school "A" in class 5 A, due at 09:30 on `due`, created on `created`.
inline Homework homeworkScreensHomework(const QString& id, const QString& title, const QDate& due,
                                        const QString& subject = QStringLiteral("Math")) {
    // Only the id, title, due day and subject vary. The teacher is "teacher-9", not the default
    // signed-in "teacher-1", so by default the homework was set by somebody else. With the clock
    // at 1 June 2026, 09:00, a due date of 1 June falls at 09:30, half an hour ahead, while 31 May
    // is already past.
    Homework homework;
    homework.id = id;
    homework.schoolId = homeworkScreensSchool;
    homework.classId = QStringLiteral("5");
    homework.sectionId = QStringLiteral("A");
    homework.subject = subject;
    homework.teacherId = QStringLiteral("teacher-9");
    homework.title = title;
    homework.description = title + QStringLiteral(": exercises");
    homework.assignedDate = PreciseDateTime(QDateTime(QDate(2026, 5, 20), QTime(8, 0), Qt::LocalTime));
    homework.dueDate = PreciseDateTime(QDateTime(due, QTime(9, 30), Qt::LocalTime));
    homework.status = QStringLiteral("Draft");
    homework.createdAt = PreciseDateTime(QDateTime(QDate(2026, 5, 20), QTime(8, 5), Qt::LocalTime));
    return homework;
}

// Clicks the centre of the widget and then drains the event loop, so work the click has queued has
// run before the test's next check.
inline void homeworkScreensClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
