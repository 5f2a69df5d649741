#pragma once

// The search dialog: pick a surname among the cards' names; "Valider" narrows the list to the
// cards bearing exactly that name, of every category. The name list is filled once, at the
// first opening, from the list then in view, and never refilled during the run.

#include "cards/lookup_dialog.h"

namespace vorandel::cards {

class TForm5 : public LookupDialog {
    Q_OBJECT
public:
    TForm5(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);

    bool namesFilled() const { return filled_; }

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One entry per visible card, in the list's order, duplicates and empty names kept; the
    // current card does not move. The first entry is selected.
    void fillNames();

    bool filled_ = false;
};

} // namespace vorandel::cards
