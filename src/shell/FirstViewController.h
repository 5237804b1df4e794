// The developer menu: a table titled "Cheat Menu" listing the seven editor screens, each pushed
// onto the menu's navigation controller when its row is chosen. Nothing in the game opens it.
#pragma once
#include <memory>
#include <vector>

#include "host/host_view.h"
#include "host/host_view_controller.h"

class FirstViewController : public host::ViewController, public host::TableViewDelegate {
public:
    // The view is the table.
    void load_view() override;
    void view_did_load() override;
    void view_did_unload() override;
    // The seven editor screens in menu order.
    void loadCategoris();

    int number_of_sections(host::TableView* table) override { return 1; }
    int number_of_rows(host::TableView* table, int section) override;
    std::shared_ptr<host::TableViewCell> cell_for_row(host::TableView* table, const host::IndexPath& path) override;
    void did_select_row(host::TableView* table, const host::IndexPath& path) override;

    const std::vector<std::shared_ptr<host::ViewController>>& controllers() const { return controllers_; }
    host::TableView* table() const { return table_.get(); }

private:
    std::vector<std::shared_ptr<host::ViewController>> controllers_;
    std::shared_ptr<host::TableView> table_;
};
