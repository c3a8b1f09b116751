/*
 * Pins down the values that documents are made of: timestamps, typed values and maps, their JSON
 * forms, and data that is decoded only when first used. The JSON tests go from map to text and
 * back, and hold the direct text writer to the output of the JSON tree. The decoding tests pass in
 * small decoders that record their calls, to show when decoding happens and how often. Those that
 * count through the shared `decodes` reset it first, since it keeps its value from test to test.
 */
#include "morvik/platform/document_value.h"

#include "morvik/platform/document_json_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace morvik {
namespace {

TEST(Timestamp, KeepsNanosecondsInRangeAcrossTheEpoch) {
    // The nanoseconds never go below zero: -1 microsecond is second -1 plus 999,999,000
    // nanoseconds, and -1,000,000 + 999,999 gives -1 again.
    const Timestamp before = Timestamp::fromMicrosSinceEpoch(-1);
    EXPECT_EQ(before.seconds(), -1);
    EXPECT_EQ(before.nanoseconds(), 999'999'000);
    EXPECT_EQ(before.toMicrosSinceEpoch(), -1);

    // Nanoseconds past a full second carry over: 2,500,000,000 adds 2 to the 10 seconds and leaves
    // 500,000,000.
    const Timestamp carried(10, 2'500'000'000);
    EXPECT_EQ(carried.seconds(), 12);
    EXPECT_EQ(carried.nanoseconds(), 500'000'000);
    EXPECT_LT(before, carried);
}

TEST(Timestamp, DateTimeRoundTripKeepsMicroseconds) {
    const QDateTime local(QDate(2024, 3, 9), QTime(14, 5, 6, 789));
    // `QDateTime` stops at milliseconds, so the 123 microseconds beyond them travel separately and
    // are read back through `extraMicroseconds`.
    const Timestamp stamp = Timestamp::fromDateTime(local, 123);
    EXPECT_EQ(stamp.toMicrosSinceEpoch(), local.toMSecsSinceEpoch() * 1000 + 123);
    EXPECT_EQ(stamp.toDateTime(), local);
    EXPECT_EQ(stamp.toDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(stamp.extraMicroseconds(), 123);
    // An invalid date and time becomes the default timestamp, with no error.
    EXPECT_EQ(Timestamp::fromDateTime(QDateTime()), Timestamp());
}

TEST(Timestamp, StoredRangeIsYearOneToNineThousandNineHundredNinetyNine) {
    // Both ends belong to the range, and the last second counts up to its last nanosecond; one
    // second further on either side is outside.
    EXPECT_TRUE(Timestamp(-62'135'596'800, 0).isInStoredRange());
    EXPECT_FALSE(Timestamp(-62'135'596'801, 0).isInStoredRange());
    EXPECT_TRUE(Timestamp(253'402'300'799, 999'999'999).isInStoredRange());
    EXPECT_FALSE(Timestamp(253'402'300'800, 0).isInStoredRange());
}

TEST(DocumentValue, KeepsTypesApart) {
    // Equality looks at the type before the number, so an integer 5 and a real 5.0 differ, as they
    // do in JSON text.
    EXPECT_NE(DocumentValue(5), DocumentValue(5.0));
    EXPECT_NE(DocumentValue(nullptr), DocumentValue(false));
    EXPECT_NE(DocumentValue("5"), DocumentValue(5));
    EXPECT_EQ(DocumentValue(5).type(), DocumentValue::Type::integer);
    EXPECT_EQ(DocumentValue(5.0).type(), DocumentValue::Type::real);
    // The largest unsigned 64-bit number does not fit a signed one, so it is kept as a real
    // instead of wrapping to a negative integer.
    EXPECT_EQ(DocumentValue(std::numeric_limits<std::uint64_t>::max()).type(), DocumentValue::Type::real);

    // A field that holds null is present, and so differs from a field that is absent.
    const DocumentMap withNull{{"a", nullptr}};
    EXPECT_TRUE(withNull.contains("a"));
    EXPECT_FALSE(DocumentMap().contains("a"));
    EXPECT_NE(withNull, DocumentMap());
}

TEST(DocumentValue, MapsCompareRegardlessOfFieldOrder) {
    // Order plays no part in equality, though a map does keep it, as the key list in the next test
    // shows.
    EXPECT_EQ((DocumentMap{{"a", 1}, {"b", 2}}), (DocumentMap{{"b", 2}, {"a", 1}}));
    EXPECT_NE((DocumentMap{{"a", 1}, {"b", 2}}), (DocumentMap{{"a", 1}, {"b", 3}}));
}

TEST(DocumentValueJson, PlainJsonKeepsIntegersAndRealsApartAndOrder) {
    // `z` comes before `a`, so a map that sorted its keys would fail. Dumping back to the same
    // text also shows that 5.0 was not shortened to 5.
    const auto json = DocumentJson::parse(R"({"z":5,"a":5.0,"s":"x","n":null,"l":[true,{"k":1}]})");
    const DocumentMap map = documentMapFromJson(json);
    EXPECT_EQ(map.keys(), (QStringList{"z", "a", "s", "n", "l"}));
    EXPECT_TRUE(map.value("z").isInteger());
    EXPECT_TRUE(map.value("a").isReal());
    EXPECT_TRUE(map.value("n").isNull());
    EXPECT_EQ(documentMapToJson(map).dump(), json.dump());
}

TEST(DocumentValueJson, TaggedFormCarriesTimestampsAndSpecialValues) {
    const DocumentMap map{{"at", Timestamp(1'700'000'000, 42)},
                          {"now", FieldValue::serverTimestamp()},
                          {"count", FieldValue::increment(qint64{2})},
                          {"tags", FieldValue::arrayUnion({"a", 1})},
                          {"gone", FieldValue::deleteField()}};
    const DocumentJson json = documentMapToJson(map);
    EXPECT_EQ(json["at"].dump(), R"({"$timestamp":{"seconds":1700000000,"nanoseconds":42}})");
    // Only the tagged reader restores timestamps and field operations; the same JSON gives the
    // plain reader ordinary maps.
    EXPECT_EQ(documentMapFromTaggedJson(json), map);

    // Plain reading never turns outside data into special values.
    const DocumentMap plain = documentMapFromJson(json);
    EXPECT_TRUE(plain.value("at").isMap());
    EXPECT_TRUE(plain.value("now").isMap());
}

TEST(DocumentValueJson, TimestampsCanTakeTheCallersForm) {
    const DocumentValue value(DocumentList{Timestamp(1, 0)});
    // The callback also reaches a timestamp inside a list, and its result replaces the whole
    // tagged form: second 1 becomes the number 1000.
    const auto json = documentValueToJson(value, [](const Timestamp& t) { return DocumentJson(t.seconds() * 1000); });
    EXPECT_EQ(json.dump(), "[1000]");
}

TEST(DocumentValueJson, MalformedTagStaysAMap) {
    // The seconds are text here, not a number, so the tag does not count; the value is kept as a
    // map rather than converted or refused.
    const auto json = DocumentJson::parse(R"({"$timestamp":{"seconds":"1","nanoseconds":0}})");
    EXPECT_TRUE(documentValueFromTaggedJson(json).isMap());
}

TEST(DocumentValueJson, TextWriterWritesWhatTheTreeDumps) {
    // Characters on both sides of JSON's escaping rules: those below 0x20, the quote and the
    // backslash must be escaped, while 0x7F and the slash need not be. The leading zero character
    // would cut the text short in a writer that stops at a terminator.
    const QString controls = QString(QChar(0)) + QChar(0x1F) + QChar(0x7F) + "\b\t\n\f\r\"\\/";
    // Halves of surrogate pairs without their partners have no UTF-8 form, so both writers must
    // replace them alike.
    const QString lone = QString(QChar(0xD800)) + "x" + QChar(0xDC00);
    // Includes the integer limits, a NaN, which JSON cannot express as a number, and empty maps
    // and lists, where separators easily go wrong.
    const std::vector<DocumentMap> maps = {
        {},
        {{"plain", "text"}, {"empty", ""}, {"n", nullptr}, {"yes", true}, {"no", false}},
        {{"min", std::numeric_limits<qint64>::min()}, {"max", std::numeric_limits<qint64>::max()}, {"zero", 0}},
        {{"reals", DocumentList{0.1, 1.0, -2.5e-300, 1e21, std::numeric_limits<double>::quiet_NaN()}}},
        {{"at", Timestamp(-62'135'596'800, 999'999'999)}, {"epoch", Timestamp()}},
        {{controls, controls}, {"café ✓ 😀", QStringLiteral("Grüße 😀")}, {"lone", lone}},
        {{"nested", DocumentMap{{"list", DocumentList{DocumentMap{}, DocumentList{}, DocumentList{1, "a", nullptr}}},
                                {"map", DocumentMap{{"at", Timestamp(5, 6)}}}}}},
        {{"special", FieldValue::increment(1.5)}, {"now", FieldValue::serverTimestamp()}},
    };
    for (const DocumentMap& map : maps) {
        // The text starts filled, to show that the writer appends and leaves what is there.
        std::string text = "prefix";
        appendDocumentMapJsonText(text, map);
        EXPECT_EQ(text, "prefix" + documentMapToJson(map).dump());
    }
    for (const QString& value : {QString(), controls, lone, QStringLiteral("Ünïcode ✓")}) {
        std::string text;
        appendJsonStringText(text, value);
        EXPECT_EQ(text, DocumentJson(value.toStdString()).dump());
    }
}

// ---- Data decoded on first use -------------------------------------------------------------------

std::atomic<int> decodes = 0;

// A stand-in for a backend's decoder: the stored bytes as one text field.
DocumentMap decodeAsText(QByteArrayView stored) {
    // Atomic, because the threaded test calls the decoder from several threads.
    ++decodes;
    return DocumentMap{{"text", QString::fromUtf8(stored)}};
}

// Builds the expected map without the decoder, so that comparing does not raise the count.
DocumentMap textDocument(const QByteArray& text) {
    return DocumentMap{{"text", QString::fromUtf8(text)}};
}

TEST(DocumentData, CopiesDecodeOnceAndChangeApart) {
    decodes = 0;
    const DocumentData read = DocumentData::decodedOnFirstUse("Asha", &decodeAsText);
    // Copying decodes nothing, and the copies share one result: reading `copy` leaves `read`
    // decoded too, with the count at 1.
    DocumentData copy = read;
    EXPECT_FALSE(read.isDecoded());
    EXPECT_EQ(decodes, 0);
    EXPECT_EQ(copy.map(), textDocument("Asha"));
    EXPECT_TRUE(read.isDecoded());
    EXPECT_EQ(read.map(), textDocument("Asha"));
    EXPECT_EQ(decodes, 1);

    // An edit gives the copy a map of its own, so the other holder keeps `Asha`.
    copy.edit().set("text", "Ravi");
    EXPECT_EQ(copy.map(), textDocument("Ravi"));
    EXPECT_EQ(read.map(), textDocument("Asha"));
    // The last holder takes the map over rather than copying it.
    DocumentData alone = DocumentData::decodedOnFirstUse("Meera", &decodeAsText);
    // Editing data that is not yet decoded decodes it first, so the stored text stays beside the
    // new field.
    alone.edit().set("extra", 1);
    EXPECT_EQ(alone.map(), (DocumentMap{{"text", "Meera"}, {"extra", 1}}));

    // Data made from a map has nothing to decode and counts as decoded from the start.
    const DocumentData given(textDocument("given"));
    EXPECT_TRUE(given.isDecoded());
    EXPECT_EQ(given.map(), textDocument("given"));
}

// Forms of every size, across the blocks they are copied into, each come back alone; the data outlives
// the forms it was taken from.
TEST(DocumentData, StoredFormsKeepEachDocumentApart) {
    // The empty forms, at the start and in between, still make documents of their own; dropping
    // one would shift those after it.
    const std::vector<QByteArray> stored{
        "", "a", QByteArray(4000, 'b'), QByteArray(200, 'c'), QByteArray(5000, 'd'), "", QByteArray(4096, 'e'), "f"};
    std::vector<DocumentData> data;
    {
        // The second argument is no limit: eight forms are added with 2 given, and fifty with 0 in
        // the tests below.
        DocumentData::StoredForms forms(&decodeAsText, 2);
        for (const QByteArray& form : stored)
            forms.append(form);
        data = forms.take();
        // The first `take` hands everything over, so a second one finds nothing.
        EXPECT_TRUE(forms.take().empty());
    }
    ASSERT_EQ(data.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(data[i].map(), textDocument(stored[i])) << "form " << i;
}

// The first access may come from several threads at once: one decodes, all see the same map.
TEST(DocumentData, ThreadsReadingOneDataAtOnceDecodeItOnce) {
    decodes = 0;
    const QByteArray text(3000, 'x');
    DocumentData::StoredForms forms(&decodeAsText, 0);
    for (int i = 0; i < 50; ++i)
        forms.append(text + QByteArray::number(i));
    const std::vector<DocumentData> data = forms.take();
    constexpr int threads = 8;
    // Holds every thread until all have arrived; otherwise the first might decode everything
    // before the others begin.
    std::latch start(threads);
    // Each thread counts in its own slot, so no lock is needed, and the slots are read only after
    // the joins.
    std::vector<int> wrong(threads, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back([&, t] {
            // Each thread reads through its own copies, which still share their decoding: 50
            // decodes in all, not 8 times 50.
            const std::vector<DocumentData> mine = data;
            start.arrive_and_wait();
            for (size_t i = 0; i < mine.size(); ++i)
                if (mine[i].map() != textDocument(text + QByteArray::number(qsizetype(i)))) ++wrong[t];
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, std::vector<int>(threads, 0));
    EXPECT_EQ(decodes, 50);
}

// The documents read together share one decoder, which may keep state from one to the next: however many
// threads read them at once, it decodes one at a time, each document once.
TEST(DocumentData, OneDecoderDecodesTheDocumentsReadTogetherOneAtATime) {
    // Captured by value as shared pointers, so the test and each copy of the decoder work on the
    // same counters.
    auto inside = std::make_shared<std::atomic<int>>(0);
    auto overlaps = std::make_shared<std::atomic<int>>(0);
    auto order = std::make_shared<std::vector<QByteArray>>();
    DocumentData::StoredForms forms(
        [inside, overlaps, order](QByteArrayView stored) {
            // `fetch_add` gives the count before adding, so anything but 0 means that another
            // thread is inside the decoder.
            if (inside->fetch_add(1) != 0) ++*overlaps;
            // The vector has no lock; this relies on the decoder being run by one thread at a
            // time.
            order->push_back(stored.toByteArray());
            DocumentMap map = textDocument(stored.toByteArray());
            inside->fetch_sub(1);
            return map;
        },
        0);
    for (int i = 0; i < 50; ++i)
        forms.append(QByteArray(2000, 'y') + QByteArray::number(i));
    const std::vector<DocumentData> data = forms.take();
    constexpr int threads = 8;
    std::latch start(threads);
    std::vector<std::thread> readers;
    // Thread t begins at document 7t, from 0 up to 49, and wraps around at 50, so each thread
    // still reads all the documents.
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread starts at its own place, so that first accesses meet.
            for (size_t i = 0; i < data.size(); ++i)
                (void)data[(i + size_t(t) * 7) % data.size()].map();
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(*overlaps, 0);
    // One entry per document: none was decoded twice, whichever thread came first.
    EXPECT_EQ(order->size(), data.size());
}

} // namespace
} // namespace morvik
