#pragma once

#include "morvik/platform/file_selector_plugin.h"

#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik::testing {

// The file dialog in memory: each opening gives the next of `answers` (none, as if dismissed, once
// they run out) and records the extensions it was asked for; each saving gives the next of `savePaths`
// and records the suggested name.
class MemoryFileSelectorPlugin final : public FileSelectorPlugin {
public:
    std::vector<std::optional<SelectedFile>> answers;
    std::vector<QStringList> asked;
    std::vector<QString> savePaths;
    std::vector<QString> suggestedNames;

    std::optional<SelectedFile> openFile(const QString&, const QStringList& extensions) override {
        asked.push_back(extensions);
        if (answers.empty()) return std::nullopt;
        std::optional<SelectedFile> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::optional<QString> saveFile(const QString&, const QString& suggestedName, const QStringList&) override {
        suggestedNames.push_back(suggestedName);
        if (savePaths.empty()) return std::nullopt;
        QString path = savePaths.front();
        savePaths.erase(savePaths.begin());
        return path;
    }
};

} // namespace morvik::testing
