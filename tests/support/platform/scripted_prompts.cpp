/*
 * Records each prompt with the caption of its box kind and takes the answers to questions from a
 * queue, first in, first out.
 */
#include "platform/scripted_prompts.h"

namespace vorandel::platform {

BoxKind ScriptedPrompts::boxKind(Kind kind) {
    switch (kind) {
    case Kind::Confirm:
    case Kind::OkCancel:
        return BoxKind::Confirmation;
    case Kind::Inform:
        return BoxKind::Information;
    case Kind::Error:
        break;
    }
    return BoxKind::Error;
}

void ScriptedPrompts::record(Kind kind, const QString& text) {
    shown_.append({kind, text, boxCaption(boxKind(kind))});
}

bool ScriptedPrompts::ask(Kind kind, const QString& text) {
    // Recorded before the queue is looked at, so the question that throws is still among the shown
    // texts.
    record(kind, text);
    if (answers_.isEmpty())
        throw UnscriptedQuestion("question without a scripted answer: " + text.toStdString());
    return answers_.takeFirst();
}

QStringList ScriptedPrompts::texts() const {
    QStringList out;
    for (const Shown& s : shown_)
        out << s.text;
    return out;
}

QStringList ScriptedPrompts::texts(Kind kind) const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == kind)
            out << s.text;
    return out;
}

} // namespace vorandel::platform
