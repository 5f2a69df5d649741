#include "app/main_window.h"

#include "app/card_grid.h"
#include "app/card_list_model.h"
#include "app/gradient_panel.h"
#include "app/selection_filters.h"
#include "app/status_bar.h"
#include "cardtable/card_columns.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"
#include "output/list_exports.h"
#include "platform/error_report.h"
#include "platform/window_placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <utility>

// Resources of a static library must be named once to be linked in; outside any namespace.
static void initIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace vorandel {

namespace {

constexpr int clientWidth = 792;
constexpr int clientHeight = 546;
constexpr int toolBarHeight = 25;

} // namespace

TForm3::TForm3(CardTable& table, platform::Seams& seams, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      table_(table), seams_(seams) {
    initIcons();
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("VORANDEL ( Version 2.0 )"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // Created before the window's own listeners: a grid's rows are right when they run.
    for (std::size_t t = 0; t < models_.size(); ++t) {
        models_[t] = new CardListModel(table_, this);
        models_[t]->setFollowing(t == 0);
    }
    exports_ = std::make_unique<output::ListExports>(table_, seams_);
    buildLayout();
    buildMenus();
    buildToolBar();
    // The client area keeps its size below the menu bar.
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());

    table_.listen(&CardTable::currentChanged, this, [this] {
        updateFullName();
        syncGrids();
    });
    table_.listen(&CardTable::listChanged, this, [this] {
        updateFullName();
        syncGrids();
    });
    table_.listen(&CardTable::recordChanged, this, [this] { updateFullName(); });
    table_.listen(&CardTable::fieldChanged, this, [this](CardField field) {
        if (field == CardField::NOMADRESS || field == CardField::PRENADRESS)
            updateFullName();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

TForm3::~TForm3() = default;

void TForm3::buildLayout() {
    auto* client = new QWidget(this);
    client->setFixedSize(clientWidth, clientHeight);
    setCentralWidget(client);

    ToolBar1 = new QToolBar(client);
    ToolBar1->setGeometry(0, 0, clientWidth, toolBarHeight);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    // The style's frame and item margins would leave less than the buttons' 22 pixels.
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 0px; }"));

    auto* panel = new GradientPanel(QColor(234, 245, 255), QColor(4, 22, 154),
                                    QIcon(QStringLiteral(":/icons/panel.svg")), client);
    panel->setGeometry(8, 30, 129, 490);

    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(144, 30, 640, 490);
    PageControl1->setUsesScrollButtons(true);
    for (int tab = 0; tab < 12; ++tab) {
        auto* page = new QWidget;
        auto* grid = new CardGrid(page);
        grid->setObjectName(QStringLiteral("PrintDBGrid%1").arg(tab + 1));
        grid->setGeometry(2, 2, 630, 454);
        grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setShowGrid(true);
        grid->setWordWrap(false);
        grid->setTabKeyNavigation(false);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
        grid->verticalHeader()->setFixedWidth(16);
        grid->horizontalHeader()->setHighlightSections(false);
        auto* del = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), grid, nullptr, nullptr,
                                  Qt::WidgetShortcut);
        connect(del, &QShortcut::activated, this, &TForm3::deleteFromGrid);
        // The first click of a double click has made its row's card current.
        connect(grid, &QTableView::doubleClicked, this, [this] { Ouvrirlafiche1Click(); });
        grids_[std::size_t(tab)] = grid;
        PageControl1->addTab(page, QString::fromUtf8(tabCaptions[tab]));
    }

    StatusBar1 = new StatusBar(client);
    StatusBar1->setGeometry(0, clientHeight - 20, clientWidth, 20);

    for (std::size_t t = 0; t < grids_.size(); ++t)
        attachList(grids_[t], models_[t]);
    grids_[0]->setFocus();
}

// Each grid holds a list model of its own for good: a tab switch sets no model.
void TForm3::attachList(CardGrid* grid, CardListModel* model) {
    QItemSelectionModel* old = grid->selectionModel();
    grid->setModel(model);
    delete old;
    for (int c = 0; c < int(std::size(cardColumns)); ++c)
        grid->setColumnWidth(c, cardColumns[c].width);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model](const QModelIndex& current) {
                if (current.isValid() && model->following() && !model->changing())
                    gridRowChosen(current.row());
            });
    // The view may drop the selection while its current row stays (Ctrl with a key that moves
    // within the row): the current card's row stays selected.
    QItemSelectionModel* sel = grid->selectionModel();
    connect(sel, &QItemSelectionModel::selectionChanged, this, [this, model, sel] {
        const int row = model->currentRow();
        if (!syncing_ && model->following() && !model->changing() && row >= 0 &&
            sel->currentIndex().row() == row && !sel->isRowSelected(row))
            syncGrids();
    });
}

void TForm3::gridRowChosen(int row) {
    if (syncing_ || !table_.isOpen() || row == table_.currentRow())
        return;
    table_.moveToRow(row);
}

std::size_t TForm3::shownTab() const {
    return std::size_t(PageControl1 ? std::max(PageControl1->currentIndex(), 0) : 0);
}

// The grid on screen has the current card's row as its current, selected row, in sight.
void TForm3::syncGrids() {
    CardGrid* grid = grids_[shownTab()];
    QItemSelectionModel* sel = grid ? grid->selectionModel() : nullptr;
    if (!sel)
        return; // still being built
    CardListModel* model = models_[shownTab()];
    const int row = model->currentRow();
    const bool wasSyncing = std::exchange(syncing_, true);
    if (row < 0) {
        if (sel->currentIndex().isValid() || sel->hasSelection()) {
            sel->clearSelection();
            sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    } else {
        const int column = std::max(sel->currentIndex().column(), 0);
        const QModelIndex at = model->index(row, column);
        if (sel->currentIndex() != at || !sel->isRowSelected(row))
            sel->setCurrentIndex(at,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->scrollTo(at);
    }
    syncing_ = wasSyncing;
}

void TForm3::updateFullName() {
    if (!table_.isOpen() || table_.currentRow() < 0) {
        if (table_.state() == CardTable::State::Browse || !table_.isOpen()) {
            fullName_ = QStringLiteral(" ");
            return;
        }
    }
    fullName_ = table_.fieldValue(CardField::NOMADRESS) + QLatin1Char(' ') +
                table_.fieldValue(CardField::PRENADRESS);
}

QString TForm3::statusMessage() const {
    return StatusBar1->message();
}

void TForm3::setStatusMessage(const QString& text) {
    StatusBar1->setMessage(text);
}

int TForm3::activeTab() const {
    return PageControl1->currentIndex();
}

QString TForm3::activeCategory() const {
    return QString::fromUtf8(categories[activeTab()]);
}

void TForm3::FormCreate() {
    // Styled hints: the tool bar's tooltips (see app/hint_style.h, set at start-up).
    try {
        table_.open(seams_.data.tableFile());
    } catch (...) {
        platform::showErrorBox(seams_.prompts, std::current_exception());
        return;
    }
    // Opened read-only because a companion cannot be written: the user learns it now, not at
    // the first refused change.
    if (const QString note = table_.openNote(); !note.isEmpty())
        seams_.prompts.inform(platform::errorBoxText(note));
    table_.applyFieldFilter(CardField::TYPEADRESS, QString::fromUtf8(categories[patientsTab]));
    table_.first();
    updateFullName();
}

void TForm3::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Placed before the window is mapped, so the window manager gets the position with it.
    if (QScreen* s = screen()) {
        move(platform::centredOn(s->availableGeometry(), frameGeometry().size()));
        if (windowHandle() && !framePending_) {
            framePending_ = true;
            windowHandle()->installEventFilter(this);
        }
    }
    PageControl1Change();
}

// The frame's size is known once the window manager has framed the window, at its first
// exposure: centred again then, the caption bar is counted as well.
bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (framePending_ && watched == windowHandle() && event->type() == QEvent::Expose) {
        framePending_ = false;
        watched->removeEventFilter(this);
        if (QScreen* s = screen()) {
            const QPoint centred =
                platform::centredOn(s->availableGeometry(), frameGeometry().size());
            if (centred != pos())
                move(centred);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm3::closeEvent(QCloseEvent* event) {
    table_.close();
    event->accept();
}

void TForm3::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

void TForm3::PageControl1Change() {
    const int tab = activeTab();
    const QString category = QString::fromUtf8(categories[tab]);
    // No grid follows the filter being set: the old tab's grid keeps its list, and the new
    // tab's grid then reads the table's list once, unchanged rows and all when it already
    // showed it (also when the filter fails).
    for (CardListModel* model : models_)
        model->setFollowing(false);
    {
        struct Follow {
            CardListModel* model;
            ~Follow() {
                reportingLater([this] { model->setFollowing(true); });
            }
        } follow{models_[std::size_t(tab)]};
        table_.applyFieldFilter(CardField::TYPEADRESS, category);
        if (tab != doctorsTab)
            table_.first();
    }
    syncGrids();
    listLabel_ = category.toLower();
    titleWord_ = tab == doctorsTab ? QStringLiteral("Docteur") : QString();
    setStatusMessage(QString());
}

void TForm3::Premier1Click() {
    table_.first();
    syncGrids(); // in sight even when the card stays the same
}

void TForm3::Prcdent1Click() {
    table_.prior();
    syncGrids(); // in sight even when the card stays the same
}

void TForm3::Suivant1Click() {
    table_.next();
    syncGrids(); // in sight even when the card stays the same
}

void TForm3::Dernier1Click() {
    table_.last();
    syncGrids(); // in sight even when the card stays the same
}

void TForm3::Reculer1Click() {
    table_.moveBy(-5);
    syncGrids(); // in sight even when the card stays the same
}

void TForm3::Avancer1Click() {
    table_.moveBy(5);
    syncGrids(); // in sight even when the card stays the same
}

void TForm3::selectCategory(int tab) {
    {
        const QSignalBlocker blocker(PageControl1);
        PageControl1->setCurrentIndex(tab);
    }
    PageControl1Change();
}

void TForm3::Rinitialiserlatable1Click() {
    table_.setFiltered(false);
    if (table_.state() != CardTable::State::Browse)
        table_.cancel();
    table_.first();
}

void TForm3::applySelection(CardField field, const QString& value) {
    table_.applyFieldFilter(field, value);
}

void TForm3::saveListAs(const QString& extension) {
    exports_->saveList(activeCategory(), extension);
}

void TForm3::Copier1Click() {
    exports_->copyList();
}

void TForm3::Convertirlefichier1Click() {
    exports_->exportHtml(activeCategory(), EditListe());
}

} // namespace vorandel
