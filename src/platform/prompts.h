#pragma once

// Questions and messages to the user. Commands talk to this seam, never to QMessageBox, so that
// tests can answer them.

#include <QString>

class QWidget;

namespace vorandel::platform {

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual bool confirm(const QString& text) = 0;         // Yes / No: true only for Yes
    virtual bool confirmOkCancel(const QString& text) = 0; // OK / Cancel: true only for OK
    virtual void inform(const QString& text) = 0;          // information, OK
    virtual void error(const QString& text) = 0;           // stop icon, OK
};

// The kinds of box. A question is a confirmation, a result an information; each carries the
// standard caption of its kind, while the error box keeps the application title.
enum class BoxKind { Confirmation, Information, Error };
QString boxCaption(BoxKind kind);

// The real boxes: the caption and icon of their kind, French buttons.
class MessageBoxPrompts : public Prompts {
public:
    explicit MessageBoxPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    bool confirm(const QString& text) override;
    bool confirmOkCancel(const QString& text) override;
    void inform(const QString& text) override;
    void error(const QString& text) override;

private:
    QWidget* parent_;
};

// The error box text: the message followed by a period unless it already ends with one.
QString errorBoxText(const QString& message);

} // namespace vorandel::platform
