#pragma once

// The seams' test doubles: what the tests script or read back instead of a real dialog,
// clipboard or browser.

#include "platform/clipboard.h"
#include "platform/folder_chooser.h"
#include "platform/url_opener.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vorandel::platform {

// Keeps the text in memory: tests.
class MemoryClipboard : public Clipboard {
public:
    void clear() override {
        text_.clear();
        cleared_ = true;
    }
    void setText(const QString& text) override { text_ = text; }
    QString text() const override { return text_; }
    bool wasCleared() const { return cleared_; }

private:
    QString text_;
    bool cleared_ = false;
};

class ScriptedFolderChooser : public FolderChooser {
public:
    std::optional<QString> answer;
    QString lastTitle;
    std::optional<QString> chooseFolder(QWidget*, const QString& title) override {
        lastTitle = title;
        return answer;
    }
};

class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool result = true;
    bool open(const QUrl& url) override {
        opened.append(url);
        return result;
    }
};

} // namespace vorandel::platform
