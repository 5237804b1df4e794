/*
 * Top of the developer menu: a table that lists seven screen controllers and pushes each one onto
 * the navigation controller when its row is picked. view_did_load builds the controllers and fills
 * the table. Row order follows loadCategoris, and cell_for_row and did_select_row both index the
 * same list. view_did_unload drops the controllers and the table together, and the next load makes
 * new ones.
 */
#include "shell/FirstViewController.h"

#include "shell/CreationViewController.h"
#include "shell/EventViewController.h"
#include "shell/InformationViewController.h"
#include "shell/ItemViewController.h"
#include "shell/MapViewController.h"
#include "shell/MoneyViewController.h"
#include "shell/QuestViewController.h"

void FirstViewController::load_view() {
    table_ = std::make_shared<host::TableView>(host::screen_bounds());
    // The controller serves as the table's delegate for row counts, cells and selection.
    table_->delegate = this;
    set_view(table_);
}

void FirstViewController::view_did_load() {
    loadCategoris();
    // The title is set before reload_data, after the controllers exist.
    title = "Cheat Menu";
    table_->reload_data();
}

void FirstViewController::view_did_unload() {
    controllers_.clear();
    table_.reset();
}

namespace {

template <typename T>
std::shared_ptr<host::ViewController> Screen(const char* title) {
    auto screen = std::make_shared<T>();
    screen->title = title;
    return screen;
}

}  // namespace

void FirstViewController::loadCategoris() {
    controllers_ = {
        Screen<ItemViewController>("Item"),
        Screen<MapViewController>("Map"),
        Screen<QuestViewController>("Quest"),
        Screen<EventViewController>("Event"),
        Screen<InformationViewController>("Character's Information"),
        Screen<CreationViewController>("Create NPC/Monster"),
        Screen<MoneyViewController>("Money"),
    };
}

// Every section gets the same count, because the section argument is ignored.
int FirstViewController::number_of_rows(host::TableView*, int) { return static_cast<int>(controllers_.size()); }

std::shared_ptr<host::TableViewCell> FirstViewController::cell_for_row(host::TableView* table, const host::IndexPath& path) {
    static const std::string kCell = "FirstLevelCell";
    // Cells are reused under one identifier, and a new one is made only when none is free.
    std::shared_ptr<host::TableViewCell> cell = table->dequeue_reusable_cell(kCell);
    if (!cell) cell = std::make_shared<host::TableViewCell>(host::kTableViewCellStyleDefault, kCell);
    // A row outside the list leaves the cell with whatever title it already had.
    if (path.row >= 0 && static_cast<size_t>(path.row) < controllers_.size())
        cell->text_label()->text = controllers_[static_cast<size_t>(path.row)]->title;
    cell->accessory_type = host::kTableViewCellAccessoryDisclosureIndicator;
    return cell;
}

void FirstViewController::did_select_row(host::TableView*, const host::IndexPath& path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= controllers_.size()) return;
    // The same controller object is pushed on every visit, so a screen keeps its fields until it
    // is unloaded. Without a navigation controller, nothing happens.
    if (host::NavigationController* nav = navigation_controller())
        nav->push_view_controller(controllers_[static_cast<size_t>(path.row)], true);
}
