#pragma once

// The main window: twelve category tabs over the one card table, the tool bar, the menus, the
// pop-up menu and the status bar.

#include "app/card_grid.h"
#include "app/main_commands.h"
#include "cardtable/card_schema.h"
#include "platform/seams.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QSet>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;
class QToolBar;

namespace vorandel {

namespace output {
class ListExports;
}

class AppWindows;
class CardListModel;
class CardTable;
class StatusBar;

class TForm3 : public QMainWindow {
    Q_OBJECT
public:
    TForm3(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);
    ~TForm3() override;

    // The windows the commands show; created after this one (start-up order).
    void setWindows(AppWindows* windows) { windows_ = windows; }

    // Creation routine: open the card table, Patients filter, first card, full name.
    void FormCreate();

    // The context values other windows read.
    QString Edit13() const { return fullName_; }
    QString EditListe() const { return listLabel_; }
    QString EditDocteur() const { return titleWord_; }

    QString statusMessage() const;
    int activeTab() const;
    QString activeCategory() const;
    QTabWidget* pageControl() const { return PageControl1; }
    CardGrid* grid(int tab) const { return grids_.at(std::size_t(tab)); }
    QMenu* popupMenu() const { return PopupMenu1; }
    // The action a menu caption names (first in menu order).
    QAction* action(const QString& caption) const;
    // The first item that runs the command: in the menu bar, else the pop-up, else the tool bar.
    QAction* commandAction(Command command) const;
    QAction* toolButton(int number) const; // 1..17

    // Category routine: the active tab's filter, first card (but on Médecins), list label, title
    // word, status message.
    void PageControl1Change();

    // Navigation.
    void Premier1Click();
    void Prcdent1Click();
    void Suivant1Click();
    void Dernier1Click();
    void Reculer1Click();
    void Avancer1Click();

    // "Sélection" and "Filtrage".
    void selectCategory(int tab);
    void Rinitialiserlatable1Click();
    void applySelection(CardField field, const QString& value);
    // The pick-list dialog, on the Patients tab only.
    void openPickList(QDialog* AppWindows::*dialog);

    // File maintenance.
    void Nouveau1Click();
    void Ouvrirlafiche1Click(); // the card viewer on the current card
    void Modifierlafiche1Click();
    void Supprimer1Click();
    void Sauvegarderlefichier1Click();
    void Viderlefichier1Click();
    void Rafraichirlatable1Click();
    void Compterlatable1Click();
    void Quitter1Click();
    void deleteFromGrid();
    void Index1Click();

    // "Edition": the list to files, the clipboard and an HTML page.
    void saveListAs(const QString& extension);
    void Copier1Click();
    void Convertirlefichier1Click();

    // Reports and printer set-up.
    void SpeedButton4Click();
    void Aperuavantimpression1Click();
    void SpeedButton6Click();
    void Imprimerlaliste1Click();
    void MenuItem7Click();
    void Crypterlefichier1Click();
    void Imprimerlestiquettes1Click();
    void MenuItem5Click();
    void Configurerlimpression1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildLayout();
    void buildMenus();
    void buildToolBar();
    struct CommandSpec {
        Command command;
        const char* key;  // portable text; null for none
        const char* icon; // the tool button's picture; null when the command has no button
        const char* hint;
        void (*run)(TForm3&); // null: no command
    };
    static const CommandSpec& spec(Command command);
    QAction* addItem(QMenu* menu, const QString& caption, const char* key,
                     std::function<void()> run);
    void addItems(QMenu* menu, const CommandItem* items, std::size_t count);
    void showWindow(QDialog* AppWindows::*member);
    // A window of the program; a missing one is an error (the start-up makes them all).
    template <typename Window> Window& window(Window* AppWindows::*member) const;
    void setStatusMessage(const QString& text);
    void updateFullName();
    void syncGrids();
    void attachList(CardGrid* grid, CardListModel* model);
    void gridRowChosen(int row);

    CardTable& table_;
    platform::Seams& seams_;
    AppWindows* windows_ = nullptr;
    // One list model per grid; only the model of the grid on screen follows the table.
    std::array<CardListModel*, 12> models_{};
    std::size_t shownTab() const; // the tab on screen (0 while the window is being built)
    std::unique_ptr<output::ListExports> exports_;

    QTabWidget* PageControl1 = nullptr;
    std::array<CardGrid*, 12> grids_{};
    QToolBar* ToolBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    StatusBar* StatusBar1 = nullptr;
    QList<QAction*> toolActions_;
    QList<QAction*> menuActions_;
    std::map<Command, QAction*> commandActions_;
    QSet<QKeySequence> takenKeys_;

    QString fullName_ = QStringLiteral(" ");
    QString listLabel_;
    QString titleWord_;
    bool syncing_ = false;
    bool shownOnce_ = false;
    bool framePending_ = false; // centred before the window manager framed it
};

} // namespace vorandel
