#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_command.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace morvik {

// The desktop's registry of named commands: it finds commands for a typed query, runs one by id or by
// its place in the results, and keeps an open or closed state. Commands keep the order they were first
// put in; putting a command under a known id replaces it in place.
class DesktopCommandPalette {
public:
    // Starts with the 52 built-in commands, none of them with an action yet.
    DesktopCommandPalette();

    void registerDefaults();

    // Puts the command under its id.
    void put(DesktopCommand command);
    const std::vector<DesktopCommand>& commands() const { return commands_; }
    const DesktopCommand* find(const QString& id) const;

    // Which commands the signed-in user may run; every command when none is set. Searching lists only
    // those, and running another one does nothing.
    void setAvailability(std::function<bool(const DesktopCommand&)> available);
    bool isAvailable(const DesktopCommand& command) const;

    // The available commands matching the query, best first and by title among equals; every available
    // command by title for a blank query. Publishes nothing.
    std::vector<DesktopCommand> search(const QString& query) const;

    // The query trimmed and in lower case.
    static QString normalizedQuery(const QString& query);
    // How well the command matches an already normalised query: 100, 80, 60, 50, 40, 30, 25 or 0.
    static int score(const DesktopCommand& command, const QString& normalizedQuery);

    // Runs the command's action (its errors reach the caller), publishes the command as executed and
    // closes the palette. False, with nothing run or published, for an unknown or unavailable id.
    bool execute(const QString& id);
    // Runs the command at that position of the results for the current query.
    bool executeAt(qsizetype position);

    void open();
    void close();
    void toggle();
    // The query typed into the open palette; publishes it when it changed.
    void setQuery(const QString& query);
    bool isOpen() const { return open_; }
    const QString& query() const { return query_; }

    const BroadcastStream<bool>& openChanges() const { return openChanges_; }
    const BroadcastStream<QString>& queryChanges() const { return queryChanges_; }
    const BroadcastStream<DesktopCommand>& executed() const { return executed_; }

private:
    std::vector<DesktopCommand> commands_;
    QHash<QString, std::size_t> positions_;
    bool open_ = false;
    QString query_;
    std::function<bool(const DesktopCommand&)> available_;
    BroadcastStream<bool> openChanges_;
    BroadcastStream<QString> queryChanges_;
    BroadcastStream<DesktopCommand> executed_;
};

} // namespace morvik
