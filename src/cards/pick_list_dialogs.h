#pragma once

// The five pick-list filter dialogs: profession, nationality, postal code, doctor and city.
// "Valider" narrows the list to the cards whose field equals the box's text (of every
// category). The last three keep a filter history in the user's settings.

#include "cards/lookup_dialog.h"

namespace vorandel::cards {

class HistoryComboBox;

// Cards hold their values without trailing blanks, so the filter compares the box's text
// without them: an entry of the list that ends in blanks finds the cards that bear it.
QString withoutTrailingBlanks(QString text);

class PickListDialog : public LookupDialog {
    Q_OBJECT
public:
    CardField field() const { return field_; }

protected:
    PickListDialog(const QString& caption, const QString& label, QComboBox* box, CardField field,
                   CardTable& table, platform::Seams& seams, QWidget* parent);
    void filterAndClose();

private:
    CardField field_;
};

class TProfessionForm : public PickListDialog {
    Q_OBJECT
public:
    TProfessionForm(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);
public slots:
    void Button1Click();
    void Button2Click();
};

class TNationForm : public PickListDialog {
    Q_OBJECT
public:
    TNationForm(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);
public slots:
    void Button1Click();
    void Button2Click();
};

// A pick list over a filter history: loaded when the dialog opens and whenever the box gets
// the focus from elsewhere in the dialog, saved by "Valider".
class HistoryPickListDialog : public PickListDialog {
    Q_OBJECT
public:
    HistoryComboBox* historyBox() const;

public slots:
    void FormActivate();
    void HistoryComboBox1Enter();
    // Saves the history, then filters; an error of either leaves the dialog open.
    void Button1Click();
    void Button2Click();

protected:
    HistoryPickListDialog(const QString& label, const QString& keyPath, CardField field,
                          CardTable& table, platform::Seams& seams, QWidget* parent);
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool opening_ = false;
};

class TCodeBisForm : public HistoryPickListDialog {
    Q_OBJECT
public:
    static constexpr const char* keyPath = "Vorandel\\Filtres\\Codes";
    TCodeBisForm(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);
    // Digits and backspace only: true when the typed character is discarded.
    bool HistoryComboBox1KeyPress(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TMedecinForm : public HistoryPickListDialog {
    Q_OBJECT
public:
    static constexpr const char* keyPath = "Software\\Vorandel\\Filtres\\Médecins";
    TMedecinForm(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);
};

class TVilleBisForm : public HistoryPickListDialog {
    Q_OBJECT
public:
    static constexpr const char* keyPath = "Software\\Vorandel\\Filtres\\Villes";
    TVilleBisForm(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);
};

} // namespace vorandel::cards
