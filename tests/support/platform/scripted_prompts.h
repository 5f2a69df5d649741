#pragma once

// Prompts for tests: every text shown is recorded, questions are answered from a queue. A question
// with no answer left throws UnscriptedQuestion, which fails the test that asked it.

#include "platform/prompts.h"
#include "platform/scripted_seams.h"

#include <QList>
#include <QStringList>

#include <stdexcept>

namespace vorandel::platform {

class UnscriptedQuestion : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedPrompts : public Prompts {
public:
    enum class Kind { Confirm, OkCancel, Inform, Error };
    struct Shown {
        Kind kind;
        QString text;
        QString caption; // the one the real box of that kind carries
    };
    static BoxKind boxKind(Kind kind);

    void answer(bool yes) { answers_.append(yes); }
    bool confirm(const QString& text) override { return ask(Kind::Confirm, text); }
    bool confirmOkCancel(const QString& text) override { return ask(Kind::OkCancel, text); }
    void inform(const QString& text) override { record(Kind::Inform, text); }
    void error(const QString& text) override { record(Kind::Error, text); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    int pendingAnswers() const { return int(answers_.size()); }
    void clear() {
        shown_.clear();
        answers_.clear();
    }

private:
    bool ask(Kind kind, const QString& text);
    void record(Kind kind, const QString& text);

    QList<Shown> shown_;
    QList<bool> answers_;
};

} // namespace vorandel::platform
