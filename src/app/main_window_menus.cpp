// The menu bar, the pop-up menu and the tool bar of the main window. A key carried by two items
// runs the first in menu order: later items only show it.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "app/selection_filters.h"
#include "cardtable/card_columns.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vorandel {

namespace {

// Captions with accents and the const char* tables are UTF-8 bytes, so they are decoded here.
QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Each item of the menu bar and the pop-up is made here, and the order of the calls decides which
// item owns a shared key and which one action() finds first. The action is a child of the window,
// not of the menu, because QMenu::addAction does not take ownership.
QAction* TForm3::addItem(QMenu* menu, const QString& caption, const QString& key,
                         std::function<void()> command) {
    auto* action = new QAction(caption, this);
    if (!key.isEmpty()) {
        const QKeySequence sequence(key, QKeySequence::PortableText);
        // Qt treats one key on two active actions as ambiguous and triggers neither, so a repeated
        // key must not be bound again. Ctrl+D goes to " Sauvegarder le fichier" first, and "
        // Compter la table" then takes the else branch.
        if (!takenKeys_.contains(sequence)) {
            takenKeys_.insert(sequence);
            action->setShortcut(sequence);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action); // the key works whether or not its menu is open
        } else {
            // A menu draws the text after a tab in its key column, so the key is shown without
            // being bound. action() has to cut this part off again.
            action->setText(caption + QLatin1Char('\t') +
                            sequence.toString(QKeySequence::NativeText));
        }
    }
    // The command may be empty, and calling an empty std::function throws std::bad_function_call,
    // hence the test.
    connect(action, &QAction::triggered, this, [command = std::move(command)] {
        if (command)
            command();
    });
    menu->addAction(action);
    menuActions_.append(action);
    return action;
}

// The match is exact, leading and trailing blanks included. " Premier" finds the Affichage item
// and " Premier " the pop-up one; " Suivant" stands in both menus and gives the Affichage one,
// which was added earlier. An unknown caption gives nullptr.
QAction* TForm3::action(const QString& caption) const {
    for (QAction* a : menuActions_) {
        const QString text = a->text().section(QLatin1Char('\t'), 0, 0);
        if (text == caption)
            return a;
    }
    return nullptr;
}

QAction* TForm3::toolButton(int number) const {
    // number counts from 1, the list from 0. value() returns nullptr for a number outside the bar,
    // such as 0 or 18, where at() would assert.
    return toolActions_.value(number - 1);
}

// The menu bar is filled before the pop-up, so its items own the keys the two share. Commands
// capture this and look at windows_ when they run, which lets the menus be built before setWindows
// is called.
void TForm3::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto none = std::function<void()>();

    QMenu* file = bar->addMenu(QStringLiteral("Fichier"));
    addItem(file, QStringLiteral(" Nouveau"), QStringLiteral("Ctrl+N"),
            [this] { Nouveau1Click(); });
    addItem(file, QStringLiteral(" Ouvrir la fiche"), QStringLiteral("Ctrl+O"),
            [this] { Ouvrirlafiche1Click(); });
    addItem(file, QStringLiteral(" Modifier la fiche"), QStringLiteral("Ctrl+M"),
            [this] { Modifierlafiche1Click(); });
    // Ctrl+S belongs to this item; saving is on Ctrl+D below.
    addItem(file, QStringLiteral(" Supprimer"), QStringLiteral("Ctrl+S"),
            [this] { Supprimer1Click(); });
    file->addSeparator();
    addItem(file, QStringLiteral(" Sauvegarder le fichier             "), QStringLiteral("Ctrl+D"),
            [this] { Sauvegarderlefichier1Click(); });
    file->addSeparator();
    addItem(file, QStringLiteral(" Configurer l' impression             "), QString(),
            [this] { MenuItem5Click(); });
    // Goes to previewCard, while the tool bar's print button goes to printCard; both act on the
    // Patients tab only.
    addItem(file, QStringLiteral(" Imprimer la fiche en cours  "), QString(),
            [this] { Aperuavantimpression1Click(); });
    // Goes to askPreviewList; the pop-up's " Imprimer la liste" goes to printList instead.
    addItem(file, QStringLiteral(" Imprimer la liste des fiches   "), QString(),
            [this] { MenuItem7Click(); });
    addItem(file, utf8(" Imprimer les étiquettes"), QString(),
            [this] { Imprimerlestiquettes1Click(); });
    file->addSeparator();
    addItem(file, QStringLiteral(" Quitter"), QStringLiteral("Alt+X"), [this] { Quitter1Click(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edition"));
    addItem(edit, QStringLiteral(" Copier la table"), QStringLiteral("Ctrl+C"),
            [this] { Copier1Click(); });
    addItem(edit, utf8(" Rafraîchir la table "), QStringLiteral("Ctrl+R"),
            [this] { Rafraichirlatable1Click(); });
    // Labelled with the backup's key, which the backup keeps.
    addItem(edit, QStringLiteral(" Compter la table"), QStringLiteral("Ctrl+D"),
            [this] { Compterlatable1Click(); });
    edit->addSeparator();
    QMenu* convert = edit->addMenu(QStringLiteral(" Convertir la table     "));
    addItem(convert, QStringLiteral(" Format TXT         "), QString(),
            [this] { saveListAs(QStringLiteral(".txt")); });
    addItem(convert, QStringLiteral(" Format RTF    "), QString(),
            [this] { saveListAs(QStringLiteral(".rtf")); });
    addItem(convert, QStringLiteral(" Format DOC"), QString(),
            [this] { saveListAs(QStringLiteral(".doc")); });
    edit->addSeparator();
    addItem(edit, QStringLiteral(" Exporter au  format HTML"), QStringLiteral("Ctrl+H"),
            [this] { Convertirlefichier1Click(); });
    edit->addSeparator();
    // Whatever the method's name suggests, this ends in reports->askPrintFileStructure.
    addItem(edit, QStringLiteral(" Analyser le fichier        "), QStringLiteral("Ctrl+A"),
            [this] { Crypterlefichier1Click(); });
    addItem(edit, QStringLiteral(" Vider le fichier"), QStringLiteral("Ctrl+F"),
            [this] { Viderlefichier1Click(); });

    QMenu* view = bar->addMenu(QStringLiteral("Affichage"));
    addItem(view, QStringLiteral(" Premier"), QStringLiteral("F1"), [this] { Premier1Click(); });
    addItem(view, utf8(" Précédent"), QStringLiteral("F2"), [this] { Prcdent1Click(); });
    addItem(view, QStringLiteral(" Suivant"), QStringLiteral("F3"), [this] { Suivant1Click(); });
    addItem(view, QStringLiteral(" Dernier"), QStringLiteral("F4"), [this] { Dernier1Click(); });
    view->addSeparator();
    addItem(view, QStringLiteral(" Reculer"), QStringLiteral("Ctrl+F2"),
            [this] { Reculer1Click(); });
    addItem(view, QStringLiteral(" Avancer"), QStringLiteral("Ctrl+F3"),
            [this] { Avancer1Click(); });
    view->addSeparator();
    // windows_ is null until setWindows runs, so it is tested before the dialog pointer. exec()
    // opens the dialog modally and returns when it is closed.
    addItem(view, QStringLiteral(" Rechercher une fiche                 "), QString(), [this] {
        if (windows_ && windows_->search)
            windows_->search->exec();
    });

    QMenu* selection = bar->addMenu(utf8("Sélection"));
    // Tab 0 gets Alt+F1 and tab 11 gets Alt+F12. tab is captured by value, since the loop variable
    // is gone when the item is chosen. The bound must not exceed the length of categories.
    for (int tab = 0; tab < 12; ++tab)
        addItem(selection, QLatin1Char(' ') + utf8(categories[tab]),
                QStringLiteral("Alt+F%1").arg(tab + 1), [this, tab] { selectCategory(tab); });
    selection->addSeparator();
    addItem(selection, utf8(" Réinitialiser la table                       "), QString(),
            [this] { Rinitialiserlatable1Click(); });

    QMenu* filtering = bar->addMenu(QStringLiteral("Filtrage"));
    // The captures copy the field and decode the value while the menu is built: " Marié(e)" under
    // " Situation" runs applySelection(CardField::SITUATION, "Marié(e)"). A new row in the tables
    // needs no change here.
    for (const SelectionMenu& sub : selectionMenus) {
        QMenu* menu = filtering->addMenu(utf8(sub.caption));
        for (int i = 0; i < sub.count; ++i) {
            const FixedSelection& item = sub.items[i];
            addItem(menu, utf8(item.caption), QString(),
                    [this, field = item.field, value = utf8(item.value)] {
                        applySelection(field, value);
                    });
        }
    }
    filtering->addSeparator();
    // Holds a pointer to member, not the dialog, because the dialog may not exist yet when the
    // menu is built. If windows_ is still null at the click, openPickList receives nullptr.
    const auto pick = [this](QDialog* AppWindows::*member) {
        return [this, member] { openPickList(windows_ ? windows_->*member : nullptr); };
    };
    addItem(filtering, utf8(" Nationalité            "), QString(), pick(&AppWindows::nationPick));
    addItem(filtering, QStringLiteral(" Profession   "), QString(),
            pick(&AppWindows::professionPick));
    addItem(filtering, utf8(" Médecin "), QString(), pick(&AppWindows::doctorPick));
    addItem(filtering, QStringLiteral(" Ville"), QString(), pick(&AppWindows::cityPick));
    addItem(filtering, QStringLiteral(" Code postal"), QString(),
            pick(&AppWindows::postalCodePick));
    filtering->addSeparator();
    // Runs the category routine again, which puts the active tab's own filter back in place of the
    // selection.
    addItem(filtering, QStringLiteral(" Supprimer le filtre             "), QString(),
            [this] { PageControl1Change(); });

    QMenu* annexes = bar->addMenu(QStringLiteral("Annexes"));
    // Like pick, this resolves the member when the item is chosen, but it opens the dialog itself,
    // so a null dialog pointer makes the item do nothing.
    const auto reference = [this](QDialog* AppWindows::*member) {
        return [this, member] {
            if (windows_ && windows_->*member)
                (windows_->*member)->exec();
        };
    };
    addItem(annexes, QStringLiteral(" Villes"), QString(), reference(&AppWindows::villes));
    addItem(annexes, utf8(" Départements    "), QString(), reference(&AppWindows::departements));
    addItem(annexes, utf8(" Régions"), QString(), reference(&AppWindows::regions));
    addItem(annexes, QStringLiteral(" Pays"), QString(), reference(&AppWindows::pays));
    annexes->addSeparator();
    addItem(annexes, utf8(" Zones téléphoniques     "), QString(),
            reference(&AppWindows::telephones));
    addItem(annexes, QStringLiteral(" Zones scolaires   "), QString(),
            reference(&AppWindows::scolaires));
    annexes->addSeparator();
    addItem(annexes, QStringLiteral(" Fuseaux horaires"), QString(),
            reference(&AppWindows::fuseaux));

    QMenu* help = bar->addMenu(QStringLiteral("Aide"));
    addItem(help, QStringLiteral(" Index"), QString(), [this] { Index1Click(); });
    addItem(help, QStringLiteral(" Windows"), QString(), reference(&AppWindows::system));
    addItem(help, QStringLiteral(" Internet"), QString(), reference(&AppWindows::internet));
    help->addSeparator();
    addItem(help, QStringLiteral(" A propos         "), QString(), reference(&AppWindows::about));

    // Keys already owned by the menu bar, such as F1 and Ctrl+N, are only shown here; pressing F1
    // still runs Premier1Click through the Affichage item.
    PopupMenu1 = new QMenu(this);
    addItem(PopupMenu1, QStringLiteral(" Premier "), QStringLiteral("F1"),
            [this] { Premier1Click(); });
    addItem(PopupMenu1, utf8(" Précédent"), QStringLiteral("F2"), [this] { Prcdent1Click(); });
    addItem(PopupMenu1, QStringLiteral(" Suivant"), QStringLiteral("F3"),
            [this] { Suivant1Click(); });
    addItem(PopupMenu1, QStringLiteral(" Dernier"), QStringLiteral("F4"),
            [this] { Dernier1Click(); });
    PopupMenu1->addSeparator();
    addItem(PopupMenu1, QStringLiteral(" Annuler "), QStringLiteral("Ctrl+Z"), none);
    PopupMenu1->addSeparator();
    addItem(PopupMenu1, QStringLiteral(" Nouveau"), QStringLiteral("Ctrl+N"),
            [this] { Nouveau1Click(); });
    addItem(PopupMenu1, QStringLiteral(" Ouvrir la fiche"), QStringLiteral("Ctrl+O"),
            [this] { Ouvrirlafiche1Click(); });
    addItem(PopupMenu1, QStringLiteral(" Modifier la fiche"), QStringLiteral("Ctrl+M"),
            [this] { Modifierlafiche1Click(); });
    addItem(PopupMenu1, QStringLiteral(" Supprimer                          "),
            QStringLiteral("Ctrl+S"), [this] { Supprimer1Click(); });
    PopupMenu1->addSeparator();
    // Same result as the Fichier item: Configurerlimpression1Click just calls MenuItem5Click.
    addItem(PopupMenu1, QStringLiteral(" Configurer l' impression                  "), QString(),
            [this] { Configurerlimpression1Click(); });
    addItem(PopupMenu1, QStringLiteral(" Imprimer la liste"), QString(),
            [this] { Imprimerlaliste1Click(); });
    PopupMenu1->addSeparator();
    addItem(PopupMenu1, QStringLiteral(" Quitter"), QStringLiteral("Alt+X"),
            [this] { Quitter1Click(); });
}

// ToolBar1 must exist before this runs. Buttons go into toolActions_, not through addItem, so they
// carry no keys and action() does not find them.
void TForm3::buildToolBar() {
    struct Button {
        const char* icon;
        const char* hint;
        std::function<void()> command;
    };
    const std::function<void()> none;
    const auto show = [this](QDialog* AppWindows::*member) {
        return [this, member] {
            if (windows_ && windows_->*member)
                (windows_->*member)->exec();
        };
    };
    // A button's place in this array, from 1, is its toolButton number: " Nouveau " is 1 and "
    // Quitter " is 17, so inserting an entry shifts those after it. The reset entry runs
    // PageControl1Change, as " Supprimer le filtre" does, and not Rinitialiserlatable1Click.
    const Button buttons[] = {
        {"new", " Nouveau ", [this] { Nouveau1Click(); }},
        {"open", " Ouvrir ", [this] { Ouvrirlafiche1Click(); }},
        {"modify", " Modifier ", [this] { Modifierlafiche1Click(); }},
        {"delete", " Supprimer ", [this] { Supprimer1Click(); }},
        {"preview", " Visualiser ", [this] { SpeedButton6Click(); }},
        {"print", " Imprimer ", [this] { SpeedButton4Click(); }},
        {"copy", " Copier ", [this] { Copier1Click(); }},
        // These two run the menu commands of the same names; both ask before acting.
        {"refresh", " Rafraîchir ", [this] { Rafraichirlatable1Click(); }},
        {"analyse", " Analyser ", [this] { Crypterlefichier1Click(); }},
        {"empty", " Vider ", [this] { Viderlefichier1Click(); }},
        {"search", " Rechercher ",
         [this] {
             if (windows_ && windows_->search)
                 windows_->search->exec();
         }},
        {"reset", " Réinitialiser ", [this] { PageControl1Change(); }},
        {"help", " Index ", [this] { Index1Click(); }},
        {"system", " Windows ", show(&AppWindows::system)},
        {"internet", "Internet", show(&AppWindows::internet)},
        // Runs the menu command of the same name.
        {"about", " A propos ", show(&AppWindows::about)},
        {"quit", " Quitter ", [this] { Quitter1Click(); }},
    };
    for (const Button& b : buttons) {
        auto* a = new QAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(utf8(b.icon))),
                              utf8(b.hint), this);
        a->setToolTip(utf8(b.hint));
        // The command is copied because buttons is a local array that is gone when the function
        // returns.
        connect(a, &QAction::triggered, this, [command = b.command] {
            if (command)
                command();
        });
        ToolBar1->addAction(a);
        // The tool bar creates the button widget in addAction, so this lookup has to follow it.
        // Size and tooltip time are set on the widget, as a QAction has neither; the duration is
        // in milliseconds.
        if (QWidget* button = ToolBar1->widgetForAction(a)) {
            button->setFixedSize(22, 22);
            button->setToolTipDuration(2500);
        }
        toolActions_.append(a);
    }
}

} // namespace vorandel
