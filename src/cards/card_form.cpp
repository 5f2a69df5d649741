/*
 * Builds the two-tab card form, ties its boxes to the card table and judges what is typed into the
 * number boxes. The constructor makes the boxes, labels and radio groups and files them in hashes
 * keyed by CardField, which the other methods use to find them again. The category group decides
 * which rows and whether the Annexes tab are shown. Typed characters pass through eventFilter,
 * which asks keyPress whether to discard them and may turn the rest into capitals. The viewer is
 * built the same way, then made read-only and left without hints or town offers.
 */
#include "cards/card_form.h"

#include <initializer_list>

#include "cards/card_hints.h"
#include "cards/field_binder.h"
#include "cards/key_filters.h"
#include "cards/radio_group.h"
#include "cards/town_offers.h"
#include "cards/value_lists.h"
#include "cardtable/card_columns.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorandel::cards {

namespace {

// Fixed widths in pixels. phoneHint comes to 270 - 120 - 6 = 144, where 6 is the spacing set in
// withHint, so a telephone box with its hint is exactly as wide as a wide box.
constexpr int wideBox = 270;
constexpr int normalBox = 210;
constexpr int narrowBox = 120;
constexpr int postalBox = 70;
// The hints take the room left beside their box, so the window keeps its size.
constexpr int phoneHint = wideBox - narrowBox - 6;
// The social security box is already a wide one, so its hint widens the row: 270 + 6 + 150 = 426.
constexpr int nirHint = 150;

// The first six are the boxes that get the key filter; category is the group that decides the
// layout.
constexpr CardField dossier = CardField::DOSSIER;
constexpr CardField securite = CardField::ADCLEUNIK;
constexpr CardField mobile = CardField::PORTADRESS;
constexpr CardField home = CardField::PHONADRESS;
constexpr CardField fax = CardField::FAXADRESS;
constexpr CardField birth = CardField::AGEADRESS;
constexpr CardField category = CardField::TYPEADRESS;

// DBRadioGroup1Change compares the selection with literal texts, so a category renamed in the
// shared list must be renamed there as well.
QStringList categoryList() {
    return lists::toStringList(vorandel::categories);
}

} // namespace

// kind_ and binder_ must be set before the body runs, because addCombo reads the one and each box
// is bound through the other. The two pages start without a parent; addTab hands them over to
// pages_.
CardForm::CardForm(Kind kind, CardTable& table, platform::Prompts& prompts, QWidget* parent)
    : QWidget(parent), kind_(kind), binder_(new FieldBinder(table, prompts, this)),
      pages_(new QTabWidget(this)), identification_(new QWidget), annexes_(new QWidget),
      cardHints_(new CardHints(this)) {
    const bool modify = kind_ != Kind::NewCard; // the viewer has the modify dialog's rows

    // Identification: the rows at the left, the two radio groups at the right.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(4);
    struct Row {
        CardField field;
        QString label;
        QWidget* box;
    };
    // Filling this table is what creates and binds the boxes, from top to bottom, since a braced
    // list is evaluated in order. In the viewer the addCombo entries yield line edits, which is
    // why the box is held as a plain QWidget.
    const Row identificationRows[] = {
        {dossier, QStringLiteral("N° Identification"), addEdit(dossier, wideBox)},
        {CardField::NOMADRESS, QStringLiteral("Nom"), addEdit(CardField::NOMADRESS, normalBox)},
        {CardField::PRENADRESS, QStringLiteral("Prénom"),
         addEdit(CardField::PRENADRESS, normalBox)},
        {birth, QStringLiteral("Date de naissance"), addEdit(birth, normalBox)},
        {CardField::NATIADRESS, QStringLiteral("Nationalité"),
         addCombo(CardField::NATIADRESS, lists::toStringList(lists::nationalities), normalBox)},
        {CardField::PROFADRESS, QStringLiteral("Profession"),
         addCombo(CardField::PROFADRESS, lists::toStringList(lists::professions), normalBox)},
        {CardField::MEDECIN, QStringLiteral("Médecin"),
         addCombo(CardField::MEDECIN, lists::toStringList(lists::doctors), normalBox)},
        {CardField::LABODRESS, QStringLiteral("Laboratoires"),
         addCombo(CardField::LABODRESS, lists::toStringList(lists::laboratories), normalBox)},
        {CardField::RUEADRESS, QStringLiteral("Adresse"), addEdit(CardField::RUEADRESS, normalBox)},
        {CardField::CODEADRESS, QStringLiteral("Code postal"),
         addCombo(CardField::CODEADRESS, lists::toStringList(lists::postalCodes), postalBox)},
        {CardField::VILLADRESS, QStringLiteral("Ville"),
         addCombo(CardField::VILLADRESS, lists::toStringList(lists::towns), normalBox)},
        {mobile, modify ? QStringLiteral("Portable") : QStringLiteral("Téléphone portable"),
         addEdit(mobile, narrowBox)},
        {home, modify ? QStringLiteral("Téléphone") : QStringLiteral("Téléphone domicile"),
         addEdit(home, narrowBox)},
        {fax, QStringLiteral("Télécopie"), addEdit(fax, narrowBox)},
        {CardField::MAILADRESS, QStringLiteral("Adresse E Mail"),
         addEdit(CardField::MAILADRESS, wideBox)},
    };
    int r = 0;
    for (const Row& row : identificationRows) {
        rows->addWidget(addLabel(row.field, row.label), r, 0);
        if (row.field == mobile || row.field == home || row.field == fax)
            rows->addLayout(withHint(row.field, row.box, phoneHint), r, 1);
        else
            rows->addWidget(row.box, r, 1, Qt::AlignLeft);
        ++r;
    }
    // The 15 rows take 0 to 14, so r is 15 here: an empty row that absorbs spare height and keeps
    // the others packed at the top.
    rows->setRowStretch(r, 1);

    auto* civil = new RadioGroup(QStringLiteral(" Etat civil  "),
                                 lists::toStringList(lists::civilStates), identification_);
    auto* categories =
        new RadioGroup(QStringLiteral(" Catégorie  "), categoryList(), identification_);
    // Filed by field so that the binding loop, the Tab chain and the category layout can find
    // them.
    groups_.insert(CardField::CIVILDRESS, civil);
    groups_.insert(category, categories);
    auto* right = new QVBoxLayout;
    right->addWidget(civil);
    right->addWidget(categories);
    right->addStretch(1);

    auto* identificationLayout = new QHBoxLayout(identification_);
    identificationLayout->addLayout(rows);
    identificationLayout->addSpacing(6);
    identificationLayout->addLayout(right);

    // Annexes: the social security number, the two radio groups side by side, then the rows.
    auto* annexes = new QGridLayout(annexes_);
    annexes->setHorizontalSpacing(8);
    annexes->setVerticalSpacing(6);
    annexes->addWidget(addLabel(securite, QStringLiteral("N° Sécurité sociale")), 0, 0);
    annexes->addLayout(withHint(securite, addEdit(securite, wideBox), nirHint), 0, 1);
    auto* situation = new RadioGroup(QStringLiteral(" Situation  "),
                                     lists::toStringList(lists::situations), annexes_);
    auto* insurance = new RadioGroup(QStringLiteral(" Assurance  "),
                                     lists::toStringList(lists::insurances), annexes_);
    groups_.insert(CardField::SITUATION, situation);
    groups_.insert(CardField::ASSURANCE, insurance);
    auto* pair = new QHBoxLayout;
    pair->addWidget(situation);
    pair->addWidget(insurance);
    pair->addStretch(1);
    annexes->addLayout(pair, 1, 0, 1, 2);

    // Created ahead of the memos but placed later, because the position of this row depends on the
    // kind.
    auto* funds = addEdit(CardField::HOMEDRESS, wideBox);
    auto* funding = addLabel(CardField::HOMEDRESS, QStringLiteral("Caisses"));
    for (const auto& [field, text] :
         {std::pair{CardField::REMADRESS, QStringLiteral("Conditions de vie")},
          std::pair{CardField::CONSULTS, QStringLiteral("Consultations")}}) {
        auto* memo = new QPlainTextEdit(annexes_);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setTabChangesFocus(true); // Tab leaves the memo, as in every other box
        memo->setFixedHeight(72);
        memos_.insert(field, memo);
        // The returned label is not needed here: the placing loop fetches it from labels_.
        addLabel(field, text);
        binder_->bind(memo, field);
    }
    // The modify dialog puts "Caisses" under the two memos; the Tab order stays the same.
    const CardField annexOrder[] = {modify ? CardField::REMADRESS : CardField::HOMEDRESS,
                                    modify ? CardField::CONSULTS : CardField::REMADRESS,
                                    modify ? CardField::HOMEDRESS : CardField::CONSULTS};
    // Row 0 holds the social security number and row 1 the pair of groups. With NewCard "Caisses"
    // lands on row 2 and the memos on 3 and 4; otherwise the memos take 2 and 3 and "Caisses" row
    // 4.
    r = 2;
    for (CardField field : annexOrder) {
        // The cast gives both branches a common type; a line edit and a memo pointer would not
        // convert to each other.
        QWidget* box =
            field == CardField::HOMEDRESS ? static_cast<QWidget*>(funds) : memos_.value(field);
        const bool memo = field != CardField::HOMEDRESS;
        QLabel* text = memo ? labels_.value(field) : funding;
        // A memo is 72 pixels high, so its label sits level with the first line of text instead of
        // the middle.
        annexes->addWidget(text, r, 0, Qt::AlignLeft | (memo ? Qt::AlignTop : Qt::AlignVCenter));
        annexes->addWidget(box, r, 1);
        ++r;
    }
    annexes->setRowStretch(r, 1);

    // Binds all four groups at once, so a new group must be inserted in groups_ above this loop.
    for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
        binder_->bind(it.value(), it.key());

    pages_->addTab(identification_, QStringLiteral("Identification     "));
    pages_->addTab(annexes_, kind_ == Kind::ModifyCard ? QStringLiteral("Annexes        ")
                                                       : QStringLiteral("Annexes          "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    // "Nom" takes the focus when the dialog opens, but Tab never comes back to it.
    nameEdit()->setFocusPolicy(Qt::ClickFocus);
    // The viewer gets this filter too, but eventFilter leaves read-only boxes alone.
    for (CardField field : {dossier, securite, mobile, home, fax, birth})
        edits_.value(field)->installEventFilter(this);

    // Hidden rows keep their place, so the other rows do not move.
    for (CardField field : {CardField::PROFADRESS, CardField::MEDECIN, CardField::LABODRESS}) {
        // The label needs the same policy as the box, because showRow hides both. w->sizePolicy()
        // returns a copy, hence the call that sets it back.
        for (QWidget* w : {box(field), static_cast<QWidget*>(labels_.value(field))}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    }
    // makeReadOnly walks the hashes, so it must come after the last box is added. The direct call
    // to DBRadioGroup1Change then sets the first layout, as no selection change has been signalled
    // for it.
    connect(categories, &RadioGroup::selectionChanged, this, &CardForm::DBRadioGroup1Change);
    if (kind_ == Kind::ViewCard)
        makeReadOnly();
    DBRadioGroup1Change();

    // The viewer changes nothing: no offers, and no hint that could write a value.
    if (kind_ == Kind::ViewCard)
        return;
    // hints_ was filled by withHint and holds the social security number and the three telephones.
    // Each of them was made by addEdit, so edits_ has a box for every key.
    for (auto it = hints_.cbegin(); it != hints_.cend(); ++it)
        cardHints_->attach(it.key(), edits_.value(it.key()), it.value());
    // Needs the two combo boxes, which exist only outside the viewer. There townOffers_ stays
    // null, so townOffers() must not be called on a viewer form.
    townOffers_ = new TownOffers(combos_.value(CardField::CODEADRESS),
                                 combos_.value(CardField::VILLADRESS), this);
}

// Does nothing in the viewer, so a caller need not check the kind first.
void CardForm::setTownDirectory(const TownDirectory* directory) {
    if (townOffers_)
        townOffers_->setDirectory(directory);
}

// Puts box and hint side by side and files the label in hints_, from which the constructor later
// attaches it. The fixed width keeps the row still as the hint text comes and goes, and the
// stretch holds both at the left. The font shrinks to nine tenths, for example from 10 to 9
// points.
QLayout* CardForm::withHint(CardField field, QWidget* box, int hintWidth) {
    auto* hint = new QLabel;
    hint->setFixedWidth(hintWidth);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    hints_.insert(field, hint);
    auto* cell = new QHBoxLayout;
    cell->setSpacing(6);
    cell->addWidget(box);
    cell->addWidget(hint);
    cell->addStretch(1);
    return cell;
}

// The box has no parent yet; the caller must put it in a layout, which gives it one. Use each
// field once, as a second insert would replace the first box in edits_.
QLineEdit* CardForm::addEdit(CardField field, int width) {
    auto* edit = new QLineEdit;
    edit->setFixedWidth(width);
    edits_.insert(field, edit);
    binder_->bind(edit, field);
    return edit;
}

// In the viewer the field lands in edits_ instead of combos_, so makeReadOnly covers it with the
// other line edits, combo() returns null for it and the list goes unused.
QWidget* CardForm::addCombo(CardField field, const QStringList& list, int width) {
    if (kind_ == Kind::ViewCard)
        return addEdit(field, width);
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // Filling an empty combo box makes its first entry current. Done before bind, this happens
    // while the box is not yet tied to the record.
    combo->addItems(list);
    combo->setFixedWidth(width);
    combos_.insert(field, combo);
    binder_->bind(combo, field);
    return combo;
}

// Files the label under its field, where showRow and the Annexes layout look it up.
QLabel* CardForm::addLabel(CardField field, const QString& text) {
    auto* label = new QLabel(text);
    labels_.insert(field, label);
    return label;
}

QWidget* CardForm::identificationPage() const {
    return identification_;
}

QWidget* CardForm::annexesPage() const {
    return annexes_;
}

// Tells whether the tab is offered for the chosen category, not whether its page is in front.
bool CardForm::annexesShown() const {
    return pages_->isTabVisible(pages_->indexOf(annexes_));
}

// Asks the binder instead of the hashes, so callers need not know whether the field has a line
// edit, a combo box or a memo in this kind of form.
QWidget* CardForm::box(CardField field) const {
    return binder_->boxOf(field);
}

// Call this once the form and both buttons are in the same window, because setTabOrder links only
// widgets that share one. "Nom" is left out, in line with its click-only focus.
void CardForm::chainTabOrder(QWidget* firstButton, QWidget* lastButton) {
    QList<QWidget*> chain;
    using F = CardField;
    const auto add = [&](std::initializer_list<CardField> fields) {
        for (CardField field : fields) {
            // value() gives null for a field without a radio group, which then counts as a single
            // box. A group adds each of its buttons as a stop.
            if (RadioGroup* group = groups_.value(field))
                for (QRadioButton* b : group->buttons())
                    chain << b;
            else
                chain << box(field);
        }
    };
    // "N° Identification" is the top row on screen but comes last among this tab's stops.
    add({F::PRENADRESS, F::AGEADRESS, F::NATIADRESS, F::PROFADRESS, F::MEDECIN, F::LABODRESS,
         F::RUEADRESS, F::CODEADRESS, F::VILLADRESS, F::PORTADRESS, F::PHONADRESS, F::FAXADRESS,
         F::MAILADRESS, F::CIVILDRESS, F::TYPEADRESS, F::DOSSIER});
    chain << firstButton << lastButton;
    add({F::SITUATION, F::ASSURANCE, F::ADCLEUNIK, F::HOMEDRESS, F::REMADRESS, F::CONSULTS});
    // Links neighbours from front to back: for a, b, c it calls (a, b), then (b, c). The calls
    // must run in this order for the chain to hold together.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The field needs both a box and a label. Only the three fields given a retained size in the
// constructor keep their place when hidden; another one passed here would let the rows below move
// up.
void CardForm::showRow(CardField field, bool shown) {
    box(field)->setVisible(shown);
    labels_.value(field)->setVisible(shown);
}

void CardForm::DBRadioGroup1Change() {
    const QString chosen = groups_.value(category)->selected();
    const bool patients = chosen == QLatin1String("Patients");
    // QLatin1String would read the UTF-8 bytes of the accented letters as separate characters and
    // never match, hence QStringLiteral.
    const bool delegates = chosen == QStringLiteral("Délégués");
    showRow(CardField::PROFADRESS, patients);
    showRow(CardField::MEDECIN, patients);
    showRow(CardField::LABODRESS, delegates);
    // The tab is found by its page, not by a fixed index. If it is in front when hidden, Qt moves
    // to the other tab.
    pages_->setTabVisible(pages_->indexOf(annexes_), patients);
}

// The filter says whether to accept, the handler whether to discard, so the answer is inverted.
// The filter receives the text as it stands before the new character. The three handlers below
// apply the same test to the telephone boxes.
bool CardForm::DBEdit1KeyPress(QLineEdit* box, const QString& typed) {
    return !digitFilterAccepts(typed, box->text());
}

bool CardForm::DBEdit7KeyPress(QLineEdit* box, const QString& typed) {
    return !digitFilterAccepts(typed, box->text());
}

bool CardForm::DBEdit8KeyPress(QLineEdit* box, const QString& typed) {
    return !digitFilterAccepts(typed, box->text());
}

bool CardForm::DBEdit9KeyPress(QLineEdit* box, const QString& typed) {
    return !digitFilterAccepts(typed, box->text());
}

// Chooses the handler by comparing box pointers. The birth date box matches none of them, so
// nothing typed there is discarded; it is watched for the capitals alone.
bool CardForm::keyPress(QLineEdit* box, const QString& typed) {
    if (box == edits_.value(dossier) || box == edits_.value(securite))
        return DBEdit1KeyPress(box, typed);
    if (box == edits_.value(mobile))
        return DBEdit7KeyPress(box, typed);
    if (box == edits_.value(home))
        return DBEdit8KeyPress(box, typed);
    if (box == edits_.value(fax))
        return DBEdit9KeyPress(box, typed);
    return false;
}

// Returning true swallows the event, false lets the box handle it. The discard test comes before
// the change to capitals, so a refused character is never inserted.
bool CardForm::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || box->isReadOnly())
        return QWidget::eventFilter(watched, event);
    // The fax box is filtered but not in this set.
    const bool capitals =
        box == edits_.value(birth) || box == edits_.value(mobile) || box == edits_.value(home);

    if (event->type() == QEvent::KeyPress) {
        const QString typed = typedText(*static_cast<QKeyEvent*>(event));
        // A key that types no text goes straight to the box.
        if (typed.isEmpty())
            return false;
        if (keyPress(box, typed))
            return true;
        if (capitals) {
            const QString upper = capitalOf(typed);
            if (!upper.isEmpty()) {
                // insert() replaces the selection and writes at the cursor, as typing does. The
                // event is then swallowed, or the letter would appear a second time.
                box->insert(upper);
                return true;
            }
        }
        return false;
    }
    // Characters composed by an input method are typed characters too.
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString commit = im->commitString();
        if (commit.isEmpty())
            return false;
        QString accepted;
        // One commit can carry several characters, so each is judged alone. If the second of three
        // is refused, accepted holds the other two.
        for (QChar c : commit) {
            if (keyPress(box, QString(c)))
                continue;
            const QString upper = capitals ? capitalOf(QString(c)) : QString();
            accepted += upper.isEmpty() ? QString(c) : upper;
        }
        // Nothing was dropped or changed, so the box can process the event itself.
        if (accepted == commit)
            return false;
        // insert() deletes the selected text even when given an empty string, so a wholly refused
        // commit must not reach it.
        if (!accepted.isEmpty())
            box->insert(accepted);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorandel::cards
