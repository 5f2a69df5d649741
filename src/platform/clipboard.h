#pragma once

#include <QString>

namespace vorandel::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

// The system clipboard (QClipboard); on Windows Qt also offers the ANSI text form.
class SystemClipboard : public Clipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
};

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

} // namespace vorandel::platform
