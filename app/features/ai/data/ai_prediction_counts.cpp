/*
 * Turns six school-wide counts into one JSON object, reading them in small steps so that the event
 * loop keeps running in between. Each count is wrapped as a read with a key, a step and an entry;
 * `load` keeps the reads in one shared state and works through them in order, one step per turn.
 * An entry is taken only after its read's last step, and the object goes out once the last read is
 * over.
 */
#include "app/features/ai/data/ai_prediction_counts.h"

#include "app/core/async/step_per_turn.h"

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

namespace {

// An error gives an object with "error" alone, which tells a failed count from a count of zero. A
// count of 3 in 40 made from no records gives {"count": 3, "of": 40}, without "records".
Json predictionCountOf(const PlatformResult<SchoolRecordCount>& counted) {
    if (!counted) return Json{{"error", toStd(counted.error().message())}};
    Json count{{"count", counted->count}, {"of", counted->of}};
    if (counted->records > 0) count["records"] = counted->records;
    return count;
}

Json predictionAttendanceOf(const PlatformResult<SchoolRecordCount>& counted) {
    Json attendance = predictionCountOf(counted);
    // An error entry keeps "error" as its sole member, so the threshold goes only beside a count.
    if (!attendance.contains("error")) attendance["threshold"] = attendanceRiskPercent;
    return attendance;
}

Json predictionLoadOf(const PlatformResult<TeacherPeriodLoad>& load) {
    if (!load) return Json{{"error", toStd(load.error().message())}};
    // "count" holds an average here, not a number of records, so that the entry has the same two
    // leading keys as the others.
    return Json{
        {"count", load->perTeacherDay()}, {"of", load->periods}, {"teachers", load->teachers}, {"days", load->days}};
}

// One prediction's count under its key: its next read, and its entry once its reads are over.
struct PredictionCountRead {
    // Not copied, so the text must outlive the read; `load` passes string literals.
    const char* key;
    // Gives true once the read is over; until then `load` calls it again on the next turn.
    std::function<bool()> step;
    std::function<Json()> entry;
};

template <class T>
PredictionCountRead predictionCountRead(const char* key, SteppedCount<T> count,
                                        Json (*entryOf)(const PlatformResult<T>&)) {
    // Both closures work on this one count: the step advances it and the entry takes its result.
    // Sharing also lets the closures be copied, as the list in `load` requires, without splitting
    // the count.
    auto shared = std::make_shared<SteppedCount<T>>(std::move(count));
    return {key, [shared] { return shared->step(); }, [shared, entryOf] { return entryOf(shared->result()); }};
}

} // namespace

AiPredictionCounts::AiPredictionCounts(DocumentDatabase documents, const Clock& clock)
    : counts_(std::move(documents)), clock_(clock) {}

QFuture<Json> AiPredictionCounts::load(const QString& schoolId) const {
    if (schoolId.isEmpty()) return QtFuture::makeReadyFuture(Json::object());
    struct Load {
        std::vector<PredictionCountRead> reads;
        size_t next = 0;
        Json counts = Json::object();
    };
    auto state = std::make_shared<Load>();
    state->reads = {predictionCountRead("feePendingCount", counts_.pendingLedgers(schoolId), predictionCountOf),
                    predictionCountRead("lowAttendanceCount",
                                        counts_.studentsUnderAttendance(schoolId, clock_.now().toLocalTime().date()),
                                        predictionAttendanceOf),
                    predictionCountRead("weakStudentCount", counts_.studentsBelowPassMark(schoolId), predictionCountOf),
                    predictionCountRead("avgTeacherPeriods", counts_.teacherPeriods(schoolId), predictionLoadOf),
                    predictionCountRead("lowStockItems", counts_.lowStockItems(schoolId), predictionCountOf),
                    predictionCountRead("openLeads", counts_.openLeads(schoolId), predictionCountOf)};
    // A count that fails gives its error and the next count is read: one unreadable figure hides no other.
    return stepPerTurnFuture<Json>(
               [state] {
                   PredictionCountRead& read = state->reads[state->next];
                   // An unfinished read leaves `next` alone, so the next turn goes on with the
                   // same read. After the sixth entry `next` is 6, the size of the list, and the
                   // stepping ends.
                   if (read.step()) {
                       state->counts[read.key] = read.entry();
                       ++state->next;
                   }
                   return state->next == state->reads.size();
               },
               [state]() -> FailureOr<Json> { return state->counts; })
        .then([](const FailureOr<Json>& counts) { return counts.value(); });
}

} // namespace morvik
