#include "app/core/offline/store/local_table_file.h"

#include "app/core/offline/store/local_row_reader.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <simdjson.h>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

namespace {

namespace ondemand = simdjson::ondemand;

Failure localTableFileFailure(simdjson::error_code error) {
    return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
}

bool isLocalTableSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* afterLocalTableSpace(const char* at, const char* end) {
    while (at < end && isLocalTableSpace(*at))
        ++at;
    return at;
}

// Just past the closing quote of the JSON string whose opening quote is at `at`, or null when the content
// ends first: the first quote after an even run of backslashes (none, or escaped backslashes). Escapes are
// not checked: the parser checks every text it is given.
const char* localTableStringEnd(const char* at, const char* end) {
    for (const char* p = at + 1; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        if (!p) return nullptr;
        std::size_t backslashes = 0;
        for (const char* before = p - 1; before > at && *before == '\\'; --before)
            ++backslashes;
        if (backslashes % 2 == 0) return p + 1;
    }
    return nullptr;
}

// Just past the bracket that closes the object or array opening at `at` (brackets of either kind counted,
// strings stepped over), or null when the content ends first.
const char* localTableContainerEnd(const char* at, const char* end) {
    std::size_t depth = 0;
    for (const char* p = at; p < end; ++p) {
        switch (*p) {
        case '"':
            p = localTableStringEnd(p, end);
            if (!p) return nullptr;
            --p;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (--depth == 0) return p + 1;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

// Just past the value beginning at `at`, or null when the content ends first.
const char* localTableValueEnd(const char* at, const char* end) {
    if (*at == '"') return localTableStringEnd(at, end);
    if (*at == '{' || *at == '[') return localTableContainerEnd(at, end);
    const char* p = at;
    while (p < end && !isLocalTableSpace(*p) && *p != ',' && *p != '}' && *p != ']' && *p != ':')
        ++p;
    return p;
}

// The table file's content in the padded buffer the parser needs (the padding after `end` is readable);
// it stays as the loaded rows' encoded texts.
struct LocalTableContent {
    std::shared_ptr<simdjson::padded_string> buffer;
    const char* begin = nullptr;
    const char* end = nullptr;
};

// One stretch of the table's entries, read on one thread: the entries from `start` (at an entry's key)
// that begin before `stop`, read no further than `limit`, so that a stretch begun at a wrong guess does not
// go through the rest of the file.
struct LocalTableStretch {
    const char* start = nullptr;
    const char* stop = nullptr;
    const char* limit = nullptr;
    LocalTable::LoadedRun run;
    // Where the reading ended: at the key of the first entry from `stop` on, at the table's closing brace,
    // or, when it reached `limit` first (`unfinished`), at the entry it could not finish.
    const char* next = nullptr;
    bool tableEnded = false;
    bool unfinished = false;
    std::optional<Failure> failure;
};

// Reads the entries of a stretch: each key decoded, each row value parsed on its own and every value of it
// checked, its fields noted; an entry whose value is not an object is checked and skipped.
class LocalTableStretchReader {
public:
    explicit LocalTableStretchReader(const LocalTableContent& content) : content_(content) {}

    void read(LocalTableStretch& stretch) {
        limit_ = stretch.limit;
        ranOut_ = false;
        const char* at = stretch.start;
        while (at < stretch.stop) {
            const char* entry = at;
            const auto error = readEntry(at, stretch);
            if (ranOut_) {
                stretch.unfinished = true;
                stretch.next = entry;
                return;
            }
            if (error) {
                stretch.failure = localTableFileFailure(error);
                return;
            }
            if (stretch.failure || stretch.tableEnded) return;
        }
        stretch.next = at;
    }

private:
    // Reads the entry whose key begins at `at` and moves `at` to the next entry's key (or, at the table's
    // end, marks the stretch ended there). Everything up to the next key is found before a row is made.
    simdjson::error_code readEntry(const char*& at, LocalTableStretch& stretch) {
        if (*at != '"') return simdjson::TAPE_ERROR;
        const char* keyEnd = localTableStringEnd(at, limit_);
        if (!keyEnd) return ranOut();
        const char* colon = afterLocalTableSpace(keyEnd, limit_);
        if (colon == limit_) return ranOut();
        if (*colon != ':') return simdjson::TAPE_ERROR;
        const char* value = afterLocalTableSpace(colon + 1, limit_);
        if (value == limit_) return ranOut();
        const char* valueEnd = localTableValueEnd(value, limit_);
        if (!valueEnd) return ranOut();
        const char* separator = afterLocalTableSpace(valueEnd, limit_);
        if (separator == limit_) return ranOut();
        const char* next = nullptr;
        if (*separator == ',') {
            next = afterLocalTableSpace(separator + 1, limit_);
            if (next == limit_) return ranOut();
        } else if (*separator != '}') {
            return simdjson::TAPE_ERROR;
        }

        std::string id;
        if (const auto error = decodedKey(at, keyEnd, id)) return error;
        if (*value == '{') {
            auto row = rowOf(std::move(id), at, value, valueEnd);
            if (!row) {
                stretch.failure = row.failure();
                return simdjson::SUCCESS;
            }
            stretch.run.add(std::make_shared<const LocalRow>(std::move(*row)));
        } else if (const auto error = checkedValue(value, valueEnd)) {
            return error;
        }
        if (!next) {
            stretch.tableEnded = true;
            stretch.next = separator;
            return simdjson::SUCCESS;
        }
        at = next;
        return simdjson::SUCCESS;
    }

    // The reading reached its limit: the file is cut off when that is its end, else the stretch is unfinished.
    simdjson::error_code ranOut() {
        ranOut_ = limit_ < content_.end;
        return simdjson::INCOMPLETE_ARRAY_OR_OBJECT;
    }

    // Room the parser may read past `at`: up to the end of the content's padding.
    std::size_t paddedLength(const char* at) const {
        return static_cast<std::size_t>(content_.end - at) + simdjson::SIMDJSON_PADDING;
    }

    // The key's text; a key with an escape or a byte outside printable ASCII goes through the parser.
    simdjson::error_code decodedKey(const char* at, const char* keyEnd, std::string& id) {
        const bool plain = std::all_of(at + 1, keyEnd - 1, [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x20 && byte < 0x80 && c != '\\';
        });
        if (plain) {
            id.assign(at + 1, keyEnd - 1);
            return simdjson::SUCCESS;
        }
        ondemand::document document;
        std::string_view text;
        const auto length = static_cast<std::size_t>(keyEnd - at);
        auto error = parser_.iterate(at, length, paddedLength(at)).get(document);
        if (!error) error = document.get_string().get(text);
        if (!error) id.assign(text);
        return error;
    }

    FailureOr<LocalRow> rowOf(std::string id, const char* start, const char* value, const char* valueEnd) {
        const auto length = static_cast<std::size_t>(valueEnd - value);
        ondemand::document document;
        ondemand::object object;
        auto error = parser_.iterate(value, length, paddedLength(value)).get(document);
        if (!error) error = document.get_object().get(object);
        if (!error) error = reader_.readFields(document, object, start);
        const char* rest = nullptr;
        if (!error && !document.current_location().get(rest)) error = simdjson::TRAILING_CONTENT;
        if (error) return localTableFileFailure(error);
        return reader_.loadedRow(std::move(id), std::string_view(start, static_cast<std::size_t>(valueEnd - start)),
                                 static_cast<std::uint32_t>(value - start));
    }

    // A value that is not a row: checked whole, then left out.
    static simdjson::error_code checkedValue(const char* value, const char* valueEnd) {
        thread_local simdjson::dom::parser parser;
        simdjson::dom::element element;
        return parser.parse(value, static_cast<std::size_t>(valueEnd - value), false).get(element);
    }

    const LocalTableContent& content_;
    const char* limit_ = nullptr;
    bool ranOut_ = false;
    ondemand::parser parser_;
    LocalRowReader reader_;
};

// A likely entry in [from, until): a key after "}," whose value opens an object, as between two rows. A
// guess may be wrong (the same text inside a row); the reading of the stretch before it tells.
const char* likelyLocalTableEntry(const char* from, const char* until, const char* end) {
    for (const char* at = from; at < until; ++at) {
        at = static_cast<const char*>(std::memchr(at, '}', static_cast<std::size_t>(until - at)));
        if (!at) return nullptr;
        const char* comma = afterLocalTableSpace(at + 1, end);
        if (comma == end || *comma != ',') continue;
        const char* key = afterLocalTableSpace(comma + 1, end);
        if (key == end || *key != '"') continue;
        const char* keyEnd = localTableStringEnd(key, end);
        if (!keyEnd) continue;
        const char* colon = afterLocalTableSpace(keyEnd, end);
        if (colon == end || *colon != ':') continue;
        const char* value = afterLocalTableSpace(colon + 1, end);
        if (value != end && *value == '{') return key;
    }
    return nullptr;
}

// The threads a table file is read with (the thread that asks waits for them): one fewer than the cores
// the process may run on, so that a core stays free for the event loop while the store loads in the
// background, and two at least, so that a desk of two cores reads on both.
struct LocalTableReadingPool : QThreadPool {
    LocalTableReadingPool() { setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 1)); }
};

QThreadPool& localTableReadingPool() {
    static LocalTableReadingPool pool;
    return pool;
}

constexpr std::size_t localTablePieceBytes = 4 * 1024 * 1024;
constexpr std::size_t localTableStretchBytes = 1024 * 1024;

// Reads the file into the padded buffer. A large file is read in pieces side by side on the reading pool
// (one descriptor, each piece at its own offset), so that the copy out of the system's cache and the first
// touch of the buffer's pages are shared out.
FailureOr<LocalTableContent> readLocalTableContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return GenericFailure(file.errorString());
    const auto size = static_cast<std::size_t>(file.size());
    LocalTableContent content;
    content.buffer = std::make_shared<simdjson::padded_string>(size);
    char* buffer = content.buffer->data();
    if (!buffer) return GenericFailure(QStringLiteral("not enough memory to read the file"));
    content.begin = buffer;
    content.end = buffer + size;
#if defined(Q_OS_UNIX)
    if (size > localTablePieceBytes) {
        std::vector<std::size_t> pieces;
        for (std::size_t offset = 0; offset < size; offset += localTablePieceBytes)
            pieces.push_back(offset);
        std::atomic<int> failedWith{0};
        const int descriptor = file.handle();
        QtConcurrent::blockingMap(&localTableReadingPool(), pieces, [&](std::size_t offset) {
            const std::size_t end = std::min(size, offset + localTablePieceBytes);
            while (offset < end) {
                const auto read = ::pread(descriptor, buffer + offset, end - offset, static_cast<off_t>(offset));
                if (read < 0 && errno == EINTR) continue;
                if (read <= 0) {
                    failedWith = read < 0 ? errno : -1; // -1: the file is shorter than it was
                    return;
                }
                offset += static_cast<std::size_t>(read);
            }
        });
        if (failedWith == -1) return GenericFailure(QStringLiteral("the file ended before its size"));
        if (failedWith != 0) return GenericFailure(qt_error_string(failedWith));
        return content;
    }
#endif
    const qint64 read = file.read(buffer, file.size());
    if (read != file.size() || file.error() != QFileDevice::NoError) return GenericFailure(file.errorString());
    return content;
}

} // namespace

FailureOr<LocalTable> readLocalTableFile(const QString& path) {
    auto read = readLocalTableContent(path);
    if (!read) return read.failure();
    const LocalTableContent& content = *read;
    const char* end = content.end;

    const char* open = afterLocalTableSpace(content.begin, end);
    if (open == end) return localTableFileFailure(simdjson::EMPTY);
    if (*open != '{') return GenericFailure(QStringLiteral("the content is not a JSON object"));
    const char* first = afterLocalTableSpace(open + 1, end);
    if (first == end) return localTableFileFailure(simdjson::INCOMPLETE_ARRAY_OR_OBJECT);

    // The entries are read in stretches side by side on the reading pool (QtConcurrent). Each stretch but
    // the first starts at a guessed entry; the stretch before it, read from a known entry, ends exactly
    // there when the guess was right, and a stretch whose start turns out wrong is read again from where
    // the one before ended.
    std::vector<LocalTableStretch> stretches;
    if (*first != '}') {
        stretches.push_back({first, end, end, {}, nullptr, false, false, {}});
        const auto size = static_cast<std::size_t>(end - content.begin);
        for (std::size_t offset = localTableStretchBytes; offset < size; offset += localTableStretchBytes) {
            const char* from = std::max(content.begin + offset, stretches.back().start + 1);
            const char* until = std::min(end, content.begin + offset + localTableStretchBytes);
            if (from >= until) continue;
            if (const char* guess = likelyLocalTableEntry(from, until, end)) {
                stretches.back().stop = guess;
                stretches.back().limit = std::min(end, guess + localTableStretchBytes);
                stretches.push_back({guess, end, end, {}, nullptr, false, false, {}});
            }
        }
        QtConcurrent::blockingMap(&localTableReadingPool(), stretches, [&content](LocalTableStretch& stretch) {
            LocalTableStretchReader(content).read(stretch);
        });
    }

    std::vector<LocalTable::LoadedRun> runs;
    const char* at = first;
    bool tableEnded = *first == '}';
    LocalTableStretchReader again(content);
    for (auto& stretch : stretches) {
        if (tableEnded) break;
        if (at >= stretch.stop) continue; // the stretch before read past this one
        if (stretch.start == at) {
            if (stretch.failure) return *stretch.failure;
            runs.push_back(std::move(stretch.run));
            at = stretch.next;
            tableEnded = stretch.tableEnded;
            if (!stretch.unfinished) continue;
        }
        // Read again from the last entry known to begin there, with nothing in the way.
        LocalTableStretch rest{at, stretch.stop, end, {}, nullptr, false, false, {}};
        again.read(rest);
        if (rest.failure) return *rest.failure;
        runs.push_back(std::move(rest.run));
        at = rest.next;
        tableEnded = rest.tableEnded;
    }
    if (!tableEnded) return localTableFileFailure(simdjson::INCOMPLETE_ARRAY_OR_OBJECT);
    if (afterLocalTableSpace(at + 1, end) != end)
        return GenericFailure(QStringLiteral("unexpected content after the table"));

    LocalTable table;
    table.keepLoadedContent(content.buffer);
    table.takeLoadedRuns(std::move(runs), localTableReadingPool());
    return table;
}

} // namespace morvik
