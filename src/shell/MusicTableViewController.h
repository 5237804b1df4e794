// The list of the songs the user chose, shown modally over the music controller: one row per song
// titled by the song, a button that adds more songs through the picker and one that closes it.
#pragma once
#include <memory>
#include <string>

#include "host/host_music.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"

class MusicTableViewControllerDelegate;

class MusicTableViewController : public host::ViewController,
                                 public host::MediaPickerDelegate,
                                 public host::TableViewDelegate {
public:
    MusicTableViewController(const std::string& nibName, const host::ResourceBundle* bundle) {}

    MusicTableViewControllerDelegate* delegate = nullptr;  // not owned

    // The interface file "MusicTableView": the song table, the add button and the done button.
    void load_view() override;
    // The add button's title is the localised "AddMusic".
    void view_did_load() override;

    // Hides the status bar and tells the delegate the list is finished.
    void doneShowingMusicList(host::BarButtonItem* sender);
    // Opens the picker for any audio from the list.
    void showMediaPicker(host::BarButtonItem* sender);

    void media_picker_did_pick(host::MediaPickerController* picker, const host::MediaItemCollection& collection) override;
    void media_picker_did_cancel(host::MediaPickerController* picker) override;

    int number_of_sections(host::TableView* table) override { return 1; }
    int number_of_rows(host::TableView* table, int section) override;
    std::shared_ptr<host::TableViewCell> cell_for_row(host::TableView* table, const host::IndexPath& path) override;
    void did_select_row(host::TableView* table, const host::IndexPath& path) override;

    const std::shared_ptr<host::TableView>& mediaItemCollectionTable() const { return mediaItemCollectionTable_; }
    const std::shared_ptr<host::BarButtonItem>& addMusicButton() const { return addMusicButton_; }
    const std::shared_ptr<host::BarButtonItem>& doneButton() const { return doneButton_; }

private:
    std::shared_ptr<host::TableView> mediaItemCollectionTable_;
    std::shared_ptr<host::BarButtonItem> addMusicButton_;
    std::shared_ptr<host::BarButtonItem> doneButton_;
};
