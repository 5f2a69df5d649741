#pragma once

// The web links window: fourteen link labels of sites useful to a medical practice, and beside
// them a scrolling column of a thumbnail of each. "Copier" puts the list of addresses on the
// clipboard; "Fermer" has no command of its own. Nothing in the window changes during the run.

#include "reference/reference_window.h"

#include <QList>

class QLabel;
class QScrollArea;

namespace vorandel::platform {
class Clipboard;
class Prompts;
struct Seams;
} // namespace vorandel::platform

namespace vorandel::reference {

class UrlLabel;

class TInternetForm : public ReferenceWindow {
    Q_OBJECT
public:
    explicit TInternetForm(platform::Seams& seams, QWidget* parent = nullptr);

    QList<UrlLabel*> links; // top to bottom
    QScrollArea* ScrollBox1;
    QList<QLabel*> thumbnails;

    // The fourteen addresses, CR LF between them; the first link's is the page it opens.
    static QString copyText();
    static QString copyQuestion();

public slots:
    void Button1Click(); // Copier

private:
    platform::Prompts& prompts_;
    platform::Clipboard& clipboard_;
};

} // namespace vorandel::reference
