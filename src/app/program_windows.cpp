#include "app/program_windows.h"

#include "app/main_window.h"
#include "cardtable/error_sink.h"

#include <QEvent>
#include <QMetaObject>

#include <functional>
#include <utility>

namespace vorandel {

namespace {

// Runs an action once, right after a window's first show routine (its values are in its boxes
// then). What the action throws is shown in the error box.
class AfterFirstShow : public QObject {
public:
    AfterFirstShow(QWidget& window, std::function<void()> action)
        : QObject(&window), action_(std::move(action)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { reportingLater(std::exchange(action_, {})); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

ProgramWindows::ProgramWindows(CardTable& table, platform::Seams& seams,
                               platform::SystemFacts& facts, platform::Printer& printer,
                               TForm3& mainWindow, QStringList citiesPlaces)
    : reports_(printer), fuseaux_(seams, &mainWindow), search_(table, seams, &mainWindow),
      systemInfo_(seams, facts, &mainWindow), modifyCard_(table, seams, &mainWindow),
      newCard_(table, seams, &mainWindow), viewerPrinting_(mainWindow),
      viewer_(table, seams, viewerPrinting_, &mainWindow), telephones_(seams, &mainWindow),
      cities_(std::move(citiesPlaces)), villes_(seams, cities_, &mainWindow), towns_(cities_),
      departements_(seams, &mainWindow), regions_(seams, &mainWindow),
      scolaires_(seams, &mainWindow), scolairesReport_(scolaires_, reports_),
      telephonesReport_(telephones_, reports_), about_(seams, &mainWindow),
      pays_(seams, &mainWindow), paysReport_(pays_, reports_),
      cardReports_(table, seams.prompts, printer), departementsReport_(departements_, reports_),
      regionsReport_(regions_, reports_), fuseauxReport_(fuseaux_, reports_),
      villesReport_(printer), labels_(table, printer), systemReports_(printer),
      systemReport_(systemInfo_, systemReports_), cityPick_(table, seams, &mainWindow),
      doctorPick_(table, seams, &mainWindow), postalCodePick_(table, seams, &mainWindow),
      professionPick_(table, seams, &mainWindow), nationPick_(table, seams, &mainWindow),
      internet_(seams, &mainWindow) {
    // The cities table is opened as the windows are made: without it the program does not
    // start. Opening checks the file and holds none of its records; they are read at their first
    // use, the "Villes" grid at its first show, the towns' look-up at the first one asked.
    cities_.table();
    // The card dialogs offer the communes of the same table. Handing it to them looks up the
    // postal code in their box, so it waits for their first show: the code of the card they
    // opened on, none for a new card.
    for (cards::CardDialog* dialog : {static_cast<cards::CardDialog*>(&newCard_),
                                      static_cast<cards::CardDialog*>(&modifyCard_)})
        new AfterFirstShow(*dialog, [this, dialog] { dialog->setTownDirectory(&towns_); });
    viewerPrinting_.setReports(&cardReports_);
    villes_.setReport(&villesReport_);

    targets_.search = &search_;
    targets_.modifyCard = &modifyCard_;
    targets_.newCard = &newCard_;
    targets_.viewer = &viewer_;
    targets_.cityPick = &cityPick_;
    targets_.doctorPick = &doctorPick_;
    targets_.postalCodePick = &postalCodePick_;
    targets_.professionPick = &professionPick_;
    targets_.nationPick = &nationPick_;
    targets_.departements = &departements_;
    targets_.regions = &regions_;
    targets_.pays = &pays_;
    targets_.telephones = &telephones_;
    targets_.scolaires = &scolaires_;
    targets_.fuseaux = &fuseaux_;
    targets_.villes = &villes_;
    targets_.reports = &cardReports_;
    targets_.system = &systemInfo_;
    targets_.internet = &internet_;
    targets_.about = &about_;
    targets_.labels = &labels_;
}

} // namespace vorandel
