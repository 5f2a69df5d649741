// The menu bar, the pop-up menu and the tool bar of the main window, built from one table of
// commands. A key carried by two items runs the first in menu order: later items only show it.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "app/selection_filters.h"
#include "base/error.h"
#include "cardtable/card_columns.h"
#include "output/reports/card_reports.h"
#include "output/reports/label_sheet.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <iterator>

namespace vorandel {

namespace {

using Item = CommandItem;
// A null caption marks a separator, and addItems tests it before looking at the command. The Undo
// here only fills the field and is never read or run.
constexpr Item separator{nullptr, Command::Undo};

// This menu is built first, so its keys are free when it asks for them. Backup therefore gets the
// working Ctrl+D here, and " Compter la table" in the next menu can only display it. Moving items
// between tables can change which command a key runs.
constexpr Item fileItems[] = {
    {" Nouveau", Command::New},
    {" Ouvrir la fiche", Command::Open},
    {" Modifier la fiche", Command::Modify},
    {" Supprimer", Command::Delete},
    separator,
    {" Sauvegarder le fichier             ", Command::Backup},
    separator,
    {" Configurer l' impression             ", Command::PrinterSetup},
    {" Imprimer la fiche en cours  ", Command::PrintCard},
    {" Imprimer la liste des fiches   ", Command::PreviewList},
    {" Imprimer les étiquettes", Command::PrintLabels},
    separator,
    {" Quitter", Command::Quit},
};

// The three commands share one routine, saveListAs, and differ only in the suffix they hand it:
// .txt, .rtf or .doc.
constexpr Item convertItems[] = {
    {" Format TXT         ", Command::SaveTxt},
    {" Format RTF    ", Command::SaveRtf},
    {" Format DOC", Command::SaveDoc},
};

// F2 and F3 step to the prior and next card, while Ctrl+F2 and Ctrl+F3 run Back and Forward. These
// are separate key sequences, so neither pair takes the other's keys.
constexpr Item viewItems[] = {
    {" Premier", Command::First},
    {" Précédent", Command::Prior},
    {" Suivant", Command::Next},
    {" Dernier", Command::Last},
    separator,
    {" Reculer", Command::Back},
    {" Avancer", Command::Forward},
    separator,
    {" Rechercher une fiche                 ", Command::Search},
};

// The five lists open through openPickList and so do nothing outside the Patients tab. The last
// item has no such test in the table: it runs PageControl1Change, as the " Réinitialiser " tool
// button does.
constexpr Item pickItems[] = {
    {" Nationalité            ", Command::PickNation},
    {" Profession   ", Command::PickProfession},
    {" Médecin ", Command::PickDoctor},
    {" Ville", Command::PickCity},
    {" Code postal", Command::PickPostalCode},
    separator,
    {" Supprimer le filtre             ", Command::RemoveFilter},
};

// All of these open through showWindow, which does not look at the active tab, so they work from
// any tab.
constexpr Item annexItems[] = {
    {" Villes", Command::Villes},
    {" Départements    ", Command::Departements},
    {" Régions", Command::Regions},
    {" Pays", Command::Pays},
    separator,
    {" Zones téléphoniques     ", Command::Telephones},
    {" Zones scolaires   ", Command::Scolaires},
    separator,
    {" Fuseaux horaires", Command::Fuseaux},
};

constexpr Item helpItems[] = {
    {" Index", Command::Help},
    {" Windows", Command::System},
    {" Internet", Command::Internet},
    separator,
    {" A propos         ", Command::About},
};

// Captions are compared with their spaces by action(): " Premier" finds the item of the Affichage
// menu, " Premier " with its trailing space finds the one here. Changing the padding changes what
// a search by caption returns.
constexpr Item popupItems[] = {
    {" Premier ", Command::First},
    {" Précédent", Command::Prior},
    {" Suivant", Command::Next},
    {" Dernier", Command::Last},
    separator,
    {" Annuler ", Command::Undo},
    separator,
    {" Nouveau", Command::New},
    {" Ouvrir la fiche", Command::Open},
    {" Modifier la fiche", Command::Modify},
    {" Supprimer                          ", Command::Delete},
    separator,
    {" Configurer l' impression                  ", Command::PrinterSetup},
    {" Imprimer la liste", Command::PrintList},
    separator,
    {" Quitter", Command::Quit},
};

// The tool bar, left to right.
constexpr Command toolBarCommands[] = {
    Command::New,       Command::Open,         Command::Modify,   Command::Delete,
    Command::PrintList, Command::PrintCardNow, Command::CopyList, Command::Refresh,
    Command::Analyse,   Command::Empty,        Command::Search,   Command::RemoveFilter,
    Command::Help,      Command::System,       Command::Internet, Command::About,
    Command::Quit,
};

} // namespace

// Each command once: its key, its tool button's picture and hint, what it does.
const TForm3::CommandSpec& TForm3::spec(Command command) {
    using W = TForm3;
    // The print commands are easily confused. PrintCard ends in previewCard and PrintCardNow in
    // printCard; PreviewList ends in askPreviewList and PrintList in printList. A null key means
    // no shortcut, and a null picture and hint mean the command has no place on the tool bar. The
    // table is static, so the reference returned stays valid after the call.
    static const CommandSpec specs[] = {
        {Command::New, "Ctrl+N", "new", " Nouveau ", [](W& w) { w.Nouveau1Click(); }},
        {Command::Open, "Ctrl+O", "open", " Ouvrir ", [](W& w) { w.Ouvrirlafiche1Click(); }},
        {Command::Modify, "Ctrl+M", "modify", " Modifier ",
         [](W& w) { w.Modifierlafiche1Click(); }},
        {Command::Delete, "Ctrl+S", "delete", " Supprimer ", [](W& w) { w.Supprimer1Click(); }},
        {Command::Backup, "Ctrl+D", nullptr, nullptr, [](W& w) { w.Sauvegarderlefichier1Click(); }},
        {Command::PrinterSetup, nullptr, nullptr, nullptr, [](W& w) { w.MenuItem5Click(); }},
        {Command::PrintCard, nullptr, nullptr, nullptr,
         [](W& w) { w.Aperuavantimpression1Click(); }},
        {Command::PrintCardNow, nullptr, "print", " Imprimer ",
         [](W& w) { w.SpeedButton4Click(); }},
        {Command::PreviewList, nullptr, nullptr, nullptr, [](W& w) { w.MenuItem7Click(); }},
        {Command::PrintList, nullptr, "preview", " Visualiser ",
         [](W& w) { w.SpeedButton6Click(); }},
        {Command::PrintLabels, nullptr, nullptr, nullptr,
         [](W& w) { w.Imprimerlestiquettes1Click(); }},
        {Command::Quit, "Alt+X", "quit", " Quitter ", [](W& w) { w.Quitter1Click(); }},
        {Command::CopyList, "Ctrl+C", "copy", " Copier ", [](W& w) { w.Copier1Click(); }},
        // The tool buttons of these two run the menu commands of the same names.
        {Command::Refresh, "Ctrl+R", "refresh", " Rafraîchir ",
         [](W& w) { w.Rafraichirlatable1Click(); }},
        // Labelled with the backup's key, which the backup keeps.
        {Command::Count, "Ctrl+D", nullptr, nullptr, [](W& w) { w.Compterlatable1Click(); }},
        {Command::SaveTxt, nullptr, nullptr, nullptr,
         [](W& w) { w.saveListAs(QStringLiteral(".txt")); }},
        {Command::SaveRtf, nullptr, nullptr, nullptr,
         [](W& w) { w.saveListAs(QStringLiteral(".rtf")); }},
        {Command::SaveDoc, nullptr, nullptr, nullptr,
         [](W& w) { w.saveListAs(QStringLiteral(".doc")); }},
        {Command::ExportHtml, "Ctrl+H", nullptr, nullptr,
         [](W& w) { w.Convertirlefichier1Click(); }},
        {Command::Analyse, "Ctrl+A", "analyse", " Analyser ",
         [](W& w) { w.Crypterlefichier1Click(); }},
        {Command::Empty, "Ctrl+F", "empty", " Vider ", [](W& w) { w.Viderlefichier1Click(); }},
        {Command::First, "F1", nullptr, nullptr, [](W& w) { w.Premier1Click(); }},
        {Command::Prior, "F2", nullptr, nullptr, [](W& w) { w.Prcdent1Click(); }},
        {Command::Next, "F3", nullptr, nullptr, [](W& w) { w.Suivant1Click(); }},
        {Command::Last, "F4", nullptr, nullptr, [](W& w) { w.Dernier1Click(); }},
        {Command::Back, "Ctrl+F2", nullptr, nullptr, [](W& w) { w.Reculer1Click(); }},
        {Command::Forward, "Ctrl+F3", nullptr, nullptr, [](W& w) { w.Avancer1Click(); }},
        {Command::Search, nullptr, "search", " Rechercher ",
         [](W& w) { w.showWindow(&AppWindows::search); }},
        {Command::ResetTable, nullptr, nullptr, nullptr,
         [](W& w) { w.Rinitialiserlatable1Click(); }},
        {Command::RemoveFilter, nullptr, "reset", " Réinitialiser ",
         [](W& w) { w.PageControl1Change(); }},
        {Command::PickNation, nullptr, nullptr, nullptr,
         [](W& w) { w.openPickList(&AppWindows::nationPick); }},
        {Command::PickProfession, nullptr, nullptr, nullptr,
         [](W& w) { w.openPickList(&AppWindows::professionPick); }},
        {Command::PickDoctor, nullptr, nullptr, nullptr,
         [](W& w) { w.openPickList(&AppWindows::doctorPick); }},
        {Command::PickCity, nullptr, nullptr, nullptr,
         [](W& w) { w.openPickList(&AppWindows::cityPick); }},
        {Command::PickPostalCode, nullptr, nullptr, nullptr,
         [](W& w) { w.openPickList(&AppWindows::postalCodePick); }},
        {Command::Villes, nullptr, nullptr, nullptr,
         [](W& w) { w.showWindow(&AppWindows::villes); }},
        {Command::Departements, nullptr, nullptr, nullptr,
         [](W& w) { w.showWindow(&AppWindows::departements); }},
        {Command::Regions, nullptr, nullptr, nullptr,
         [](W& w) { w.showWindow(&AppWindows::regions); }},
        {Command::Pays, nullptr, nullptr, nullptr, [](W& w) { w.showWindow(&AppWindows::pays); }},
        {Command::Telephones, nullptr, nullptr, nullptr,
         [](W& w) { w.showWindow(&AppWindows::telephones); }},
        {Command::Scolaires, nullptr, nullptr, nullptr,
         [](W& w) { w.showWindow(&AppWindows::scolaires); }},
        {Command::Fuseaux, nullptr, nullptr, nullptr,
         [](W& w) { w.showWindow(&AppWindows::fuseaux); }},
        {Command::Help, nullptr, "help", " Index ", [](W& w) { w.Index1Click(); }},
        {Command::System, nullptr, "system", " Windows ",
         [](W& w) { w.showWindow(&AppWindows::system); }},
        {Command::Internet, nullptr, "internet", "Internet",
         [](W& w) { w.showWindow(&AppWindows::internet); }},
        // The tool button runs the menu command of the same name.
        {Command::About, nullptr, "about", " A propos ",
         [](W& w) { w.showWindow(&AppWindows::about); }},
        {Command::Undo, "Ctrl+Z", nullptr, nullptr, nullptr},
    };
    // The search goes by the command field, not by position, so rows may stand in any order. If a
    // command had two rows, the first would win.
    for (const CommandSpec& s : specs)
        if (s.command == command)
            return s;
    // Reached when a command has no row. Since addItems and buildToolBar call this for each
    // command they place, a forgotten row stops the building of the menus or tool bar instead of
    // leaving a dead item.
    throw Error("Commande inconnue");
}

// Makes one menu action owned by the window. The key may be null and the action to run may be
// empty. The key text is copied during the call, so a caller may pass a temporary buffer.
QAction* TForm3::addItem(QMenu* menu, const QString& caption, const char* key,
                         std::function<void()> run) {
    auto* action = new QAction(caption, this);
    if (key) {
        // Portable text reads names such as "Ctrl+F2" the same way on each platform and in each
        // language; the native form is used only for display below.
        const QKeySequence sequence(QString::fromLatin1(key), QKeySequence::PortableText);
        // Qt runs neither action when two enabled ones share a shortcut in the same window, it
        // reports an ambiguity instead. Registering each sequence once keeps the first holder
        // working.
        if (!takenKeys_.contains(sequence)) {
            takenKeys_.insert(sequence);
            action->setShortcut(sequence);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action); // the key works whether or not its menu is open
        } else {
            // Qt menus draw the text after a tab in the shortcut column, so the item looks like
            // the others without owning the key. action() cuts this part off again.
            action->setText(caption + QLatin1Char('\t') +
                            sequence.toString(QKeySequence::NativeText));
        }
    }
    connect(action, &QAction::triggered, this, [run = std::move(run)] {
        if (run)
            run();
    });
    menu->addAction(action);
    // The list keeps the order of building, which is what makes action() return the earliest item
    // among equal captions.
    menuActions_.append(action);
    return action;
}

// Turns a table into menu entries in its order. Nothing keeps a pointer into the table afterwards,
// as captions are converted and the action is copied, so buildMenus can pass local arrays.
void TForm3::addItems(QMenu* menu, const Item* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = items[i];
        if (!item.caption) {
            menu->addSeparator();
            continue;
        }
        const CommandSpec& s = spec(item.command);
        QAction* a = addItem(menu, QString::fromUtf8(item.caption), s.key, [this, run = s.run] {
            // Undo has a null action in the table: its item and its Ctrl+Z exist, but triggering
            // them does nothing.
            if (run)
                run(*this);
        });
        // try_emplace leaves an existing entry alone, so a command shown twice keeps its first
        // action. New, for instance, stays tied to the Fichier item, the one holding Ctrl+N, and
        // not to the pop-up's copy.
        commandActions_.try_emplace(item.command, a);
    }
}

QAction* TForm3::action(const QString& caption) const {
    for (QAction* a : menuActions_) {
        // An item whose key was already taken has the text "caption, tab, key"; only the part
        // before the tab is compared. The match is exact, leading space included.
        const QString text = a->text().section(QLatin1Char('\t'), 0, 0);
        if (text == caption)
            return a;
    }
    return nullptr;
}

// Prefers the menu item and falls back on the tool button. The fallback matters for PrintCardNow,
// which is in no menu: it is at index 5 of toolBarCommands, so the sixth button is returned. The
// result is null for a command found in neither, or when nothing has been built yet.
QAction* TForm3::commandAction(Command command) const {
    const auto it = commandActions_.find(command);
    if (it != commandActions_.end())
        return it->second;
    for (std::size_t i = 0; i < std::size(toolBarCommands); ++i)
        if (toolBarCommands[i] == command)
            return toolActions_.value(qsizetype(i));
    return nullptr;
}

QAction* TForm3::toolButton(int number) const {
    // Numbers start at 1, so button 1 is New and button 17 is Quit. value() gives null for a
    // number outside that range, 0 included.
    return toolActions_.value(number - 1);
}

// The order of the calls decides who owns a shared key, as well as the order on screen. Running
// this twice would add each menu again, with the second set only displaying its keys.
void TForm3::buildMenus() {
    QMenuBar* bar = menuBar();
    addItems(bar->addMenu(QStringLiteral("Fichier")), fileItems, std::size(fileItems));

    QMenu* edit = bar->addMenu(QStringLiteral("Edition"));
    // The Edition menu is filled in pieces because its conversion submenu sits between plain
    // items, and a table cannot hold a submenu.
    constexpr Item editTop[] = {{" Copier la table", Command::CopyList},
                                {" Rafraîchir la table ", Command::Refresh},
                                {" Compter la table", Command::Count}};
    addItems(edit, editTop, std::size(editTop));
    edit->addSeparator();
    addItems(edit->addMenu(QStringLiteral(" Convertir la table     ")), convertItems,
             std::size(convertItems));
    constexpr Item editBottom[] = {separator,
                                   {" Exporter au  format HTML", Command::ExportHtml},
                                   separator,
                                   {" Analyser le fichier        ", Command::Analyse},
                                   {" Vider le fichier", Command::Empty}};
    addItems(edit, editBottom, std::size(editBottom));

    addItems(bar->addMenu(QStringLiteral("Affichage")), viewItems, std::size(viewItems));

    QMenu* selection = bar->addMenu(QString::fromUtf8("Sélection"));
    for (int tab = 0; tab < 12; ++tab) {
        // Tab 0 gets Alt+F1 and tab 11 gets Alt+F12. The tab is captured by value below, so each
        // item keeps its own number after the loop moves on.
        const QByteArray key = QStringLiteral("Alt+F%1").arg(tab + 1).toLatin1();
        addItem(selection, QLatin1Char(' ') + QString::fromUtf8(categories[tab]), key.constData(),
                [this, tab] { selectCategory(tab); });
    }
    selection->addSeparator();
    constexpr Item reset[] = {
        {" Réinitialiser la table                       ", Command::ResetTable}};
    addItems(selection, reset, std::size(reset));

    QMenu* filtering = bar->addMenu(QStringLiteral("Filtrage"));
    for (const SelectionMenu& sub : selectionMenus) {
        QMenu* menu = filtering->addMenu(QString::fromUtf8(sub.caption));
        for (int i = 0; i < sub.count; ++i) {
            const FixedSelection& item = sub.items[i];
            // These items carry a field and a value instead of a command, so they go straight to
            // addItem: action() can find them, commandAction() cannot. The value is converted once
            // and kept by the action.
            addItem(menu, QString::fromUtf8(item.caption), nullptr,
                    [this, field = item.field, value = QString::fromUtf8(item.value)] {
                        applySelection(field, value);
                    });
        }
    }
    filtering->addSeparator();
    addItems(filtering, pickItems, std::size(pickItems));

    addItems(bar->addMenu(QStringLiteral("Annexes")), annexItems, std::size(annexItems));
    addItems(bar->addMenu(QStringLiteral("Aide")), helpItems, std::size(helpItems));

    // Built last, so its repeated commands only display their keys. Undo appears in no earlier
    // menu, and therefore registers Ctrl+Z from here.
    PopupMenu1 = new QMenu(this);
    addItems(PopupMenu1, popupItems, std::size(popupItems));
}

// Each command placed here needs a picture, a hint and a non-null action in its row, since none of
// them is tested. The picture name becomes a resource path: "new" gives :/icons/new.svg. No
// shortcut is set, as the menu items own the keys.
void TForm3::buildToolBar() {
    for (Command command : toolBarCommands) {
        const CommandSpec& s = spec(command);
        auto* a =
            new QAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromUtf8(s.icon))),
                        QString::fromUtf8(s.hint), this);
        a->setToolTip(QString::fromUtf8(s.hint));
        connect(a, &QAction::triggered, this, [this, run = s.run] { run(*this); });
        ToolBar1->addAction(a);
        // The tool bar makes the button when the action is added, so size and hint duration (2500
        // ms) can only be set after addAction.
        if (QWidget* button = ToolBar1->widgetForAction(a)) {
            button->setFixedSize(22, 22);
            button->setToolTipDuration(2500);
        }
        // Appended in step with toolBarCommands; commandAction() and toolButton() rely on both
        // having the same indexes.
        toolActions_.append(a);
    }
}

// The windows exist from start-up on, before any command can run; a window missing here is a
// fault of the program, said in the error box.
template <typename Window> Window& TForm3::window(Window* AppWindows::*member) const {
    // The member pointer picks which field of AppWindows to read. An unset windows_ and an empty
    // field both end in the same error.
    Window* w = windows_ ? windows_->*member : nullptr;
    if (!w)
        throw Error("Fenêtre du programme absente : le programme a été mal démarré");
    return *w;
}

void TForm3::showWindow(QDialog* AppWindows::*member) {
    // exec() blocks until the dialog is closed, and its result is dropped.
    window(member).exec();
}

void TForm3::openPickList(QDialog* AppWindows::*member) {
    // Tested before the window is looked up, so on another tab the command returns silently, even
    // if the window is absent.
    if (activeTab() != patientsTab)
        return;
    window(member).exec();
}

// The template's body is visible in this source only. These lines make the versions that other
// sources link to, such as the report commands using CardReports and AddressLabels. A further
// window type used elsewhere needs its own line here.
template QDialog& TForm3::window(QDialog* AppWindows::*) const;
template output::CardReports& TForm3::window(output::CardReports* AppWindows::*) const;
template output::AddressLabels& TForm3::window(output::AddressLabels* AppWindows::*) const;

} // namespace vorandel
