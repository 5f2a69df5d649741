#pragma once

// The styled hints of the tool bar: an orange frame, black Arial 8 pt text on pale yellow. Set
// through the application's style, the tool tips' palette and their font rather than a style
// sheet: an application style sheet makes every widget made afterwards polish its whole tree
// again each time it is put in a parent, which was most of the windows' making at start-up.

class QApplication;

namespace vorandel {

void installHintStyle(QApplication& app);

} // namespace vorandel
