#pragma once

// The commands of the main window's menus, pop-up menu and tool bar, each once: the menus and
// the bar name them, a table in main_window_menus.cpp gives each its key, picture, hint and
// handler. The "Sélection" categories and the fixed selections of "Filtrage" are built from
// their own data (categories, selection_filters.h).

namespace vorandel {

enum class Command {
    New,
    Open,
    Modify,
    Delete,
    Backup,
    PrinterSetup,
    PrintCard,    // the card report's preview
    PrintCardNow, // tool bar: the card report printed
    PreviewList,  // "Fichier" menu: asks, then the list report's preview
    PrintList,    // tool bar and pop-up: the list report printed
    PrintLabels,
    Quit,
    CopyList,
    Refresh,
    Count,
    SaveTxt,
    SaveRtf,
    SaveDoc,
    ExportHtml,
    Analyse,
    Empty,
    First,
    Prior,
    Next,
    Last,
    Back,
    Forward,
    Search,
    ResetTable,
    RemoveFilter,
    PickNation,
    PickProfession,
    PickDoctor,
    PickCity,
    PickPostalCode,
    Villes,
    Departements,
    Regions,
    Pays,
    Telephones,
    Scolaires,
    Fuseaux,
    Help,
    System,
    Internet,
    About,
    Undo, // the pop-up's " Annuler ": no command
};

// An item of a menu: its caption (blanks included, UTF-8) and its command; a null caption
// stands for a separator.
struct CommandItem {
    const char* caption;
    Command command;
};

} // namespace vorandel
