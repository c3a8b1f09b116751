/*
 * Draws the list of HR documents and runs the two ways a record changes: a row's verify button and
 * the add dialog. The constructor watches the documents provider, and a change there runs
 * render(), which builds the rows anew. verify() and save() write through the repository and then
 * invalidate that provider, so the new state reaches the screen by the same path. The add dialog
 * collects a record and perhaps a file's bytes, closes, and hands both to save(), which chooses
 * between an upload and a plain record.
 */
#include "app/features/hr/presentation/hr_documents_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/files/stored_files.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/stored_file_actions.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/domain/hr_document.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "morvik/platform/clock.h"

#include <QtCore/QFile>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int documentDialogWidth = 440;
const QColor documentVerifiedColor(0x2e, 0x7d, 0x32);
// Stands on the pick button until a file has been read; the pick handler then puts the file's name
// there.
const QString documentNoFileText = QStringLiteral("Pick file (optional metadata-only)");

// The file the dialog picked, kept while it is open.
struct HrPickedDocumentFile {
    QString name;
    // The whole content, read when the file is picked, so a later change or removal on disk does
    // not affect Save.
    QByteArray bytes;
};

} // namespace

// An unverified record of category "offer" for employee 42 with a URL gives "offer · employee/42"
// and, on the second line, "Unverified · file attached".
QString hrDocumentSubtitle(const HrDocument& document) {
    return document.category + QStringLiteral(" · ") + document.ownerType + QLatin1Char('/') + document.ownerId +
           QLatin1Char('\n') + (document.verified ? QStringLiteral("Verified") : QStringLiteral("Unverified")) +
           (document.url ? QStringLiteral(" · file attached") : QString());
}

HrDocumentsScreen::HrDocumentsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    auto* column = new QVBoxLayout(this);
    list_ = new ContentSlot;
    column->addWidget(list_, 1);
    auto* add = new FilledIconButton(QStringLiteral("upload"), QStringLiteral("Add"), [this] { addDocument(); });
    add->setObjectName(QStringLiteral("hrDocumentAdd"));
    // Asked once, while the screen is built; render() does not come back to it.
    add->setVisible(hrSignedInMayWrite(container, HrArea::documents));
    column->addWidget(add, 0, Qt::AlignRight);
    scope_.watch(hrDocumentsProvider, [this](const auto&) { render(); });
    // The callback is empty because no row depends on the employees; the watch is here for
    // addDocument(), which reads its owners from this provider.
    scope_.watch(hrEmployeesProvider, [](const auto&) {});
    render();
}

void HrDocumentsScreen::render() {
    showAsyncContent(*list_, scope_.container().read(hrDocumentsProvider), [this](const std::vector<HrDocument>& all) {
        // The lambda declares no return type, so its returns must agree on one: the empty state's
        // pointer is cast to QWidget* to match the list returned at the end.
        if (all.empty())
            return static_cast<QWidget*>(new ErpEmptyState(
                {.icon = QStringLiteral("folder"),
                 .title = QStringLiteral("No documents"),
                 .message = QStringLiteral("Upload or register offer, appointment, relieving letters, etc.")}));
        std::vector<QWidget*> rows;
        // Verifying hangs on its own permission, while the Add button follows
        // hrSignedInMayWrite().
        const bool verifies = hrSignedInHolds(scope_.container(), AppPermission::hrDocumentsManage);
        for (const HrDocument& document : all) {
            auto* buttons = new QWidget;
            auto* row = new QHBoxLayout(buttons);
            row->setContentsMargins(0, 0, 0, 0);
            // A URL that is present but empty gets no button, as there would be nothing to open.
            if (document.url && !document.url->isEmpty()) {
                QToolButton* open = iconToolButton(QStringLiteral("open_in_new"), QStringLiteral("Open"),
                                                   QStringLiteral("hrDocumentOpen"));
                // The address is copied into the handler: the reference to the document is gone by
                // the time of a click.
                connect(open, &QToolButton::clicked, this,
                        [this, address = *document.url] { openStoredFileOrSay(scope_.container(), *this, address); });
                row->addWidget(open);
            }
            // The button goes away once a document is verified; no control on this screen takes a
            // verification back.
            if (!document.verified && verifies) {
                QToolButton* verify = iconToolButton(QStringLiteral("task_alt"), QStringLiteral("Verify"),
                                                     QStringLiteral("hrDocumentVerify"));
                // The document is captured by value for the same reason as the address. The
                // explicit this-> is needed because the local button named verify hides the
                // method.
                connect(verify, &QToolButton::clicked, this, [this, document] { this->verify(document); });
                row->addWidget(verify);
            }
            QWidget* leading = document.verified ? iconLabel(QStringLiteral("verified"), 24, documentVerifiedColor)
                                                 : iconLabel(QStringLiteral("description"), 24);
            rows.push_back(new ListTile({.leading = leading,
                                         .title = document.title,
                                         .subtitle = hrDocumentSubtitle(document),
                                         .trailing = buttons,
                                         .dense = true}));
        }
        return hrDividedList(rows);
    });
}

// The list is invalidated after a refusal too, so the row shows what is stored; only a missing
// repository returns before that.
void HrDocumentsScreen::verify(const HrDocument& document) {
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) return showSnackBar(*this, documentDatabaseUnavailable().message);
    if (const auto verified = repository->verifyDocument(document.id); !verified)
        showSnackBar(*this, verified.failure().message);
    scope_.container().invalidate(hrDocumentsProvider);
}

FormDialog* HrDocumentsScreen::addDocument() {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::vector<HrEmployee>> loaded = container.read(hrEmployeesProvider);
    // A list that failed to load is not an empty one: its documents would go to "general".
    if (loaded.hasError()) {
        showSnackBar(*this, failureText(loaded.failure()));
        return nullptr;
    }
    const std::vector<HrEmployee> employees = loaded.valueOr({});
    auto* dialog = new FormDialog(QStringLiteral("Employee document"), documentDialogWidth, this);
    // The dialog deletes itself on closing, so a caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* title = new MorvikTextField({.label = QStringLiteral("Title")});
    title->setObjectName(QStringLiteral("hrDocumentTitle"));
    title->setText(QStringLiteral("Offer Letter"));
    dialog->content()->addWidget(title);
    std::vector<DropdownItem<QString>> categories;
    for (const QString& key : hrDocumentCategories())
        categories.push_back({key, key});
    auto* category = new AppDropdownField<QString>(
        {.label = QStringLiteral("Category"), .value = QStringLiteral("offer"), .items = std::move(categories)});
    category->setObjectName(QStringLiteral("hrDocumentCategory"));
    dialog->content()->addWidget(category);
    // Stays null when there is no employee to choose from, and the Save handler tests it for that.
    AppDropdownField<QString>* owner = nullptr;
    if (!employees.empty()) {
        std::vector<DropdownItem<QString>> people;
        for (const HrEmployee& employee : employees)
            people.push_back({employee.id, employee.fullName()});
        // The first employee is preselected, so an untouched drop-down still names an owner.
        owner = new AppDropdownField<QString>(
            {.label = QStringLiteral("Employee"), .value = employees.front().id, .items = std::move(people)});
        owner->setObjectName(QStringLiteral("hrDocumentEmployee"));
        dialog->content()->addWidget(owner);
    }
    // Shared by the pick and Save handlers, which each hold their own copy of the pointer: one
    // writes the file, the other reads it. An empty optional means that nothing was picked.
    auto picked = std::make_shared<std::optional<HrPickedDocumentFile>>();
    auto* pick = new QPushButton(documentNoFileText);
    pick->setObjectName(QStringLiteral("hrDocumentPick"));
    connect(pick, &QPushButton::clicked, dialog, [this, pick, picked] {
        const std::optional<SelectedFile> file = pickFile(scope_.container(), documentFileExtensions());
        // Cancelling the file picker keeps an earlier choice, and so does a file that cannot be
        // opened, since the choice and the button's text change only after both checks.
        if (!file) return;
        QFile chosen(file->path);
        if (!chosen.open(QIODevice::ReadOnly))
            return showSnackBar(*this, QStringLiteral("Cannot read the file: ") + chosen.errorString());
        *picked = HrPickedDocumentFile{file->name, chosen.readAll()};
        pick->setText(file->name);
    });
    dialog->content()->addWidget(pick);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Save"), [=, this] {
        ProviderContainer& container = scope_.container();
        const std::optional<AppUser> user = container.read(signedInUserProvider);
        HrDocument record;
        // The effective school comes first, then the user's own, then the fixed text. The fallback
        // is worked out even when a school is set, hence the test of user before it is
        // dereferenced.
        record.schoolId = container.read(effectiveSchoolIdProvider)
                              .value_or(user && user->schoolId ? *user->schoolId : QStringLiteral("demo-school"));
        record.title = title->text().trimmed();
        record.category = category->value().value_or(QStringLiteral("offer"));
        record.ownerType = QStringLiteral("employee");
        // Without employees the owner becomes "general" while the type stays "employee", so the
        // row reads "offer · employee/general" for the default category.
        record.ownerId = owner ? owner->value().value_or(employees.front().id) : QStringLiteral("general");
        record.createdAt = container.read(clockProvider)->now();
        // Everything is taken from the fields and the shared choice before accept(), as closing
        // sets the dialog up for deletion; save() works on these copies and reports on the screen.
        const std::optional<HrPickedDocumentFile> file = *picked;
        dialog->accept();
        save(record, file ? file->name : QString(), file ? file->bytes : QByteArray());
    });
    dialog->open();
    return dialog;
}

// Bytes decide the branch, not the file name: a picked file of zero bytes is stored as a
// description, without its name.
void HrDocumentsScreen::save(const HrDocument& record, const QString& fileName, const QByteArray& bytes) {
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(container);
    if (!repository) return showSnackBar(*this, documentDatabaseUnavailable().message);
    if (!bytes.isEmpty()) {
        const auto uploaded = repository->uploadEmployeeDocument(
            record.schoolId, record.ownerId, record.title, record.category, fileName, hrSignedInUid(container), bytes);
        // A failed upload ends here: no plain record is stored in its place and the list is left
        // as it was.
        if (!uploaded) return showSnackBar(*this, uploaded.failure().message);
        container.invalidate(hrDocumentsProvider);
        return showSnackBar(*this, QStringLiteral("Document uploaded and linked"));
    }
    // No file, or one without a byte: the paper document is described only.
    HrDocument paper = record;
    // The metadata goes on a copy because the record came in as const.
    paper.meta = metadataOnlyMeta();
    // Success is silent on this branch, unlike the upload; the list is read again in either case.
    if (const auto saved = repository->saveDocument(paper); !saved) showSnackBar(*this, saved.failure().message);
    container.invalidate(hrDocumentsProvider);
}

} // namespace morvik
