/*
 * Shows the chosen songs as a one-section table. It keeps no copy of them: each row count and
 * title is read from the delegate's collection at the moment it is needed. Songs added through
 * this screen's own picker go to the delegate, and the table then reloads to show the longer list.
 * Opening the picker switches the status bar to the default style, and closing it restores black
 * opaque. The done button hides the status bar and leaves the dismissal to the delegate.
 */
#include "shell/MusicTableViewController.h"

#include "host/host_textinput.h"
#include "shell/MusicBase.h"

void MusicTableViewController::load_view() {
    const host::Rect bounds = host::screen_bounds();
    auto v = std::make_shared<host::View>(bounds);
    // The table starts 44 points down and is 44 points shorter than the screen, leaving a strip at
    // the top. Example: bounds of 480×320 give a table of {0, 44, 480, 276}.
    mediaItemCollectionTable_ = std::make_shared<host::TableView>(host::Rect{0, 44, bounds.width, bounds.height - 44});
    mediaItemCollectionTable_->delegate = this;
    v->add_subview(mediaItemCollectionTable_);
    // The controller outlives neither its view nor its buttons' taps: the presenter holds it.
    addMusicButton_ = std::make_shared<host::BarButtonItem>("", [this](host::BarButtonItem* sender) { showMediaPicker(sender); });
    doneButton_ = std::make_shared<host::BarButtonItem>("Done", [this](host::BarButtonItem* sender) { doneShowingMusicList(sender); });
    set_view(v);
}

void MusicTableViewController::view_did_load() {
    // The add button is created with an empty title in load_view; its title is filled in here.
    addMusicButton_->title = MusicBase_LocalizedString("AddMusic");
    mediaItemCollectionTable_->reload_data();
}

void MusicTableViewController::doneShowingMusicList(host::BarButtonItem*) {
    host::set_status_bar_hidden(true);
    // Without a delegate only the status bar changes and the list stays on screen.
    if (delegate != nullptr) delegate->musicTableViewControllerDidFinish(this);
}

void MusicTableViewController::showMediaPicker(host::BarButtonItem*) {
    // This picker offers any audio, while the one in MusicBase offers music only.
    auto picker = std::make_shared<host::MediaPickerController>(host::kMediaTypeAnyAudio);
    picker->delegate = this;
    picker->allows_picking_multiple_items = true;
    picker->prompt = MusicBase_LocalizedString("AddSongsPrompt");
    host::set_status_bar_style(host::kStatusBarStyleDefault);
    present(picker, true, nullptr);
}

void MusicTableViewController::media_picker_did_pick(host::MediaPickerController*,
                                                     const host::MediaItemCollection& collection) {
    dismiss(true, nullptr);
    // The delegate grows its collection first; the reload that follows then reads the new row
    // count from it.
    if (delegate != nullptr) delegate->updatePlayerQueueWithMediaCollection(&collection);
    mediaItemCollectionTable_->reload_data();
    host::set_status_bar_style(host::kStatusBarStyleBlackOpaque);
}

void MusicTableViewController::media_picker_did_cancel(host::MediaPickerController*) {
    dismiss(true, nullptr);
    host::set_status_bar_style(host::kStatusBarStyleBlackOpaque);
}

int MusicTableViewController::number_of_rows(host::TableView*, int) {
    // The table has zero rows when there is no delegate or no songs have been chosen yet.
    const host::MediaItemCollection* songs = delegate != nullptr ? delegate->userMediaItemCollection() : nullptr;
    return songs != nullptr ? static_cast<int>(songs->items.size()) : 0;
}

std::shared_ptr<host::TableViewCell> MusicTableViewController::cell_for_row(host::TableView* table,
                                                                           const host::IndexPath& path) {
    // A single reuse identifier: a cell is dequeued when one is available and created only
    // otherwise.
    static const std::string kCell = "Cell";
    std::shared_ptr<host::TableViewCell> cell = table->dequeue_reusable_cell(kCell);
    if (!cell) cell = std::make_shared<host::TableViewCell>(host::kTableViewCellStyleDefault, kCell);
    const host::MediaItemCollection* songs = delegate != nullptr ? delegate->userMediaItemCollection() : nullptr;
    // The row is checked against the current song count; when it falls outside the range, the
    // label is left as it is.
    if (songs != nullptr && path.row >= 0 && static_cast<size_t>(path.row) < songs->items.size())
        cell->text_label()->text = songs->items[static_cast<size_t>(path.row)].title;
    table->deselect_row(path, true);
    return cell;
}

void MusicTableViewController::did_select_row(host::TableView* table, const host::IndexPath& path) {
    table->deselect_row(path, true);
}
