#pragma once

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik::testing {

// Desks of their own processes (the desk_writer test program) over one shared cloud, started together:
// each is told to go once every one has said it is ready, so their writes race for the same records.
class DeskProcesses {
public:
    ~DeskProcesses();

    // Starts a desk with the program's arguments: the cloud, the command and its own arguments.
    void start(const QStringList& arguments);
    // Waits for every desk to be ready, lets them all go and waits for them to end; false (with the reason
    // in `failure()`) when one did not start, did not end within the bound or ended badly.
    bool runTogether();
    // The desk's lines after "ready": one "ok" or "refused: <text>" per write.
    QStringList outcomesOf(std::size_t desk) const;
    // How many writes of all the desks went through.
    qsizetype succeeded() const;
    const QString& failure() const { return failure_; }

    // The cloud argument of a SQLite folder and of a PostgreSQL connection string.
    static QString sqliteCloud(const QString& folder);
    static QString postgresCloud(const QString& connectionString);

private:
    std::vector<std::unique_ptr<QProcess>> desks_;
    std::vector<QStringList> outcomes_;
    QString failure_;
};

} // namespace morvik::testing
