/*
 * Runs the export commands by letting one grid-text writer and one HTML writer read the same
 * card-table data, then reporting through the prompts. The information box follows the writing
 * call, so an exception on the way skips it.
 */
#include "output/list_exports.h"

#include "cardtable/card_table.h"
#include "platform/seams.h"

#include <stdexcept>

namespace vorandel::output {

// Initialisation follows declaration order: source_ points at data_ and grid_ at source_, so data_
// and source_ must stay declared before the two writers.
ListExports::ListExports(CardTable& table, platform::Seams& seams)
    : table_(table), seams_(seams), data_(table), source_{&data_},
      grid_(cardGridColumns(), &source_), html_(data_) {}

// The extension is checked before anything is written, so an unsupported one throws with no file
// touched. It picks only the message and the file name.
void ListExports::saveList(const QString& category, const QString& extension) {
    QString done;
    if (extension == QLatin1String(".txt"))
        done = QStringLiteral("La table a été enregistrée au format TXT !      ");
    else if (extension == QLatin1String(".rtf"))
        done = QStringLiteral("La table a été enregistrée au format RTF !      ");
    else if (extension == QLatin1String(".doc"))
        done = QStringLiteral("La table a été enregistrée au format DOC !      ");
    else
        throw std::invalid_argument("list export extension must be .txt, .rtf or .doc");
    grid_.SaveGridToFile(seams_.data.file(category + extension));
    seams_.prompts.inform(done);
}

void ListExports::copyList() {
    if (!seams_.prompts.confirm(
            QStringLiteral("Copier la table vers le presse papiers ?         ")))
        return;
    seams_.clipboard.clear();
    grid_.CopyGridToClipboard(seams_.clipboard);
    // Not reached after a No or a failed copy; the current card then stays put.
    table_.first();
}

void ListExports::exportHtml(const QString& category, const QString& listLabel,
                             const QFont& tableFont) {
    html_.Titre = QStringLiteral("Liste des ") + listLabel;
    html_.Filename = category + QStringLiteral(".htm");
    html_.FontTableau = tableFont;
    html_.WriteHtml();
    seams_.prompts.inform(QStringLiteral("La table a été exportée au format HTML !      "));
}

} // namespace vorandel::output
