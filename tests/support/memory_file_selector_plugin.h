#pragma once

#include "morvik/platform/file_selector_plugin.h"

#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik::testing {

// The file dialogs in memory: each opening gives the next of `answers` (none, as if dismissed, once
// they run out) and records the extensions it was asked for; each save or folder dialog gives the next of
// `savePaths` or `folders` and records the suggested name.
class MemoryFileSelectorPlugin final : public FileSelectorPlugin {
public:
    std::vector<std::optional<SelectedFile>> answers;
    std::vector<QStringList> asked;
    std::vector<std::optional<QString>> savePaths;
    std::vector<std::optional<QString>> folders;
    QStringList suggestedNames;

    std::optional<QString> saveFile(const QString&, const QString& suggestedName, const QStringList&) override {
        suggestedNames << suggestedName;
        return next(savePaths);
    }
    std::optional<QString> chooseFolder(const QString&) override { return next(folders); }

    std::optional<SelectedFile> openFile(const QString&, const QStringList& extensions) override {
        asked.push_back(extensions);
        if (answers.empty()) return std::nullopt;
        std::optional<SelectedFile> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

private:
    static std::optional<QString> next(std::vector<std::optional<QString>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<QString> answer = queue.front();
        queue.erase(queue.begin());
        return answer;
    }
};

} // namespace morvik::testing
