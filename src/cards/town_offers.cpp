#include "cards/town_offers.h"

#include "cardtable/error_sink.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

namespace vorandel::cards {

namespace {

bool isPostalCode(const QString& text) {
    if (text.size() != 5)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString shown(const Town& t) {
    return t.name + QStringLiteral(" (") + t.code + QLatin1Char(')');
}

} // namespace

TownOffers::TownOffers(QComboBox* code, QComboBox* town, QObject* parent)
    : QObject(parent), code_(code), town_(town), model_(new QStringListModel(this)),
      completer_(new QCompleter(this)) {
    for (int i = 0; i < town_->count(); ++i)
        builtIn_ << town_->itemText(i);

    // The pop-up is not the line edit's own completer: the line edit would write the highlighted
    // guess into the box (and so into the card) while the user only moves through the list.
    completer_->setModel(model_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setMaxVisibleItems(10);
    completer_->setWidget(town_->lineEdit());
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    choose(index.row());
            });
    connect(code_, &QComboBox::editTextChanged, this,
            [this](const QString& text) { reportingLater([&] { codeChanged(text); }); });
    connect(town_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { reportingLater([&] { townTyped(text); }); });
}

void TownOffers::setDirectory(const TownDirectory* directory) {
    directory_ = directory;
    completer_->popup()->hide();
    codeChanged(code_->currentText());
}

QStringList TownOffers::offered() const {
    return model_->stringList();
}

void TownOffers::codeChanged(const QString& text) {
    QStringList names;
    const QString code = text.trimmed();
    if (directory_ && isPostalCode(code))
        for (const Town& t : directory_->townsOfCode(code))
            names << t.name;
    if (names != listed_)
        listCommunes(names);
}

void TownOffers::listCommunes(const QStringList& names) {
    // The items change, the text does not: no signal reaches the field binder.
    QLineEdit* edit = town_->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    {
        const QSignalBlocker block(town_);
        town_->clear();
        town_->addItems(names);
        if (!names.isEmpty() && !builtIn_.isEmpty())
            town_->insertSeparator(int(names.size()));
        town_->addItems(builtIn_);
        town_->setCurrentIndex(-1);
        town_->setEditText(text);
        edit->setCursorPosition(cursor);
    }
    listed_ = names;
}

void TownOffers::townTyped(const QString& text) {
    offers_.clear();
    if (directory_ && text.trimmed().size() >= 2)
        offers_ = directory_->townsMatching(text, maxOffers);
    QStringList rows;
    for (const Town& t : offers_)
        rows << shown(t);
    model_->setStringList(rows);
    if (rows.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    // Wide enough for a long name and its code, under the whole drop-down box.
    QRect under = town_->lineEdit()->rect();
    under.setWidth(qMax(town_->width(), 300));
    completer_->complete(under);
    // Nothing taken in advance: Enter or Tab alone choose no commune.
    completer_->popup()->setCurrentIndex(QModelIndex());
}

void TownOffers::choose(int row) {
    if (row < 0 || row >= offers_.size())
        return;
    const Town t = offers_.at(row);
    completer_->popup()->hide();
    // Through the boxes, as if typed: the field binder stores both.
    code_->setEditText(t.code);
    town_->setEditText(t.name);
}

} // namespace vorandel::cards
