#include "platform/scripted_prompts.h"

namespace vorandel::platform {

bool ScriptedPrompts::ask(Kind kind, const QString& text) {
    shown_.append({kind, text});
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
