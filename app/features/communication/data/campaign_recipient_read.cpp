/*
 * Works out whom a campaign reaches by loading the school's records and matching them in memory
 * against the campaign's classes, sections, roles and named users. The constructor decides which
 * collections are needed, step fills them a page at a time, and result puts the parents first and
 * then adds the users whose id is not yet taken. That check works across both groups because a
 * parent's account shares the id of the parent's record. Calling result before step has returned
 * true gives a list made from partial data.
 */
#include "app/features/communication/data/campaign_recipient_read.h"

#include "app/core/session/core_collections.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/collection_names.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace morvik {

namespace {

// A blank text counts as no text, so callers can fall through to the next field or a default.
std::optional<QString> recipientText(const DocumentSnapshot& document, const char* field) {
    const DocumentValue* value = document.data().find(QString::fromLatin1(field));
    if (!value || !value->isText() || value->toText().trimmed().isEmpty()) return std::nullopt;
    return value->toText().trimmed();
}

// The first of the fields that holds a text.
std::optional<QString> firstRecipientText(const DocumentSnapshot& document, std::initializer_list<const char*> fields) {
    for (const char* field : fields)
        if (std::optional<QString> text = recipientText(document, field)) return text;
    return std::nullopt;
}

// Elements that are not texts are skipped, and anything but a list gives an empty result. The
// texts are not trimmed, as they are compared with document ids.
QStringList recipientTexts(const DocumentSnapshot& document, const char* field) {
    QStringList texts;
    const DocumentValue* value = document.data().find(QString::fromLatin1(field));
    if (!value || !value->isList()) return texts;
    for (const DocumentValue& element : value->toList())
        if (element.isText()) texts << element.toText();
    return texts;
}

// A missing flag or one of another type reads as false, so a parent without "archived" is kept.
bool recipientFlag(const DocumentSnapshot& document, const char* field) {
    const DocumentValue* value = document.data().find(QString::fromLatin1(field));
    return value && value->isBool() && value->toBool();
}

} // namespace

CampaignRecipientRead::CampaignRecipientRead(const DocumentDatabase& database, const CommunicationCampaign& campaign)
    : campaign_(campaign) {
    // Without a school all three sources stay unset, so the first step returns true and result is
    // an empty list.
    if (!campaign.schoolId || campaign.schoolId->isEmpty()) return;
    const auto ofSchool = [&](const QString& collection) {
        return Source{
            DocumentPages(database.collection(collection).whereEqualTo(QStringLiteral("schoolId"), *campaign.schoolId)),
            {}};
    };
    // Students and parents matter only for classes and sections; a campaign for roles or named
    // users alone reads just the users.
    if (!campaign.classIds.isEmpty() || !campaign.sectionIds.isEmpty()) {
        students_ = ofSchool(collections::students);
        parents_ = ofSchool(collections::parents);
    }
    // The users are read for the parents' accounts too.
    users_ = ofSchool(collections::users);
}

bool CampaignRecipientRead::step() {
    if (failure_) return true;
    // Students are read to the end first, then parents, then users. The break below keeps a call
    // to one page.
    for (std::optional<Source>* source : {&students_, &parents_, &users_}) {
        if (!*source || (*source)->pages.finished()) continue;
        const PlatformResult<QuerySnapshot> page = (*source)->pages.next();
        if (!page) {
            failure_ = failureOf(page.error());
            return true;
        }
        for (const DocumentSnapshot& document : *page)
            (*source)->documents.push_back(document);
        break;
    }
    // An unset source counts as finished. The check follows the read, so the call that fetches the
    // last page already returns true.
    return !(students_ && !students_->pages.finished()) && !(parents_ && !parents_->pages.finished()) &&
           !(users_ && !users_->pages.finished());
}

std::vector<CampaignRecipient> CampaignRecipientRead::parentsOfStudents() const {
    std::vector<CampaignRecipient> parents;
    // Past this check users_ is set too, because the constructor sets it whenever it sets the
    // other two; the account lookup below relies on that.
    if (!students_ || !parents_) return parents;
    QSet<QString> students;
    for (const DocumentSnapshot& student : students_->documents) {
        const QString classId = recipientText(student, "classId").value_or(QString());
        const QString sectionId = recipientText(student, "sectionId").value_or(QString());
        // Either match is enough: with class c1 and section s9 chosen, a student of class c2 in
        // section s9 counts as well.
        if (campaign_.classIds.contains(classId) || campaign_.sectionIds.contains(sectionId))
            students.insert(student.id());
    }
    // The accounts by id, with their e-mail address (a parent's account carries the record's id).
    QHash<QString, std::optional<QString>> accounts;
    for (const DocumentSnapshot& user : users_->documents)
        accounts.insert(user.id(), recipientText(user, "email"));
    for (const DocumentSnapshot& parent : parents_->documents) {
        if (recipientFlag(parent, "archived")) continue;
        const QStringList linked = recipientTexts(parent, "linkedStudentIds");
        // One matching child is enough, and as the loop runs over parents, a parent of two
        // matching students is still added once. A parent with no links is dropped here too.
        if (std::none_of(linked.begin(), linked.end(), [&](const QString& id) { return students.contains(id); }))
            continue;
        CampaignRecipient recipient;
        recipient.id = parent.id();
        recipient.kind = CampaignRecipient::Kind::parent;
        recipient.name =
            firstRecipientText(parent, {"primaryContactName", "fatherName", "motherName"}).value_or(parent.id());
        recipient.phone = firstRecipientText(parent, {"primaryContactNumber", "fatherMobile", "motherMobile"});
        recipient.email = firstRecipientText(parent, {"fatherEmail", "motherEmail"});
        // An account without an e-mail address is still found and still gives the recipient its
        // userId; only the address stays empty. The account's address is used only when the
        // parent's record has none.
        if (const auto account = accounts.constFind(parent.id()); account != accounts.constEnd()) {
            recipient.userId = parent.id();
            if (!recipient.email) recipient.email = *account;
        }
        parents.push_back(std::move(recipient));
    }
    return parents;
}

FailureOr<std::vector<CampaignRecipient>> CampaignRecipientRead::result() const {
    if (failure_) return *failure_;
    std::vector<CampaignRecipient> recipients = parentsOfStudents();
    if (!users_) return recipients;
    // Holds the parents' ids at first, so a parent who also matches by role or by name stays a
    // recipient of the parent kind.
    QSet<QString> taken;
    for (const CampaignRecipient& recipient : recipients)
        taken.insert(recipient.id);
    for (const DocumentSnapshot& user : users_->documents) {
        const QString role = recipientText(user, "role").value_or(QString());
        // A user who is both named and of a chosen role passes once. Roles match whatever their
        // case, so "Teacher" meets "teacher"; ids must match exactly.
        if (taken.contains(user.id()) ||
            !(campaign_.userIds.contains(user.id()) || campaign_.audienceRoles.contains(role, Qt::CaseInsensitive)))
            continue;
        CampaignRecipient recipient;
        recipient.id = user.id();
        recipient.kind = CampaignRecipient::Kind::user;
        const QString name = (recipientText(user, "firstName").value_or(QString()) + QLatin1Char(' ') +
                              recipientText(user, "lastName").value_or(QString()))
                                 .trimmed();
        // Falls back from the full name to the e-mail address and then to the id, so the name is
        // not left blank.
        recipient.name = name.isEmpty() ? recipientText(user, "email").value_or(user.id()) : name;
        recipient.phone = firstRecipientText(user, {"phone", "phoneNumber"});
        recipient.email = recipientText(user, "email");
        recipient.userId = user.id();
        taken.insert(user.id());
        recipients.push_back(std::move(recipient));
    }
    return recipients;
}

} // namespace morvik
